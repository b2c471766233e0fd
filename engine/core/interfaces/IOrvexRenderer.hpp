// IOrvexRenderer: the component interface for renderer states.
#pragma once
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	struct RendererState;

	class IOrvexRenderer
	{
	public:
		// Releases every renderer of the table.
		virtual ~IOrvexRenderer() = default;

		// The Null Renderer (deferred defaults) under id 0.
		virtual bool init() = 0;

		// A copy of the state under the next id; 0 when the table is full.
		virtual uint32 create(const RendererState& state) = 0;

		// Id 0 stays; any other id is erased.
		virtual void release(uint32 id) = 0;

		// The stored state; valid while the id lives. An id not in the table gives the Null Renderer's.
		virtual const RendererState* getState(uint32 id) = 0;
	};

	template <>
	IOrvexRenderer* createComponent<IOrvexRenderer>();
}
