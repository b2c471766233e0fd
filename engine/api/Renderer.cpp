// Renderer: the public handle over the renderer component.
#include "engine/api/Renderer.hpp"
#include "engine/core/interfaces/IOrvexRenderer.hpp"

namespace orx
{
	RendererState defaultDeferredRendererState()
	{
		RendererState state;
		state.pipeline = RendererPipeline::Deferred;
		state.rasterizer = 2;
		// Ordinary alpha blending: source times its alpha plus destination times one minus that
		// alpha. At alpha 0.25 a quarter of the new colour joins three quarters of the old.
		state.blend = BlendState{ true, BlendValue::SrcAlpha, BlendValue::InvSrcAlpha, BlendValue::OpAdd };
		state.filter = TextureFilter::Anisotropic;
		state.address = TextureAddress::Wrap;
		state.depthTest = true;
		state.depthWrite = true;
		state.fog = true;
		return state;
	}

	RendererState defaultForwardRendererState()
	{
		// Built on the deferred defaults, so a change there reaches both pipelines.
		RendererState state = defaultDeferredRendererState();
		state.pipeline = RendererPipeline::Forward;
		return state;
	}

	IOrvexRenderer* Renderer::Handle::GetOwner()
	{
		return OrvexEngine::GetRenderer();
	}

	Renderer::Renderer()
		: m_handle(MakeHandle<Handle>())
	{
	}

	// Without the component the handle gets id 0, the Null Renderer's.
	Renderer::Renderer(const RendererState& state)
		: m_handle(MakeCreatedHandle<Handle>(Handle::GetOwner() ? Handle::GetOwner()->create(state) : 0))
	{
	}

	uint32 Renderer::id() const
	{
		return m_handle->id();
	}

	RendererState Renderer::getState() const
	{
		if (IOrvexRenderer* renderer = Handle::GetOwner())
		{
			// The component may answer null for an id, so the pointer is tested before it is
			// copied from.
			if (const RendererState* state = renderer->getState(id()))
			{
				return *state;
			}
		}
		// Reached without the component and also when it has no state for this id.
		return defaultDeferredRendererState();
	}
}
