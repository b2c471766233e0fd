// IOrvexScene: the component interface for the 3D scene.
#pragma once
#include "engine/base/Optional.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx::platform::gpu
{
	class Device;
	class Context;
}

namespace orx
{
	struct Camera;
	struct ColorF;
	struct Fog;
	struct Light;
	struct Mat4x4;
	class Mesh;
	class Renderer;
	class SceneCamera;
	class Texture;

	class IOrvexScene
	{
	public:
		// Releases the draw lists, renderers, meshes, the full-screen quad and the constant buffers.
		virtual ~IOrvexScene() = default;

		// Constant buffers, the default renderer, the built-in meshes, the full-screen quad and the
		// camera's aspect from the size of "Main".
		virtual bool init(platform::gpu::Device* device, platform::gpu::Context* context, const Point& size) = 0;

		// Built-in mesh 0..6; any other index gives the Null Mesh.
		virtual const Mesh& builtinMesh(uint32 index) = 0;

		virtual bool hasDeferredDraws() = 0;

		virtual bool hasForwardDraws() = 0;

		virtual void drawDeferredGeometry() = 0;

		virtual void drawLightAccumulation() = 0;

		// The draws the light pass takes for the lights on now (at least one).
		virtual int32 lightDraws() = 0;

		virtual void drawFinalize(bool linear) = 0;

		virtual void drawForward() = 0;

		virtual void applyFXAA() = 0;

		// Queues one draw on the forward or the deferred list.
		virtual void addMesh(const Mesh& mesh, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color,
			const Optional<Renderer>& renderer) = 0;

		virtual void setCamera(const Camera& camera) = 0;

		virtual const SceneCamera& getCamera() = 0;

		virtual void setAmbientLight(const ColorF& color) = 0;

		virtual const ColorF& getAmbientLight() = 0;

		// Slot 0..127; other indices change nothing.
		virtual void setLight(uint32 index, const Light& light) = 0;

		// Slot 0..127; other indices give a scratch record that no pass reads.
		virtual Light& getLight(uint32 index) = 0;

		virtual void setFog(const Fog& fog) = 0;

		virtual const Fog& getFog() = 0;

		// 0 none, 1..3 the FXAA presets; other levels change nothing.
		virtual void setFXAAQuality(int32 level) = 0;
	};

	template <>
	IOrvexScene* createComponent<IOrvexScene>();
}
