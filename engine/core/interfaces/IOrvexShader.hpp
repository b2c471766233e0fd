// IOrvexShader: the component interface for the vertex and pixel shaders, known by name.
#pragma once
#include <vector>
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	namespace platform::gpu
	{
		class Device;
		class Context;
	}

	class D3D11ConstantBuffer;

	class IOrvexShader
	{
	public:
		virtual ~IOrvexShader() = default;

		virtual bool init(platform::gpu::Device* device, platform::gpu::Context* context) = 0;

		// A copy of the vertex shader's bytes; empty when the name is not listed.
		virtual std::vector<uint8> getVSBytecode(const String& name) = 0;

		// A variant of 0 or more binds the shader compiled with ORVEX_VARIANT defined as that
		// number, which each shader's source gives its own meaning.
		virtual void setVS(const String& name, int32 variant = -1) = 0;

		virtual void setPS(const String& name, int32 variant = -1) = 0;

		virtual void setConstantBuffer(const D3D11ConstantBuffer& buffer) = 0;
	};

	template <>
	IOrvexShader* createComponent<IOrvexShader>();
}
