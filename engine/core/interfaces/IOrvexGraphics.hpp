// IOrvexGraphics: the component interface for the GPU device, the swap chain, the render
// targets, the pipeline states and the frame.
#pragma once
#include <functional>
#include <vector>
#include "engine/base/Color.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"
#include "engine/graphics/RenderStates.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class Context;
	}

	class Image;

	using RenderHook = std::function<void(int32)>;

	class IOrvexGraphics
	{
	public:
		virtual ~IOrvexGraphics() = default;

		// window: the SDL_Window* of the main window. Runs on the primary thread, which then holds
		// the GL context until releaseContext.
		virtual bool init(void* window, const Point& size, bool windowed) = 0;

		// The sizes a fullscreen switch may ask for.
		virtual std::vector<Point> getFullscreenResolutions() const = 0;

		virtual bool changeScreenMode(bool fullscreen, int32 width, int32 height) = 0;

		// The back buffer follows a new client size.
		virtual bool ResizeBuffer(int32 width, int32 height) = 0;

		// Shows the composed frame; false ends the frame loop.
		virtual bool present() = 0;

		// Clears the render targets for the next frame.
		virtual void clear() = 0;

		// Draws the GUI windows into the 2D batch.
		virtual void drawGUI() = 0;

		virtual bool flush2D() = 0;

		// Composes the frame; always true.
		virtual bool render() = 0;

		virtual ColorF setClearColor(const String& name, const ColorF& color) = 0;

		// The size of "Main".
		virtual Point getRenderTargetSize() const = 0;

		virtual void requestScreenshot(const Optional<String>& path) = 0;

		virtual const Image& getScreenshot() const = 0;

		virtual void setBlendState(const BlendState& state) = 0;

		// 1 solid, 2 solid culling back faces, 3 wireframe, 4 wireframe culling back faces.
		virtual void setRasterizerState(uint32 index) = 0;

		virtual void setDepthState(const DepthState& state) = 0;

		virtual void setStencilState(const StencilState& state) = 0;

		virtual void setStencilValue(uint8 value) = 0;

		virtual void setSamplerStateVS(uint32 slot, const SamplerState& state) = 0;

		virtual void setSamplerStatePS(uint32 slot, const SamplerState& state) = 0;

		virtual void setInputLayout(const String& name) = 0;

		virtual bool setLightAccumulationScale(uint32 percent) = 0;

		// Phase 0..3; an empty callable unsets the phase.
		virtual void setRenderHook(const RenderHook& hook, int32 phase, int32 argument) = 0;

		virtual platform::gpu::Context* getContext() = 0;

		// The GL context moves between threads: released by the thread that holds it, then made
		// current on the next one.
		virtual void releaseContext() = 0;

		virtual bool makeContextCurrent() = 0;
	};

	template <>
	IOrvexGraphics* createComponent<IOrvexGraphics>();
}
