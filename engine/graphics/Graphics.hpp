// CD3D11Graphics: owns the device, the swap chain, the render targets, the state caches and the
// render hooks; brings up the drawing components and runs clear, compose and present.
#pragma once
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/graphics/D3D11Device.hpp"
#include "engine/graphics/D3D11SwapChain.hpp"
#include "engine/graphics/RenderTargets.hpp"
#include "engine/graphics/StateCaches.hpp"

namespace orx
{
	// Joins the engine's graphics interface to Direct3D 11: the state setters pass straight to the
	// cache in charge, while render() ties the parts together. init() must succeed before drawing,
	// since it creates the device first and then hands it to the other members and drawing
	// components. A frame runs from the G-Buffer through light accumulation to "Finalized", then
	// through FXAA into "Main", where the sprites are flushed. The passes share bound targets and
	// states, so their order matters.
	class CD3D11Graphics final : public IOrvexGraphics
	{
	public:
		~CD3D11Graphics() override;

		bool init(void* window, const Point& size, bool windowed) override;
		std::vector<Point> getFullscreenResolutions() const override;
		bool changeScreenMode(bool fullscreen, int32 width, int32 height) override;
		// Returns true without work before start-up, or when the size is unchanged and "Main"
		// exists.
		bool ResizeBuffer(int32 width, int32 height) override;
		bool present() override;
		void clear() override;
		void drawGUI() override;
		bool flush2D() override;
		bool render() override;
		ColorF setClearColor(const String& name, const ColorF& color) override;
		Point getRenderTargetSize() const override;
		void requestScreenshot(const Optional<String>& path) override;
		const Image& getScreenshot() const override;
		void setBlendState(const BlendState& state) override;
		void setRasterizerState(uint32 index) override;
		void setDepthState(const DepthState& state) override;
		void setStencilState(const StencilState& state) override;
		void setStencilValue(uint8 value) override;
		void setSamplerStateVS(uint32 slot, const SamplerState& state) override;
		void setSamplerStatePS(uint32 slot, const SamplerState& state) override;
		void setInputLayout(const String& name) override;
		bool setLightAccumulationScale(uint32 percent) override;
		// Phase 0 runs after the deferred geometry, 1 after the forward draws, 2 after FXAA and 3
		// after the sprites; other phases are ignored. One hook in any phase makes render() run
		// the deferred and forward passes even for an empty scene.
		void setRenderHook(const RenderHook& hook, int32 phase, int32 argument) override;
		platform::gpu::Context* getContext() override { return m_device.context(); }
		void releaseContext() override;
		bool makeContextCurrent() override;

		// For the engine's own checks: the targets and the swap chain.
		const D3D11RenderTargetManager& renderTargets() const { return m_renderTargets; }
		D3D11RenderTargetManager& renderTargets() { return m_renderTargets; }
		D3D11SwapChain& swapChain() { return m_swapChain; }
		platform::gpu::Device* device() { return m_device.device(); }
		const D3D11Device& d3d11Device() const { return m_device; }
		const platform::gpu::SampleDesc& sampleDesc() const { return m_sample; }
		// The state caches, for the states the passes applied last.
		const D3D11BlendStateCache& blendStates() const { return m_blendStates; }
		const D3D11RasterizerStates& rasterizerStates() const { return m_rasterizerStates; }
		const D3D11DepthStencilStateCache& depthStencilStates() const { return m_depthStencilStates; }
		const D3D11SamplerStateCache& samplerStates() const { return m_samplerStates; }

	private:
		struct Hook
		{
			RenderHook callable;
			int32 argument = 0;
		};

		void runHook(int32 phase);

		// Declared first, hence destroyed last: the swap chain, targets and caches below go before
		// the device they were made with.
		D3D11Device m_device;
		platform::gpu::SampleDesc m_sample;
		D3D11SwapChain m_swapChain;
		D3D11RenderTargetManager m_renderTargets;
		D3D11BlendStateCache m_blendStates;
		D3D11RasterizerStates m_rasterizerStates;
		D3D11DepthStencilStateCache m_depthStencilStates;
		D3D11SamplerStateCache m_samplerStates;
		D3D11InputLayoutCache m_inputLayouts;
		Hook m_hooks[4];
		bool m_initialized = false;
	};
}
