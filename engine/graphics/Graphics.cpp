// CD3D11Graphics: start-up in order, screen modes and resizes, the state setters, the frame's
// composition and present.
#include "engine/graphics/Graphics.hpp"
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	namespace
	{
		constexpr uint32 DepthFormat = gpu::Format::D24_Unorm_S8_Uint;
	}

	CD3D11Graphics::~CD3D11Graphics()
	{
		for (Hook& hook : m_hooks)
		{
			hook.callable = nullptr;
		}
		if (gpu::Context* context = m_device.context())
		{
			context->ClearState();
		}
	}

	bool CD3D11Graphics::init(void* window, const Point& size, const bool windowed)
	{
		if (!m_device.init(window))
		{
			platform::window::ShowMessageBox(u"コンピューターが Direct3D 11 に対応していません", u"初期化エラー");
			return false;
		}
		gpu::Device* device = m_device.device();
		gpu::Context* context = m_device.context();
		chooseMultiSample(device, DepthFormat, MultiSampleLimit(m_device.isHardware()), m_sample);
		if (!m_swapChain.init(device, context, size, m_sample, window, windowed))
		{
			return false;
		}
		if (!m_renderTargets.init(device, context, m_swapChain.swapChain(), size, DepthFormat, m_sample.count,
			m_sample.quality))
		{
			return false;
		}
		if (!m_blendStates.initStateCache(device, context) || !m_rasterizerStates.init(device, context)
			|| !m_depthStencilStates.initStateCache(device, context) || !m_samplerStates.initStateCache(device, context))
		{
			return false;
		}
		if (!OrvexEngine::GetShader()->init(device, context))
		{
			Log(1, u"シェーダマネージャーの初期化に失敗しました。");
			return false;
		}
		if (!m_inputLayouts.init(device, context))
		{
			return false;
		}
		for (Hook& hook : m_hooks)
		{
			hook.argument = 0;
		}
		context->IASetPrimitiveTopology(4);
		m_initialized = true;
		if (!OrvexEngine::GetTexture()->init(device, context))
		{
			Log(1, u"テクスチャマネージャーの初期化に失敗しました。");
			return false;
		}
		if (!OrvexEngine::GetSprite()->init(device, context))
		{
			Log(1, u"スプライトマネージャーの初期化に失敗しました。");
			return false;
		}
		if (!OrvexEngine::GetMesh()->init(device, context))
		{
			Log(1, u"メッシュマネージャーの初期化に失敗しました。");
			return false;
		}
		if (!OrvexEngine::GetRenderer()->init())
		{
			Log(1, u"レンダラーマネージャーの初期化に失敗しました。");
			return false;
		}
		if (!OrvexEngine::GetScene()->init(device, context, size))
		{
			Log(1, u"シーンマネージャーの初期化に失敗しました。");
			return false;
		}
		return true;
	}

	std::vector<Point> CD3D11Graphics::getFullscreenResolutions() const
	{
		return m_swapChain.getFullscreenResolutions();
	}

	bool CD3D11Graphics::changeScreenMode(const bool fullscreen, const int32 width, const int32 height)
	{
		const Optional<gpu::ModeDesc> mode = m_swapChain.findDisplayMode(width, height);
		if (!mode)
		{
			return false;
		}
		m_renderTargets.releaseTargets();
		if (!m_swapChain.optimizeBuffer(width, height) || !m_swapChain.changeScreenMode(fullscreen, *mode)
			|| !m_swapChain.optimizeBuffer(width, height)
			|| !m_renderTargets.init(m_device.device(), m_device.context(), m_swapChain.swapChain(), { width, height },
				DepthFormat, m_sample.count, m_sample.quality))
		{
			return false;
		}
		Log(5, Format(u"解像度を ", width, u"x", height, fullscreen ? u"(Fullscreen)" : u"(Windowed)", u" に変更しました。"));
		return true;
	}

	bool CD3D11Graphics::ResizeBuffer(const int32 width, const int32 height)
	{
		// Before start-up there are no buffers to follow the window.
		if (!m_swapChain.swapChain()
			|| (Point(width, height) == m_renderTargets.getSize() && m_renderTargets.target(u"Main")))
		{
			return true;
		}
		m_renderTargets.releaseTargets();
		return m_swapChain.resizeWindow(width, height) && m_swapChain.optimizeBuffer(width, height)
			&& m_renderTargets.init(m_device.device(), m_device.context(), m_swapChain.swapChain(), { width, height },
				DepthFormat, m_sample.count, m_sample.quality);
	}

	bool CD3D11Graphics::present()
	{
		return m_swapChain.present();
	}

	void CD3D11Graphics::clear()
	{
		m_renderTargets.clearAll();
	}

	void CD3D11Graphics::drawGUI()
	{
		IOrvexSprite* sprite = OrvexEngine::GetSprite();
		sprite->saveRenderStates();
		sprite->setBlendState(BlendState{ true, BlendValue::SrcAlpha, BlendValue::InvSrcAlpha, BlendValue::OpAdd });
		sprite->setSamplerState(0, SamplerState{ 0, TextureAddress::Wrap, TextureFilter::MinMagMipLinear });
		sprite->setStencilState(StencilState{ false, false, StencilOp::Keep, Comparison::Always });
		OrvexEngine::GetGUI()->updateAndDraw();
		sprite->restoreRenderStates();
	}

	bool CD3D11Graphics::flush2D()
	{
		IOrvexSprite* sprite = OrvexEngine::GetSprite();
		if (sprite->hasPendingDraws())
		{
			m_renderTargets.setRenderTargets(u"Finalized", u"", u"", u"G-Buffer");
			m_renderTargets.setShaderResources(u"", u"");
		}
		sprite->flush();
		return true;
	}

	void CD3D11Graphics::runHook(const int32 phase)
	{
		if (m_hooks[phase].callable)
		{
			m_hooks[phase].callable(m_hooks[phase].argument);
		}
	}

	bool CD3D11Graphics::render()
	{
		IOrvexScene* scene = OrvexEngine::GetScene();
		const bool anyHook = m_hooks[0].callable || m_hooks[1].callable || m_hooks[2].callable || m_hooks[3].callable;
		const bool deferred = scene->hasDeferredDraws() || anyHook;
		const bool forward = scene->hasForwardDraws() || anyHook;
		if (deferred)
		{
			m_renderTargets.setRenderTargets(u"G-Buffer.Albedo", u"G-Buffer.Depth", u"G-Buffer.Normal", u"G-Buffer");
			m_renderTargets.setShaderResources(u"", u"");
		}
		scene->drawDeferredGeometry();
		runHook(0);
		if (deferred)
		{
			// On the software device every pass walks all the pixels and each read of a texel
			// costs: the light pass reads the G-Buffer's texels whole at its pixel centres (not
			// through the sampler the last mesh left, whose anisotropy is served by probes
			// there), and one light draw that holds every light also writes "Finalized" as the
			// finalize pass would, while that target holds its clear alone. That draw writes the
			// clear colour itself where there is no geometry, so the clear is left to it: before a
			// draw that reads the G-Buffer the rasterizer finishes what is queued, and a clear
			// queued in the light's targets would take a pass of its own.
			const bool software = m_device.device()->isSoftware() && !m_renderTargets.isScaled();
			const bool finalizeWithLight = software && scene->lightDraws() == 1 && m_renderTargets.holdsClear(u"Finalized");
			m_renderTargets.setScaledViewport();
			m_renderTargets.setRenderTargets(u"LightAccumulation", finalizeWithLight ? u"Finalized" : u"", u"", u"");
			m_renderTargets.discard(u"LightAccumulation"); // the light pass writes every pixel
			if (finalizeWithLight)
			{
				m_renderTargets.leaveClearToDraw(u"Finalized");
			}
			m_renderTargets.setShaderResources(u"G-Buffer.Depth", u"G-Buffer.Normal", finalizeWithLight ? u"G-Buffer.Albedo" : u"");
			SamplerState kept[3];
			if (software)
			{
				for (uint32 slot = 0; slot < 3; ++slot)
				{
					kept[slot] = m_samplerStates.currentPS(slot);
					setSamplerStatePS(slot, SamplerState{ 0, TextureAddress::Clamp, TextureFilter::MinMagMipPoint });
				}
			}
			scene->drawLightAccumulation();
			m_renderTargets.restoreViewport();
			if (!finalizeWithLight)
			{
				m_renderTargets.setRenderTargets(u"Finalized", u"", u"", u"");
				m_renderTargets.setShaderResources(u"G-Buffer.Albedo", u"LightAccumulation");
				scene->drawFinalize(m_renderTargets.isScaled());
			}
			// The passes after these sample with what was bound before them; slot 1 stays as
			// the finalize pass leaves it.
			for (const uint32 slot : { 0u, 2u })
			{
				if (software && kept[slot].filter >= 0)
				{
					setSamplerStatePS(slot, kept[slot]);
				}
			}
		}
		if (forward)
		{
			m_renderTargets.setRenderTargets(u"Finalized", u"", u"", u"G-Buffer");
			m_renderTargets.setShaderResources(u"", u"");
		}
		scene->drawForward();
		runHook(1);
		if (deferred || forward)
		{
			// FXAA marks the pixels its filter must see in a depth buffer of their own, made only
			// beside a single-sampled "Main": with a multisampled one the rasterizer would not skip
			// the unmarked pixels anyway. The G-Buffer's depth keeps the scene's for the hooks.
			const bool edgeDepth = m_renderTargets.depthStencil(u"FXAA.Edges") != nullptr;
			m_renderTargets.setRenderTargets(u"Main", u"", u"", edgeDepth ? u"FXAA.Edges" : u"");
			m_renderTargets.discard(u"Main"); // FXAA writes every pixel
			m_renderTargets.setShaderResources(u"Finalized", u"");
			const StencilState stencil = m_depthStencilStates.stencil();
			if (edgeDepth)
			{
				m_depthStencilStates.setStencil(StencilState{});
			}
			scene->applyFXAA();
			if (edgeDepth)
			{
				m_depthStencilStates.setStencil(stencil);
				m_renderTargets.setRenderTargets(u"Main", u"", u"", u"");
			}
			m_renderTargets.restoreViewport();
			runHook(2);
		}
		m_renderTargets.setRenderTargets(u"Main", u"", u"", u"Main");
		m_renderTargets.setShaderResources(u"", u"");
		OrvexEngine::GetSprite()->flush();
		runHook(3);
		return true;
	}

	ColorF CD3D11Graphics::setClearColor(const String& name, const ColorF& color)
	{
		return m_renderTargets.setClearColor(name, color);
	}

	Point CD3D11Graphics::getRenderTargetSize() const
	{
		return m_renderTargets.getSize();
	}

	void CD3D11Graphics::requestScreenshot(const Optional<String>& path)
	{
		m_swapChain.requestScreenshot(path);
	}

	const Image& CD3D11Graphics::getScreenshot() const
	{
		return const_cast<D3D11SwapChain&>(m_swapChain).getScreenshot();
	}

	void CD3D11Graphics::setBlendState(const BlendState& state)
	{
		m_blendStates.set(state);
	}

	void CD3D11Graphics::setRasterizerState(const uint32 index)
	{
		m_rasterizerStates.set(index);
	}

	void CD3D11Graphics::setDepthState(const DepthState& state)
	{
		m_depthStencilStates.setDepth(state);
	}

	void CD3D11Graphics::setStencilState(const StencilState& state)
	{
		m_depthStencilStates.setStencil(state);
	}

	void CD3D11Graphics::setStencilValue(const uint8 value)
	{
		m_depthStencilStates.setStencilValue(value);
	}

	void CD3D11Graphics::setSamplerStateVS(const uint32 slot, const SamplerState& state)
	{
		m_samplerStates.setVS(slot, state);
	}

	void CD3D11Graphics::setSamplerStatePS(const uint32 slot, const SamplerState& state)
	{
		m_samplerStates.setPS(slot, state);
	}

	void CD3D11Graphics::setInputLayout(const String& name)
	{
		m_inputLayouts.set(name);
	}

	bool CD3D11Graphics::setLightAccumulationScale(const uint32 percent)
	{
		return m_renderTargets.setLightAccumulationScale(percent);
	}

	void CD3D11Graphics::setRenderHook(const RenderHook& hook, const int32 phase, const int32 argument)
	{
		if (phase < 0 || phase > 3)
		{
			return;
		}
		m_hooks[phase] = { hook, argument };
	}

	void CD3D11Graphics::releaseContext()
	{
		m_device.glContext().release();
	}

	bool CD3D11Graphics::makeContextCurrent()
	{
		return m_device.glContext().makeCurrent();
	}

	template <>
	IOrvexGraphics* createComponent<IOrvexGraphics>()
	{
		return new CD3D11Graphics();
	}
}
