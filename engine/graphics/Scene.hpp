// CD3D11Scene: the 3D scene.
// Partly a placeholder until the GPU layer is in: camera, lights, fog and the FXAA level are kept;
// draws are not queued and the passes draw nothing.
#pragma once
#include "engine/api/Mesh.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/core/interfaces/IOrvexScene.hpp"
#include "engine/graphics/SceneCamera.hpp"

namespace orx
{
	class CD3D11Scene final : public IOrvexScene
	{
	public:
		bool init(platform::gpu::Device* device, platform::gpu::Context* context, const Point& size) override;
		const Mesh& builtinMesh(uint32 index) override;
		bool hasDeferredDraws() override { return false; }
		bool hasForwardDraws() override { return false; }
		void drawDeferredGeometry() override {}
		void drawLightAccumulation() override {}
		void drawFinalize(bool) override {}
		void drawForward() override {}
		void applyFXAA() override {}
		void addMesh(const Mesh&, const Optional<Texture>&, const Mat4x4&, const ColorF&, const Optional<Renderer>&) override {}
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

	private:
		SceneCamera m_camera;
		ColorF m_ambient{ 0, 0, 0, 0 };
		Light m_lights[Scene3D::MaxLights];
		Light m_scratchLight;
		Fog m_fog;
		int32 m_fxaaQuality = 1;
		Mesh m_nullMesh;
	};
}
