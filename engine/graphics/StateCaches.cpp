// The state caches over the GPU layer.
#include "engine/graphics/StateCaches.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	// The cache keeps both pointers without owning them, so the device and context must outlive
	// it. No state is made here; set() builds each one on first use.
	bool D3D11BlendStateCache::initStateCache(gpu::Device* device, gpu::Context* context)
	{
		m_device = device;
		m_context = context;
		return true;
	}

	// Only adds to the map and binds nothing. emplace() keeps an entry that already exists, so
	// creating a known descriptor again leaves the first object in place.
	bool D3D11BlendStateCache::create(const BlendState& state)
	{
		gpu::BlendDesc desc;
		desc.target[0].enable = state.enable;
		desc.target[0].src = state.src;
		desc.target[0].dst = state.dst;
		desc.target[0].op = state.op;
		// The alpha factors are fixed and only the colour factors come from the state. The
		// target's alpha is therefore replaced by the source's: 0.5 drawn over 1.0 stores 0.5.
		desc.target[0].srcAlpha = 2; // ONE
		desc.target[0].dstAlpha = 1; // ZERO
		desc.target[0].opAlpha = 1; // ADD
		desc.target[0].writeMask = 15;
		std::shared_ptr<gpu::BlendState> object;
		if (!m_device || m_device->createBlendState(desc, object) < 0)
		{
			return false;
		}
		m_states.emplace(state, std::move(object));
		return true;
	}

	void D3D11BlendStateCache::set(const BlendState& state)
	{
		if (state == m_current)
		{
			return;
		}
		m_current = state;
		auto it = m_states.find(state);
		// create() reports only success, so the new object is fetched with a second lookup.
		if (it == m_states.end())
		{
			if (!create(state))
			{
				return;
			}
			it = m_states.find(state);
		}
		// The factor counts only for blend modes that read the constant blend factor. The mask of
		// all ones leaves every sample writable.
		const float factor[4] = { 0, 0, 0, 0 };
		m_context->OMSetBlendState(it->second, factor, 0xFFFFFFFF);
	}

	bool D3D11DepthStencilStateCache::initStateCache(gpu::Device* device, gpu::Context* context)
	{
		m_device = device;
		m_context = context;
		return true;
	}

	// Depth and stencil settings share one D3D11 object, so the key is the pair. The depth
	// comparison is always LessEqual, and use2D reaches no descriptor field.
	bool D3D11DepthStencilStateCache::create(const Key& key)
	{
		gpu::DepthStencilDesc desc;
		desc.depthEnable = key.first.depthEnable;
		desc.depthWriteMask = key.first.writeMask;
		desc.depthFunc = Comparison::LessEqual;
		desc.stencilEnable = key.second.enable;
		desc.stencilReadMask = 0xFF;
		desc.stencilWriteMask = 0xFF;
		// Only the pass operation varies. Pixels that fail the stencil or depth test keep their
		// stencil value, and back faces follow the same rule as front faces.
		desc.front = { StencilOp::Keep, StencilOp::Keep, key.second.passOp, key.second.func };
		desc.back = desc.front;
		std::shared_ptr<gpu::DepthStencilState> object;
		if (!m_device || m_device->createDepthStencilState(desc, object) < 0)
		{
			return false;
		}
		m_states.emplace(key, std::move(object));
		return true;
	}

	// Binds the object for the current pair, making it on first use. The stencil value goes along
	// because D3D11 sets state and reference value in one call.
	void D3D11DepthStencilStateCache::apply()
	{
		auto it = m_states.find(m_current);
		if (it == m_states.end())
		{
			if (!create(m_current))
			{
				return;
			}
			it = m_states.find(m_current);
		}
		m_context->OMSetDepthStencilState(it->second, m_stencilValue);
	}

	// Replaces half of the pair and binds at once. Changing depth and then stencil therefore binds
	// twice, and the pair in between gets its own cached object.
	void D3D11DepthStencilStateCache::setDepth(const DepthState& state)
	{
		if (state == m_current.first)
		{
			return;
		}
		m_current.first = state;
		apply();
	}

	void D3D11DepthStencilStateCache::setStencil(const StencilState& state)
	{
		if (state == m_current.second)
		{
			return;
		}
		m_current.second = state;
		apply();
	}

	// Never creates a state. If the current pair has no object yet, the value waits in
	// m_stencilValue and goes out with the next apply().
	void D3D11DepthStencilStateCache::setStencilValue(const uint8 value)
	{
		if (value == m_stencilValue)
		{
			return;
		}
		m_stencilValue = value;
		const auto it = m_states.find(m_current);
		if (it != m_states.end())
		{
			m_context->OMSetDepthStencilState(it->second, m_stencilValue);
		}
	}

	bool D3D11SamplerStateCache::initStateCache(gpu::Device* device, gpu::Context* context)
	{
		m_device = device;
		m_context = context;
		return true;
	}

	bool D3D11SamplerStateCache::create(const SamplerState& state)
	{
		gpu::SamplerDesc desc;
		desc.filter = state.filter;
		// One address mode serves all three axes, so a sampler cannot wrap in one direction and
		// clamp in the other.
		desc.addressU = desc.addressV = desc.addressW = state.addressMode;
		desc.mipLodBias = 0;
		desc.maxAnisotropy = state.maxAnisotropy;
		desc.comparison = Comparison::Never;
		desc.minLod = 0;
		std::shared_ptr<gpu::SamplerState> object;
		if (!m_device || m_device->createSamplerState(desc, object) < 0)
		{
			return false;
		}
		m_states.emplace(state, std::move(object));
		return true;
	}

	// Serves both shader stages from one map, so a descriptor used by vertex and pixel shaders
	// gives one object. Returns null when the device cannot make it.
	std::shared_ptr<gpu::SamplerState> D3D11SamplerStateCache::find(const SamplerState& state)
	{
		auto it = m_states.find(state);
		if (it == m_states.end())
		{
			if (!create(state))
			{
				return nullptr;
			}
			it = m_states.find(state);
		}
		return it->second;
	}

	void D3D11SamplerStateCache::setVS(const uint32 slot, const SamplerState& state)
	{
		// The range test must come first: it stops the array read for slots of 4 and above, which
		// are ignored.
		if (slot >= 4 || state == m_currentVS[slot])
		{
			return;
		}
		m_currentVS[slot] = state;
		if (auto object = find(state))
		{
			m_context->VSSetSamplers(slot, object);
		}
	}

	// Pixel slots are tracked apart from vertex slots, since binding a sampler to one stage leaves
	// the other unchanged.
	void D3D11SamplerStateCache::setPS(const uint32 slot, const SamplerState& state)
	{
		if (slot >= 4 || state == m_currentPS[slot])
		{
			return;
		}
		m_currentPS[slot] = state;
		if (auto object = find(state))
		{
			m_context->PSSetSamplers(slot, object);
		}
	}

	// Makes the four states up front and then binds number 1. The device is needed only during
	// this call and is not kept. A failure returns before anything is bound.
	bool D3D11RasterizerStates::init(gpu::Device* device, gpu::Context* context)
	{
		m_context = context;
		// The row order fixes the public indices: 1 solid without culling, 2 solid with back faces
		// culled, 3 wireframe without culling, 4 wireframe with back faces culled.
		const struct { int32 fill; int32 cull; } table[4] = {
			{ gpu::Fill::Solid, gpu::Cull::None }, { gpu::Fill::Solid, gpu::Cull::Back },
			{ gpu::Fill::Wireframe, gpu::Cull::None }, { gpu::Fill::Wireframe, gpu::Cull::Back },
		};
		for (uint32 i = 0; i < 4; ++i)
		{
			gpu::RasterizerDesc desc;
			desc.fill = table[i].fill;
			desc.cull = table[i].cull;
			// Clockwise triangles count as front faces, so states 2 and 4 drop the
			// counter-clockwise ones.
			desc.frontCounterClockwise = false;
			desc.depthClip = true;
			desc.scissor = false;
			desc.multisample = true;
			desc.antialiasedLine = false;
			if (!device || device->createRasterizerState(desc, m_states[i + 1]) < 0)
			{
				return false;
			}
		}
		set(1);
		return true;
	}

	// Needs a successful init() first, which supplies both the context and the four objects.
	void D3D11RasterizerStates::set(const uint32 index)
	{
		if (index == m_current || index < 1 || index > 4)
		{
			return;
		}
		m_context->RSSetState(m_states[index]);
		m_current = index;
	}

	bool D3D11InputLayoutCache::init(gpu::Device* device, gpu::Context* context)
	{
		m_device = device;
		m_context = context;
		// The offsets must match SpriteVertex: position at 0, texture coordinates at 8, colour at
		// 16, 20 bytes in total. The four colour bytes reach the shader as values from 0 to 1.
		const gpu::InputElementDesc sprite[] = {
			{ "POSITION", 0, gpu::Format::R32G32_Float, 0, 0 },
			{ "TEXCOORD", 0, gpu::Format::R32G32_Float, 0, 8 },
			{ "COLOR", 0, gpu::Format::R8G8B8A8_Unorm, 0, 16 },
		};
		const gpu::InputElementDesc mesh[] = {
			{ "POSITION", 0, gpu::Format::R32G32B32_Float, 0, 0 },
			{ "NORMAL", 0, gpu::Format::R32G32B32_Float, 0, 12 },
			{ "TEXCOORD", 0, gpu::Format::R32G32_Float, 0, 24 },
		};
		const gpu::InputElementDesc screenQuad[] = {
			{ "POSITION", 0, gpu::Format::R32G32_Float, 0, 0 },
			{ "TEXCOORD", 0, gpu::Format::R32G32_Float, 0, 8 },
		};
		// Creation stops at the first failure. The mesh layout is checked against the MeshForward
		// shader but stored as Mesh, the name that set() expects.
		return create(sprite, 3, u"Sprite", u"Sprite") && create(mesh, 3, u"MeshForward", u"Mesh")
			&& create(screenQuad, 2, u"ScreenQuad", u"ScreenQuad");
	}

	bool D3D11InputLayoutCache::create(const gpu::InputElementDesc* elements, const uint32 count, const String& vsName,
		const String& layoutName)
	{
		IOrvexShader* shaders = OrvexEngine::GetShader();
		// D3D11 checks a layout against the vertex shader's input signature, so the shader
		// component must be able to supply this bytecode before init() runs.
		const std::vector<uint8> bytes = shaders ? shaders->getVSBytecode(vsName) : std::vector<uint8>{};
		std::shared_ptr<gpu::InputLayout> layout;
		if (!m_device || m_device->createInputLayout(elements, count, bytes.data(), bytes.size(), layout) < 0)
		{
			return false;
		}
		// Assignment replaces a layout of the same name, unlike the emplace() of the state caches.
		m_layouts[layoutName] = std::move(layout);
		return true;
	}

	void D3D11InputLayoutCache::set(const String& name)
	{
		if (name == m_current)
		{
			return;
		}
		const auto it = m_layouts.find(name);
		// An unknown name unbinds the layout instead of keeping the previous one, and is still
		// remembered as current.
		m_context->IASetInputLayout(it == m_layouts.end() ? nullptr : it->second);
		m_current = name;
	}
}
