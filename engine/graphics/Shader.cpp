// CShaderD3D11: the shader lists, blobs, lazy or preloaded creation and binding by name.
#include "engine/graphics/Shader.hpp"
#include <algorithm>
#include <string>
#include "engine/api/Log.hpp"
#include "engine/base/BinaryReader.hpp"
#include "engine/base/TextReader.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/ConstantBuffer.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	namespace
	{
		// Loads the shaders named in two list files, keeps their bytes and binds them by name and
		// variant. init reads the lists, then each shader's bytes, and creates the GPU objects at
		// once if the configuration asks for it; otherwise the first setVS or setPS creates them
		// through getVS or getPS. The current name and variant are remembered to skip repeated
		// binds, which is right only while no other code changes the shaders on the same context.
		// Each shader keeps a raw device pointer, so the device must outlive any later creation.
		constexpr char16_t ShaderFolder[] = u"engine/shaders/d3d11/";

		// Adds one entry for each distinct non-empty line; a repeated name keeps its first entry.
		// Only a file that cannot be opened gives false, so an empty file counts as a valid, empty
		// list.
		bool ReadList(const String& path, std::unordered_map<String, std::shared_ptr<D3D11Shader>>& table)
		{
			TextReader reader(path);
			if (!reader.isOpened())
			{
				return false;
			}
			String line;
			while (reader.readLine(line))
			{
				if (!line.empty() && !table.contains(line))
				{
					table.emplace(line, std::make_shared<D3D11Shader>(line));
				}
			}
			return true;
		}

		bool PreloadShaders()
		{
			IOrvexConfig* config = OrvexEngine::GetConfig();
			// Preloading stays off when there is no configuration or the key is absent.
			return config ? config->getINIReader().getOr<bool>(u"D3D11.bPreloadShader", false) : false;
		}
	}

	bool D3D11Shader::load(platform::gpu::Device* device, const char16_t* extension, const char16_t* kind)
	{
		// The device is stored for later, since load only reads bytes and creation may come much
		// later.
		m_device = device;
		const String path = String(ShaderFolder) + m_name + extension;
		BinaryReader reader(path);
		if (!reader.isOpened())
		{
			Log(1, String(kind) + path + u" がありません。");
			return false;
		}
		// The bytes stay in memory after creation, because each new variant is made from them and
		// getVSBytecode hands them out.
		m_bytes = reader.readAll();
		if (m_bytes.empty())
		{
			Log(1, String(kind) + path + u" はサイズが 0 です。");
			return false;
		}
		return true;
	}

	bool D3D11Shader::loadVS(platform::gpu::Device* device)
	{
		return load(device, u".vs", u"頂点シェーダファイル: ");
	}

	bool D3D11Shader::loadPS(platform::gpu::Device* device)
	{
		return load(device, u".ps", u"ピクセルシェーダファイル: ");
	}

	bool D3D11Shader::createVS()
	{
		// An existing object is reused, so preloading and later binds can both call this without
		// creating the shader twice.
		if (m_vs)
		{
			return true;
		}
		if (!m_device || m_device->createVertexShader(m_bytes.data(), m_bytes.size(), m_vs) < 0)
		{
			LogOnce(1, 0, u"頂点シェーダ: " + m_name + u" の作成に失敗しました。");
			return false;
		}
		return true;
	}

	bool D3D11Shader::createPS()
	{
		if (m_ps)
		{
			return true;
		}
		if (!m_device || m_device->createPixelShader(m_bytes.data(), m_bytes.size(), m_ps) < 0)
		{
			LogOnce(1, 1, u"ピクセルシェーダ: " + m_name + u" の作成に失敗しました。");
			return false;
		}
		return true;
	}

	std::shared_ptr<platform::gpu::VertexShader> D3D11Shader::getVS()
	{
		// The result can be ignored, as an empty m_vs already tells the caller that creation
		// failed.
		createVS();
		return m_vs;
	}

	std::shared_ptr<platform::gpu::PixelShader> D3D11Shader::getPS()
	{
		createPS();
		return m_ps;
	}

	namespace
	{
		std::vector<platform::gpu::ShaderMacro> VariantMacro(const int32 variant)
		{
			// Variant 3, for example, defines ORVEX_VARIANT as the text 3.
			return { { "ORVEX_VARIANT", std::to_string(variant) } };
		}
	}

	std::shared_ptr<platform::gpu::VertexShader> D3D11Shader::getVS(const int32 variant)
	{
		// A negative number selects the plain shader, made without the macro.
		if (variant < 0)
		{
			return getVS();
		}
		// Indexing the map adds an empty pointer for a new variant, and the reference lets
		// creation fill that slot in place. If creation fails the slot stays empty, so the next
		// call tries again.
		std::shared_ptr<platform::gpu::VertexShader>& vs = m_vsVariants[variant];
		if (!vs && (!m_device || m_device->createVertexShader(m_bytes.data(), m_bytes.size(), vs, VariantMacro(variant)) < 0))
		{
			LogOnce(1, 0, u"頂点シェーダ: " + m_name + u" の作成に失敗しました。");
		}
		return vs;
	}

	std::shared_ptr<platform::gpu::PixelShader> D3D11Shader::getPS(const int32 variant)
	{
		if (variant < 0)
		{
			return getPS();
		}
		// Pixel variants have a map of their own, so the same number can be in use in both stages
		// of one name.
		std::shared_ptr<platform::gpu::PixelShader>& ps = m_psVariants[variant];
		if (!ps && (!m_device || m_device->createPixelShader(m_bytes.data(), m_bytes.size(), ps, VariantMacro(variant)) < 0))
		{
			LogOnce(1, 1, u"ピクセルシェーダ: " + m_name + u" の作成に失敗しました。");
		}
		return ps;
	}

	bool CShaderD3D11::init(platform::gpu::Device* device, platform::gpu::Context* context)
	{
		m_device = device;
		m_context = context;
		if (!ReadList(String(ShaderFolder) + u"VS.ORVEX", m_vertexShaders)
			|| !ReadList(String(ShaderFolder) + u"PS.ORVEX", m_pixelShaders))
		{
			return false;
		}
		const bool preload = PreloadShaders();
		for (auto& [name, shader] : m_vertexShaders)
		{
			// The first failure ends init. Without preloading, only missing or empty files are
			// noticed here, and a shader that cannot be created shows up at its first bind.
			if (!shader->loadVS(device) || (preload && !shader->createVS()))
			{
				return false;
			}
		}
		for (auto& [name, shader] : m_pixelShaders)
		{
			if (!shader->loadPS(device) || (preload && !shader->createPS()))
			{
				return false;
			}
		}
		if (m_context)
		{
			// Unbinding both stages puts the context in step with the empty current names of a new
			// object.
			m_context->VSSetShader(nullptr);
			m_context->PSSetShader(nullptr);
		}
		return true;
	}

	std::vector<uint8> CShaderD3D11::getVSBytecode(const String& name)
	{
		const auto it = m_vertexShaders.find(name);
		// An unknown name gives an empty vector; a known one gives a copy of the bytes, which the
		// caller may keep or change.
		return it == m_vertexShaders.end() ? std::vector<uint8>{} : it->second->bytes();
	}

	void CShaderD3D11::setVS(const String& name, const int32 variant)
	{
		// All negative variants mean the plain shader, so they are folded into -1; otherwise -2
		// after -1 would count as a change and bind again.
		const int32 wanted = std::max(variant, -1);
		if (name == m_currentVS && wanted == m_currentVSVariant)
		{
			return;
		}
		const auto it = m_vertexShaders.find(name);
		if (it == m_vertexShaders.end())
		{
			// An unknown name leaves both the bound shader and the remembered name as they were.
			return;
		}
		m_currentVS = name;
		m_currentVSVariant = wanted;
		m_context->VSSetShader(it->second->getVS(wanted));
	}

	void CShaderD3D11::setPS(const String& name, const int32 variant)
	{
		const int32 wanted = std::max(variant, -1);
		if (name == m_currentPS && wanted == m_currentPSVariant)
		{
			return;
		}
		const auto it = m_pixelShaders.find(name);
		if (it == m_pixelShaders.end())
		{
			return;
		}
		m_currentPS = name;
		m_currentPSVariant = wanted;
		m_context->PSSetShader(it->second->getPS(wanted));
	}

	void CShaderD3D11::setConstantBuffer(const D3D11ConstantBuffer& buffer)
	{
		if (!m_context)
		{
			return;
		}
		// Slots are numbered per stage, so the buffer itself says which stage its slot belongs to.
		if (buffer.isPixelStage())
		{
			m_context->PSSetConstantBuffers(buffer.slot(), buffer.buffer());
		}
		else
		{
			m_context->VSSetConstantBuffers(buffer.slot(), buffer.buffer());
		}
	}

	template <>
	IOrvexShader* createComponent<IOrvexShader>()
	{
		return new CShaderD3D11();
	}
}
