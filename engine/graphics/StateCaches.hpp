// The pipeline state caches of the graphics component: blend, depth-stencil and sampler states
// made once per descriptor and applied only when they change, the four rasterizer states, and
// the three input layouts.
#pragma once
#include <map>
#include <memory>
#include <tuple>
#include "engine/base/String.hpp"
#include "engine/graphics/RenderStates.hpp"

namespace orx
{
	namespace platform::gpu
	{
		// Forward declarations are enough here because the caches hold only pointers and shared
		// pointers to these types. Code that includes this header does not pull in the GPU layer.
		class Device;
		class Context;
		class BlendState;
		class DepthStencilState;
		class SamplerState;
		class RasterizerState;
		class InputLayout;
		struct InputElementDesc;
	}

	// Orders the descriptors for use as map keys. Two descriptors share one GPU object when
	// neither sorts before the other, so a new field that affects the object must be added here
	// too.
	struct StateOrder
	{
		bool operator()(const BlendState& a, const BlendState& b) const
		{
			// Compares field by field, and the first difference decides. With equal enable and
			// src, dst 6 sorts before dst 7 whatever op holds.
			return std::tie(a.enable, a.src, a.dst, a.op) < std::tie(b.enable, b.src, b.dst, b.op);
		}
		bool operator()(const SamplerState& a, const SamplerState& b) const
		{
			return std::tie(a.maxAnisotropy, a.addressMode, a.filter) < std::tie(b.maxAnisotropy, b.addressMode, b.filter);
		}
		bool operator()(const std::pair<DepthState, StencilState>& a, const std::pair<DepthState, StencilState>& b) const
		{
			// use2D takes part in the order although create() does not read it, so pairs that
			// differ only there get separate entries.
			return std::tie(a.first.depthEnable, a.first.writeMask, a.second.enable, a.second.use2D, a.second.passOp, a.second.func)
				< std::tie(b.first.depthEnable, b.first.writeMask, b.second.enable, b.second.use2D, b.second.passOp, b.second.func);
		}
	};

	class D3D11BlendStateCache
	{
	public:
		bool initStateCache(platform::gpu::Device* device, platform::gpu::Context* context);
		void set(const BlendState& state);
		// Can be called ahead of drawing to make a state without binding it; a later set() then
		// finds it in the map.
		bool create(const BlendState& state);
		size_t size() const { return m_states.size(); }
		// The descriptor applied last.
		const BlendState& current() const { return m_current; }

	private:
		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		// Entries are added and never removed, so the map grows with the number of distinct
		// descriptors and the objects live as long as the cache.
		std::map<BlendState, std::shared_ptr<platform::gpu::BlendState>, StateOrder> m_states;
		// The -1 fields match no descriptor with non-negative values, so the first such set()
		// reaches the context.
		BlendState m_current{ false, -1, -1, -1 };
	};

	// Tracks depth settings, stencil settings and the stencil reference value separately, but
	// binds them together. A change to one keeps the other two as they were last set.
	class D3D11DepthStencilStateCache
	{
	public:
		using Key = std::pair<DepthState, StencilState>;

		bool initStateCache(platform::gpu::Device* device, platform::gpu::Context* context);
		void setDepth(const DepthState& state);
		void setStencil(const StencilState& state);
		void setStencilValue(uint8 value);
		const StencilState& stencil() const { return m_current.second; }
		const DepthState& depth() const { return m_current.first; }
		bool create(const Key& key);
		size_t size() const { return m_states.size(); }

	private:
		void apply();

		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		std::map<Key, std::shared_ptr<platform::gpu::DepthStencilState>, StateOrder> m_states;
		// The write mask of -1 makes the first setDepth() with a real mask count as a change.
		Key m_current{ DepthState{ false, -1 }, StencilState{ false, false, StencilOp::Keep, Comparison::Always } };
		uint8 m_stencilValue = 0;
	};

	class D3D11SamplerStateCache
	{
	public:
		bool initStateCache(platform::gpu::Device* device, platform::gpu::Context* context);
		void setVS(uint32 slot, const SamplerState& state);
		void setPS(uint32 slot, const SamplerState& state);
		bool create(const SamplerState& state);
		// Counts distinct descriptors, not bound slots: the same sampler in several slots or in
		// both stages counts once.
		size_t size() const { return m_states.size(); }
		// The descriptor applied last to a pixel-shader slot (0 to 3).
		const SamplerState& currentPS(const uint32 slot) const { return m_currentPS[slot % 4]; }

	private:
		std::shared_ptr<platform::gpu::SamplerState> find(const SamplerState& state);

		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		std::map<SamplerState, std::shared_ptr<platform::gpu::SamplerState>, StateOrder> m_states;
		// One entry per slot, so a descriptor already bound to slot 0 is still sent when slot 1
		// asks for it.
		SamplerState m_currentVS[4] = { { 0, -1, -1 }, { 0, -1, -1 }, { 0, -1, -1 }, { 0, -1, -1 } };
		SamplerState m_currentPS[4] = { { 0, -1, -1 }, { 0, -1, -1 }, { 0, -1, -1 }, { 0, -1, -1 } };
	};

	class D3D11RasterizerStates
	{
	public:
		bool init(platform::gpu::Device* device, platform::gpu::Context* context);
		// Index 1..4; others are ignored.
		void set(uint32 index);
		uint32 current() const { return m_current; }

	private:
		platform::gpu::Context* m_context = nullptr;
		// Entry 0 stays empty so that the public indices 1 to 4 can be used directly.
		std::shared_ptr<platform::gpu::RasterizerState> m_states[5];
		// 0 is no valid index, so the set(1) at the end of the first init() is not skipped as a
		// repeat.
		uint32 m_current = 0;
	};

	class D3D11InputLayoutCache
	{
	public:
		bool init(platform::gpu::Device* device, platform::gpu::Context* context);
		bool create(const platform::gpu::InputElementDesc* elements, uint32 count, const String& vsName,
			const String& layoutName);
		void set(const String& name);
		// True only for layouts the device accepted, since a failed create() stores nothing.
		bool has(const String& name) const { return m_layouts.contains(name); }

	private:
		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		// Keyed by layout name, which can differ from the name of the shader it was checked
		// against.
		std::map<String, std::shared_ptr<platform::gpu::InputLayout>> m_layouts;
		String m_current;
	};
}
