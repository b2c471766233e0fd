// CShaderD3D11: shaders.
#include "engine/graphics/Shader.hpp"

namespace orx
{
	template <>
	IOrvexShader* createComponent<IOrvexShader>()
	{
		return new CShaderD3D11();
	}
}
