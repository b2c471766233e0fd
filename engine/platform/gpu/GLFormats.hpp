// DXGI format and D3D11 enumeration numbers translated to GL.
#pragma once
#include <cstdint>
#include <epoxy/gl.h>

namespace orx::platform::gpu
{
	struct GLFormat
	{
		GLenum internal = 0;
		GLenum format = 0;
		GLenum type = 0;
		bool depth = false;
		bool alphaOnly = false; // R8 sampled as (0, 0, 0, R)
	};

	// False for a format the layer does not store as a texture.
	bool TextureFormat(uint32_t dxgi, GLFormat& out);

	// Vertex attribute: component count, GL type, normalised.
	bool AttributeFormat(uint32_t dxgi, GLint& size, GLenum& type, GLboolean& normalized);

	GLenum BlendFactor(int32_t d3d);
	GLenum BlendOp(int32_t d3d);
	GLenum CompareFunc(int32_t d3d);
	GLenum StencilOp(int32_t d3d);
	GLenum AddressMode(int32_t d3d);
	// Minification and magnification filters of a D3D11_FILTER; anisotropic for the 0x40 bit.
	void Filter(int32_t d3d, GLenum& minFilter, GLenum& magFilter, bool& anisotropic);
	uint16_t FloatToHalf(float value);
}
