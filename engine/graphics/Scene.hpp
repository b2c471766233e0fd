// CD3D11Scene: the 3D scene: camera, ambient colour, 128 light slots, fog, the built-in meshes, the
// default renderer, the forward and deferred draw lists and the passes that replay them.
#pragma once
#include <memory>
#include <vector>
#include "engine/api/Mesh.hpp"
#include "engine/api/Renderer.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/api/Texture.hpp"
#include "engine/core/interfaces/IOrvexScene.hpp"
#include "engine/graphics/ConstantBuffer.hpp"
#include "engine/graphics/SceneCamera.hpp"
#include "engine/graphics/SceneConstants.hpp"
#include "engine/graphics/SceneDrawList.hpp"
#include "engine/graphics/ScreenQuad.hpp"

namespace orx
{
	namespace SceneList
	{
		constexpr int32 Forward = 0;
		constexpr int32 Deferred = 1;
	}

	class IOrvexGraphics;
	class IOrvexMesh;
	class IOrvexShader;

	constexpr uint32 BuiltinMeshCount = 7;

	class CD3D11Scene final : public IOrvexScene
	{
	public:
		CD3D11Scene();

		~CD3D11Scene() override;

		bool init(platform::gpu::Device* device, platform::gpu::Context* context, const Point& size) override;
		const Mesh& builtinMesh(uint32 index) override;
		bool hasDeferredDraws() override;
		bool hasForwardDraws() override;
		void drawDeferredGeometry() override;
		void drawLightAccumulation() override;
		int32 lightDraws() override;
		void drawFinalize(bool linear) override;
		void drawForward() override;
		void applyFXAA() override;
		void addMesh(const Mesh& mesh, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color,
			const Optional<Renderer>& renderer) override;
		void setCamera(const Camera& camera) override;
		const SceneCamera& getCamera() override;
		void setAmbientLight(const ColorF& color) override;
		const ColorF& getAmbientLight() override;
		void setLight(uint32 index, const Light& light) override;
		Light& getLight(uint32 index) override;
		void setFog(const Fog& fog) override;
		const Fog& getFog() override;
		void setFXAAQuality(int32 level) override;

		int32 fxaaQuality() const { return m_fxaaQuality; }

		// For the engine's own checks: a draw list (SceneList::Forward or Deferred) and the CPU
		// copies of the constants last uploaded.
		const SceneDrawList& drawList(int32 index) const { return m_lists[index == SceneList::Forward ? 0 : 1]; }
		const LightBlock& lightBlock() const { return *m_lightBlock; }
		const FXAAConstants& fxaaConstants() const { return m_fxaaConstants; }
		// The draws the last deferred geometry pass first drew into the depth buffer alone.
		size_t depthPrepassDraws() const { return m_prepassDraws; }
		const LightCameraConstants& lightCameraConstants() const { return m_lightCameraConstants; }

	private:
		struct Buffers
		{
			D3D11ConstantBuffer camera;
			D3D11ConstantBuffer world;
			D3D11ConstantBuffer eyeFog;
			D3D11ConstantBuffer drawColor;
			D3D11ConstantBuffer lightCamera;
			D3D11ConstantBuffer lights;
			D3D11ConstantBuffer finalize;
			D3D11ConstantBuffer fxaa;
		};

		// Steps shared by the deferred geometry and forward passes.
		void replay(SceneDrawList& list, bool forward);
		int32 lightsPerDraw() const;
		void drawDepthPrepass(const SceneDrawList& list);
		// The camera and the mesh input, then one draw of a list with its world matrix.
		void beginMeshes(IOrvexGraphics* graphics, IOrvexShader* shader);
		void drawMesh(IOrvexMesh* meshes, const SceneDrawList& list, size_t draw);
		void selectShaders(int32 kind, bool forward);
		void applyRenderer(const Renderer& renderer, bool forward);

		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		SceneDrawList m_lists[2];
		Renderer m_defaultRenderer;
		Mesh m_builtinMeshes[BuiltinMeshCount];
		Mesh m_nullMesh;
		ScreenQuad m_screenQuad;
		SceneCamera m_camera;
		ColorF m_ambient{ 0, 0, 0, 0 };
		Light m_lights[Scene3D::MaxLights];
		Light m_scratchLight;
		Fog m_fog;
		int32 m_fxaaQuality = 1;
		std::unique_ptr<Buffers> m_buffers;
		CameraConstants m_cameraConstants;
		WorldConstants m_worldConstants;
		EyeFogConstants m_eyeFogConstants;
		DrawColorConstants m_drawColorConstants;
		LightCameraConstants m_lightCameraConstants;
		std::unique_ptr<LightBlock> m_lightBlock;
		FinalizeConstants m_finalizeConstants;
		FXAAConstants m_fxaaConstants;
		bool m_initialized = false;
		// The depth-only pass's, kept from frame to frame.
		std::vector<RendererState> m_prepassStates;
		// A draw of the depth-only pass: its shader kind (0: left out) and its renderer, one past
		// its index in the list's queue.
		struct PrepassDraw
		{
			int32 kind = 0;
			size_t renderer = 0;
		};
		std::vector<PrepassDraw> m_prepassList;
		size_t m_prepassDraws = 0;
	};
}
