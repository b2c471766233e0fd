// CD3D11Renderer: renderer states kept by id; id 0 is the Null Renderer with the deferred defaults.
#pragma once
#include "engine/api/Renderer.hpp"
#include "engine/core/HandleManager.hpp"
#include "engine/core/interfaces/IOrvexRenderer.hpp"

namespace orx
{
	class D3D11Renderer
	{
	public:
		explicit D3D11Renderer(const RendererState& state) : m_state(state) {}

		const RendererState& state() const { return m_state; }

		bool isInitialized() const { return m_initialized; }

	private:
		RendererState m_state;
		bool m_initialized = true;
	};

	class CD3D11Renderer final : public IOrvexRenderer
	{
	public:
		CD3D11Renderer();

		~CD3D11Renderer() override;

		bool init() override;

		uint32 create(const RendererState& state) override;

		void release(uint32 id) override;

		const RendererState* getState(uint32 id) override;

		// Whether the id is in the table (for the engine's own checks).
		bool has(uint32 id) const { return m_renderers.contains(id); }

	private:
		HandleManager<D3D11Renderer> m_renderers;
	};
}
