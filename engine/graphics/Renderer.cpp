// CD3D11Renderer: renderer states.
#include "engine/graphics/Renderer.hpp"

namespace orx
{
	template <>
	IOrvexRenderer* createComponent<IOrvexRenderer>()
	{
		return new CD3D11Renderer();
	}

	CD3D11Renderer::CD3D11Renderer()
		: m_renderers(u"Renderer")
	{
	}

	CD3D11Renderer::~CD3D11Renderer()
	{
		m_renderers.clear();
	}

	bool CD3D11Renderer::init()
	{
		m_renderers.setNull(std::make_shared<D3D11Renderer>(defaultDeferredRendererState()));
		return true;
	}

	uint32 CD3D11Renderer::create(const RendererState& state)
	{
		return m_renderers.add(std::make_shared<D3D11Renderer>(state));
	}

	void CD3D11Renderer::release(const uint32 id)
	{
		m_renderers.erase(id);
	}

	const RendererState* CD3D11Renderer::getState(const uint32 id)
	{
		// An id not in the table (never handed out, or before init) reads as the Null Renderer.
		std::shared_ptr<D3D11Renderer> renderer = m_renderers.get(id);
		if (!renderer)
		{
			renderer = m_renderers.get(0);
		}
		return renderer ? &renderer->state() : nullptr;
	}
}
