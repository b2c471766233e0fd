// CShaderD3D11: every vertex and pixel shader of the engine, listed by name in two files and
// read from "engine/shaders/d3d11/"; GPU objects are made at start-up or at the first bind.
#pragma once
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>
#include "engine/core/interfaces/IOrvexShader.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class VertexShader;
		class PixelShader;
	}

	// One listed shader: its name, bytes and (once made) its GPU object.
	class D3D11Shader
	{
	public:
		explicit D3D11Shader(const String& name) : m_name(name) {}

		bool loadVS(platform::gpu::Device* device);
		bool loadPS(platform::gpu::Device* device);
		bool createVS();
		bool createPS();
		// The object, created when missing; empty when creation fails.
		std::shared_ptr<platform::gpu::VertexShader> getVS();
		std::shared_ptr<platform::gpu::PixelShader> getPS();
		// The same compiled with ORVEX_VARIANT defined as the number (0 or more).
		std::shared_ptr<platform::gpu::VertexShader> getVS(int32 variant);
		std::shared_ptr<platform::gpu::PixelShader> getPS(int32 variant);

		const String& name() const { return m_name; }
		const std::vector<uint8>& bytes() const { return m_bytes; }

	private:
		bool load(platform::gpu::Device* device, const char16_t* extension, const char16_t* kind);

		platform::gpu::Device* m_device = nullptr;
		String m_name;
		std::shared_ptr<platform::gpu::VertexShader> m_vs;
		std::shared_ptr<platform::gpu::PixelShader> m_ps;
		std::map<int32, std::shared_ptr<platform::gpu::VertexShader>> m_vsVariants;
		std::map<int32, std::shared_ptr<platform::gpu::PixelShader>> m_psVariants;
		std::vector<uint8> m_bytes;
	};

	class CShaderD3D11 final : public IOrvexShader
	{
	public:
		bool init(platform::gpu::Device* device, platform::gpu::Context* context) override;

		std::vector<uint8> getVSBytecode(const String& name) override;

		void setVS(const String& name, int32 variant = -1) override;

		void setPS(const String& name, int32 variant = -1) override;

		void setConstantBuffer(const D3D11ConstantBuffer& buffer) override;

	private:
		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		std::unordered_map<String, std::shared_ptr<D3D11Shader>> m_vertexShaders;
		std::unordered_map<String, std::shared_ptr<D3D11Shader>> m_pixelShaders;
		String m_currentVS;
		String m_currentPS;
		int32 m_currentVSVariant = -1;
		int32 m_currentPSVariant = -1;
	};
}
