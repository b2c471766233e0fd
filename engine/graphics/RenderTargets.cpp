// The frame's targets: creation in order, clears, binding by name, viewports and the scale of
// the light accumulation.
#include "engine/graphics/RenderTargets.hpp"
#include <algorithm>
#include <cmath>
#include "engine/api/Log.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	namespace
	{
		// The order is shared with the defaults array in init, which pairs the first five names
		// with colours by index. "Finalized" stays last because it has no default there and takes
		// its colour from "Main".
		const char16_t* const ColourTargets[] = { u"Main", u"G-Buffer.Albedo", u"G-Buffer.Depth", u"G-Buffer.Normal",
			u"LightAccumulation", u"Finalized" };
	}

	// The percentage is of the pixel count, not of the side length, so each side is multiplied by
	// its square root. At 25 percent a 1920x1080 size becomes 960x540, a quarter of the pixels.
	Point ScaledSize(const Point& size, const uint32 percent)
	{
		if (percent == 100)
		{
			return size;
		}
		const double s = std::sqrt(percent / 100.0);
		// The cast drops the fraction, and neither side goes below 4, so a tiny window at a low
		// scale still gets a usable texture.
		return { std::max(4, static_cast<int32>(size.x * s)), std::max(4, static_cast<int32>(size.y * s)) };
	}

	// Size and format are recorded only once the texture and both views exist; on failure the
	// callers drop the object instead of putting it in the map.
	bool D3D11RenderTarget::create(gpu::Device* device, const Point& size, const uint32 format)
	{
		gpu::Texture2DDesc desc;
		desc.width = static_cast<uint32>(std::max(size.x, 0));
		desc.height = static_cast<uint32>(std::max(size.y, 0));
		desc.format = format;
		desc.usage = gpu::Usage::Default;
		// Both flags are needed because a target is drawn into by one pass and bound through
		// setShaderResources for a later one.
		desc.bindFlags = gpu::Bind::RenderTarget | gpu::Bind::ShaderResource;
		// The views are made from the texture, so the order matters; a negative result means
		// failure and stops the chain.
		if (device->createTexture2D(desc, nullptr, m_texture) < 0 || device->createRenderTargetView(m_texture, m_rtv) < 0
			|| device->createShaderResourceView(m_texture, m_srv) < 0)
		{
			return false;
		}
		m_width = size.x;
		m_height = size.y;
		m_format = format;
		return true;
	}

	// Wraps the swap chain's back buffer instead of allocating a texture. No shader resource view
	// is made, so this target can be drawn into but gives a null view to setShaderResources.
	bool D3D11RenderTarget::createFromSwapChain(gpu::Device* device, gpu::SwapChain* swapChain)
	{
		if (!swapChain || swapChain->getBuffer(m_texture) < 0)
		{
			Log(1, u"スワップチェーンからのバックバッファ取得に失敗しました。");
			return false;
		}
		if (device->createRenderTargetView(m_texture, m_rtv) < 0)
		{
			Log(1, u"レンダリングターゲットビューの作成に失敗しました。");
			return false;
		}
		// The swap chain decides the size and format, so they are read back from its texture.
		m_width = static_cast<int32>(m_texture->desc().width);
		m_height = static_cast<int32>(m_texture->desc().height);
		m_format = m_texture->desc().format;
		return true;
	}

	void D3D11RenderTarget::clear(gpu::Context* context, const ColorF& color)
	{
		const float c[4] = { static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b),
			static_cast<float>(color.a) };
		context->ClearRenderTargetView(m_rtv, c);
	}

	bool D3D11DepthStencil::create(gpu::Device* device, const Point& size, const uint32 format, const uint32 sampleCount,
		const uint32 sampleQuality)
	{
		gpu::Texture2DDesc desc;
		desc.width = static_cast<uint32>(std::max(size.x, 0));
		desc.height = static_cast<uint32>(std::max(size.y, 0));
		desc.format = format;
		// Depth and colour buffers bound together must agree in sample count, which is why the
		// caller passes it in.
		desc.sample = { sampleCount, sampleQuality };
		desc.bindFlags = gpu::Bind::DepthStencil;
		if (device->createTexture2D(desc, nullptr, m_texture) < 0)
		{
			Log(1, u"深度ステンシルテクスチャの作成に失敗しました。");
			return false;
		}
		if (device->createDepthStencilView(m_texture, m_dsv) < 0)
		{
			Log(1, u"深度ステンシルビューの作成に失敗しました。");
			return false;
		}
		m_width = size.x;
		m_height = size.y;
		m_format = format;
		return true;
	}

	void D3D11DepthStencil::clear(gpu::Context* context)
	{
		context->ClearDepthStencilView(m_dsv, m_clearFlags, m_clearDepth, m_clearStencil);
	}

	// The device and size are stored first because createTargets reads them from the members. A
	// failure there returns before the clear colours and the viewport are set.
	bool D3D11RenderTargetManager::init(gpu::Device* device, gpu::Context* context, gpu::SwapChain* swapChain,
		const Point& size, const uint32 depthFormat, const uint32 sampleCount, const uint32 sampleQuality)
	{
		m_device = device;
		m_context = context;
		m_depthFormat = depthFormat;
		m_size = size;
		if (!createTargets(swapChain, sampleCount, sampleQuality, depthFormat))
		{
			return false;
		}
		const ColorF defaults[5] = { ColorF(Color(11, 22, 33, 255)), { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0.5, 0.5, 0.5, 0 },
			{ 0, 0, 0, 0 } };
		for (int i = 0; i < 5; ++i)
		{
			// try_emplace leaves an existing entry alone, so a colour given through setClearColor
			// before init wins over the default.
			m_clearColors.try_emplace(ColourTargets[i], defaults[i]);
		}
		if (!m_clearColors.contains(u"Finalized"))
		{
			// Derived from whatever "Main" holds at this point, with alpha replaced by the square
			// root of the grey value. A later setClearColor on "Main" does not update it.
			ColorF finalized = m_clearColors[u"Main"];
			finalized.a = std::sqrt(finalized.grayscale());
			m_clearColors[u"Finalized"] = finalized;
		}
		setViewport(0, 0, static_cast<float>(size.x), static_cast<float>(size.y));
		return true;
	}

	// Needs m_device and m_size to be set, and builds "LightAccumulation" at the current m_scale.
	// A failure returns at once and leaves the targets made so far in the maps.
	bool D3D11RenderTargetManager::createTargets(gpu::SwapChain* swapChain, const uint32 sampleCount,
		const uint32 sampleQuality, const uint32 depthFormat)
	{
		auto main = std::make_shared<D3D11RenderTarget>();
		if (!main->createFromSwapChain(m_device, swapChain))
		{
			return false;
		}
		m_targets[u"Main"] = main;
		auto mainDepth = std::make_shared<D3D11DepthStencil>();
		if (!mainDepth->create(m_device, m_size, depthFormat, sampleCount, sampleQuality))
		{
			return false;
		}
		m_depthStencils[u"Main"] = mainDepth;
		// The scaled flag marks the one target whose size follows m_scale; the rest match m_size.
		const struct { const char16_t* name; uint32 format; bool scaled; } colour[] = {
			{ u"G-Buffer.Albedo", gpu::Format::R8G8B8A8_Unorm, false },
			{ u"G-Buffer.Depth", gpu::Format::R32_Float, false },
			{ u"G-Buffer.Normal", gpu::Format::R10G10B10A2_Unorm, false },
			{ u"LightAccumulation", gpu::Format::R16G16B16A16_Float, true },
			{ u"Finalized", gpu::Format::R16G16B16A16_Float, false },
		};
		for (const auto& c : colour)
		{
			auto target = std::make_shared<D3D11RenderTarget>();
			if (!target->create(m_device, c.scaled ? getScaledSize() : m_size, c.format))
			{
				return false;
			}
			m_targets[c.name] = target;
		}
		auto gbufferDepth = std::make_shared<D3D11DepthStencil>();
		// One sample, whatever count "Main" was given.
		if (!gbufferDepth->create(m_device, m_size, depthFormat, 1, 0))
		{
			return false;
		}
		m_depthStencils[u"G-Buffer"] = gbufferDepth;
		// FXAA marks the pixels its filter must see in a depth buffer of their own, which only a
		// single-sampled "Main" can be bound with; the G-Buffer's keeps the scene's depth.
		if (sampleCount == 1)
		{
			auto edges = std::make_shared<D3D11DepthStencil>();
			if (!edges->create(m_device, m_size, depthFormat, 1, 0))
			{
				return false;
			}
			m_depthStencils[u"FXAA.Edges"] = edges;
		}
		setRenderTargets(u"Main", u"", u"", u"Main");
		return true;
	}

	void D3D11RenderTargetManager::releaseTargets()
	{
		// Everything is unbound before the maps are emptied, so that the context does not keep
		// views of the old textures alive. Clear colours and the scale are kept for the next
		// createTargets.
		setRenderTargets(u"", u"", u"", u"");
		setShaderResources(u"", u"");
		m_targets.clear();
		m_depthStencils.clear();
	}

	// The pointer is borrowed from the map and is good only until the entry is replaced, erased or
	// released.
	const D3D11RenderTarget* D3D11RenderTargetManager::target(const String& name) const
	{
		const auto it = m_targets.find(name);
		return it == m_targets.end() ? nullptr : it->second.get();
	}

	const D3D11DepthStencil* D3D11RenderTargetManager::depthStencil(const String& name) const
	{
		const auto it = m_depthStencils.find(name);
		return it == m_depthStencils.end() ? nullptr : it->second.get();
	}

	Optional<ColorF> D3D11RenderTargetManager::clearColor(const String& name) const
	{
		const auto it = m_clearColors.find(name);
		return it == m_clearColors.end() ? Optional<ColorF>{} : Optional<ColorF>(it->second);
	}

	bool D3D11RenderTargetManager::holdsClear(const String& name) const
	{
		const D3D11RenderTarget* t = target(name);
		return t && t->texture() && t->texture()->holdsClearColour();
	}

	void D3D11RenderTargetManager::clearAll()
	{
		// Targets that are missing (a failed creation or resize) are skipped.
		const auto clearColour = [&](const char16_t* name) {
			if (const D3D11RenderTarget* t = target(name))
			{
				// The const_cast is sound because the objects were created non-const; only the
				// lookup adds the const.
				const_cast<D3D11RenderTarget*>(t)->clear(m_context, m_clearColors[name]);
			}
		};
		clearColour(u"Main");
		clearDepthStencil(u"Main");
		// "FXAA.Edges" is left out: the scene's FXAA pass writes its depth at every pixel before
		// testing against it.
		clearDepthStencil(u"G-Buffer");
		for (const char16_t* name : { u"G-Buffer.Albedo", u"G-Buffer.Depth", u"G-Buffer.Normal", u"LightAccumulation", u"Finalized" })
		{
			clearColour(name);
		}
	}

	void D3D11RenderTargetManager::clearDepthStencil(const String& name)
	{
		if (const D3D11DepthStencil* d = depthStencil(name))
		{
			const_cast<D3D11DepthStencil*>(d)->clear(m_context);
		}
	}

	void D3D11RenderTargetManager::discard(const String& name)
	{
		if (const D3D11RenderTarget* t = m_context ? target(name) : nullptr)
		{
			m_context->DiscardView(t->renderTargetView());
		}
	}

	// Slots keep their positions: an empty or unknown name puts a null view in its slot. All three
	// are passed each time, so targets of the previous pass never linger.
	void D3D11RenderTargetManager::setRenderTargets(const String& a, const String& b, const String& c, const String& depth)
	{
		const String* names[3] = { &a, &b, &c };
		std::shared_ptr<gpu::RenderTargetView> views[3];
		for (int i = 0; i < 3; ++i)
		{
			if (const D3D11RenderTarget* t = names[i]->empty() ? nullptr : target(*names[i]))
			{
				views[i] = t->renderTargetView();
			}
		}
		const D3D11DepthStencil* d = depth.empty() ? nullptr : depthStencil(depth);
		if (m_context)
		{
			m_context->OMSetRenderTargets(3, views, d ? d->view() : nullptr);
		}
	}

	void D3D11RenderTargetManager::leaveClearToDraw(const String& name)
	{
		if (const D3D11RenderTarget* t = m_context ? target(name) : nullptr)
		{
			m_context->LeaveClearToDraw(t->renderTargetView());
		}
	}

	void D3D11RenderTargetManager::setShaderResources(const String& a, const String& b, const String& c)
	{
		const String* names[3] = { &a, &b, &c };
		std::shared_ptr<gpu::ShaderResourceView> views[3];
		for (int i = 0; i < 3; ++i)
		{
			if (const D3D11RenderTarget* t = names[i]->empty() ? nullptr : target(*names[i]))
			{
				views[i] = t->shaderResourceView();
			}
		}
		if (m_context)
		{
			m_context->PSSetShaderResources(0, 3, views);
		}
	}

	// Remembers the viewport as well as applying it, which is what lets restoreViewport bring it
	// back.
	void D3D11RenderTargetManager::setViewport(const float x, const float y, const float width, const float height)
	{
		m_viewport = { x, y, width, height, 0.0f, 1.0f };
		restoreViewport();
	}

	void D3D11RenderTargetManager::restoreViewport()
	{
		if (m_context)
		{
			m_context->RSSetViewports(m_viewport);
		}
	}

	void D3D11RenderTargetManager::setScaledViewport()
	{
		const Point scaled = getScaledSize();
		if (m_context)
		{
			// m_viewport is left untouched, so restoreViewport returns to the full size after the
			// light pass.
			m_context->RSSetViewports({ 0, 0, static_cast<float>(scaled.x), static_cast<float>(scaled.y), 0, 1 });
		}
	}

	Point D3D11RenderTargetManager::getScaledSize() const
	{
		return ScaledSize(m_size, m_scale);
	}

	ColorF D3D11RenderTargetManager::setClearColor(const String& name, const ColorF& color)
	{
		// Only the stored colour changes; it shows from the next clear on.
		return m_clearColors[name] = color;
	}

	bool D3D11RenderTargetManager::setLightAccumulationScale(uint32 percent)
	{
		// Out-of-range values are pulled in: 0 becomes 1 and 250 becomes 100.
		percent = std::clamp(percent, 1u, 100u);
		if (percent == m_scale)
		{
			return true;
		}
		// Stored before the texture is made because getScaledSize reads it. Without a device the
		// call returns false, but createTargets will still use the new scale.
		m_scale = percent;
		// The map lets go of the old texture before the new one is allocated. If creation fails
		// the name stays missing, and lookups give nullptr. Nothing is rebound here, so the new
		// target must be bound by name before use.
		m_targets.erase(u"LightAccumulation");
		auto target = std::make_shared<D3D11RenderTarget>();
		if (!m_device || !target->create(m_device, getScaledSize(), gpu::Format::R16G16B16A16_Float))
		{
			return false;
		}
		m_targets[u"LightAccumulation"] = target;
		return true;
	}
}
