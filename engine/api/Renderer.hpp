// Renderer: a shared handle to a bundle of pipeline settings that a 3-D draw carries.
#pragma once
#include <memory>
#include "engine/base/Types.hpp"
#include "engine/core/OrvexHandle.hpp"
#include "engine/graphics/RenderStates.hpp"

namespace orx
{
	class IOrvexRenderer;

	namespace RendererPipeline
	{
		constexpr int32 Forward = 0;
		constexpr int32 Deferred = 1; // every value other than Forward draws deferred
	}

	struct RendererState
	{
		int32 pipeline = RendererPipeline::Deferred;
		int32 rasterizer = 2; // 1..4, the rasterizer states of the graphics component
		BlendState blend;
		int32 filter = TextureFilter::Anisotropic; // sampler at pixel-shader slot 0
		int32 address = TextureAddress::Wrap;
		bool depthTest = true;
		bool depthWrite = true;
		bool fog = true;

		constexpr bool operator==(const RendererState&) const = default;
	};

	RendererState defaultDeferredRendererState();

	RendererState defaultForwardRendererState();

	class Renderer
	{
	public:
		struct Handle
		{
			static IOrvexRenderer* GetOwner();
		};

		// The Null Renderer (id 0, the deferred defaults).
		Renderer();

		explicit Renderer(const RendererState& state);

		virtual ~Renderer() = default;

		Renderer(const Renderer&) = default;
		Renderer& operator=(const Renderer&) = default;

		uint32 id() const;

		// A copy of the stored state; the deferred defaults without the component.
		RendererState getState() const;

	private:
		SharedHandle<Handle> m_handle;
	};
}
