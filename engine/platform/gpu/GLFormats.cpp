// Translation tables from DXGI/D3D11 numbers to GL enumerations.
#include "engine/platform/gpu/GLFormats.hpp"
#include <cstring>
#include "engine/platform/gpu/Gpu.hpp"

namespace orx::platform::gpu
{
	// Translates DXGI and D3D11 numbers to GL enumerations and packs floats into 16 bits. The
	// functions keep no state and make no GL calls, so they need no context and no order.
	// TextureFormat and AttributeFormat return false for a format they do not list, while the
	// blend, compare, stencil and address lookups cannot fail: an unlisted number gets the default
	// case, which also serves some valid ones, such as 1 (add) in BlendOp.
	uint32_t FormatSize(const uint32_t format)
	{
		switch (format)
		{
		case Format::R32G32B32A32_Float: return 16;
		case Format::R32G32B32_Float: return 12;
		case Format::R16G16B16A16_Float: return 8;
		case Format::R32G32_Float: return 8;
		case Format::R10G10B10A2_Unorm:
		case Format::R8G8B8A8_Unorm:
		case Format::R32_Float:
		case Format::R32_Uint:
		case Format::D24_Unorm_S8_Uint: return 4;
		case Format::R16_Uint: return 2;
		case Format::A8_Unorm: return 1;
		default: return 0;
		}
	}

	bool TextureFormat(const uint32_t dxgi, GLFormat& out)
	{
		switch (dxgi)
		{
		case Format::R8G8B8A8_Unorm: out = { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE }; return true;
		// The single channel is stored as red; alphaOnly, the last member, marks that it must be
		// read back as alpha.
		case Format::A8_Unorm: out = { GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, true }; return true;
		case Format::R16G16B16A16_Float: out = { GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT }; return true;
		case Format::R32G32B32A32_Float: out = { GL_RGBA32F, GL_RGBA, GL_FLOAT }; return true;
		// The REV type puts red in the lowest ten bits, as the DXGI layout does.
		case Format::R10G10B10A2_Unorm: out = { GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV }; return true;
		case Format::R32_Float: out = { GL_R32F, GL_RED, GL_FLOAT }; return true;
		case Format::D24_Unorm_S8_Uint: out = { GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, true }; return true;
		default: return false;
		}
	}

	bool AttributeFormat(const uint32_t dxgi, GLint& size, GLenum& type, GLboolean& normalized)
	{
		// Written even when the format is then refused; size and type are left untouched in that
		// case.
		normalized = GL_FALSE;
		switch (dxgi)
		{
		case Format::R32G32B32A32_Float: size = 4; type = GL_FLOAT; return true;
		case Format::R32G32B32_Float: size = 3; type = GL_FLOAT; return true;
		case Format::R32G32_Float: size = 2; type = GL_FLOAT; return true;
		case Format::R32_Float: size = 1; type = GL_FLOAT; return true;
		case Format::R8G8B8A8_Unorm: size = 4; type = GL_UNSIGNED_BYTE; normalized = GL_TRUE; return true;
		default: return false;
		}
	}

	GLenum BlendFactor(const int32_t d3d)
	{
		switch (d3d)
		{
		case 1: return GL_ZERO;
		case 2: return GL_ONE;
		case 3: return GL_SRC_COLOR;
		case 4: return GL_ONE_MINUS_SRC_COLOR;
		case 5: return GL_SRC_ALPHA;
		case 6: return GL_ONE_MINUS_SRC_ALPHA;
		case 7: return GL_DST_ALPHA;
		case 8: return GL_ONE_MINUS_DST_ALPHA;
		case 9: return GL_DST_COLOR;
		case 10: return GL_ONE_MINUS_DST_COLOR;
		case 11: return GL_SRC_ALPHA_SATURATE;
		// D3D11 numbering skips 12 and 13, so those two would end in the default.
		case 14: return GL_CONSTANT_COLOR;
		case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
		case 16: return GL_SRC1_COLOR;
		case 17: return GL_ONE_MINUS_SRC1_COLOR;
		case 18: return GL_SRC1_ALPHA;
		case 19: return GL_ONE_MINUS_SRC1_ALPHA;
		default: return GL_ONE;
		}
	}

	GLenum BlendOp(const int32_t d3d)
	{
		switch (d3d)
		{
		case 2: return GL_FUNC_SUBTRACT;
		case 3: return GL_FUNC_REVERSE_SUBTRACT;
		case 4: return GL_MIN;
		case 5: return GL_MAX;
		default: return GL_FUNC_ADD;
		}
	}

	GLenum CompareFunc(const int32_t d3d)
	{
		switch (d3d)
		{
		case 1: return GL_NEVER;
		case 2: return GL_LESS;
		case 3: return GL_EQUAL;
		case 4: return GL_LEQUAL;
		case 5: return GL_GREATER;
		case 6: return GL_NOTEQUAL;
		case 7: return GL_GEQUAL;
		default: return GL_ALWAYS;
		}
	}

	GLenum StencilOp(const int32_t d3d)
	{
		switch (d3d)
		{
		case 2: return GL_ZERO;
		case 3: return GL_REPLACE;
		// 4 and 5 saturate, as GL_INCR and GL_DECR do; 7 and 8 wrap around.
		case 4: return GL_INCR;
		case 5: return GL_DECR;
		case 6: return GL_INVERT;
		case 7: return GL_INCR_WRAP;
		case 8: return GL_DECR_WRAP;
		default: return GL_KEEP;
		}
	}

	GLenum AddressMode(const int32_t d3d)
	{
		switch (d3d)
		{
		case 1: return GL_REPEAT;
		case 2: return GL_MIRRORED_REPEAT;
		case 4: return GL_CLAMP_TO_BORDER;
		case 5: return GL_MIRROR_CLAMP_TO_EDGE;
		default: return GL_CLAMP_TO_EDGE;
		}
	}

	void Filter(const int32_t d3d, GLenum& minFilter, GLenum& magFilter, bool& anisotropic)
	{
		// Takes precedence over the lower bits: 0x55 returns here with linear filtering
		// throughout.
		anisotropic = (d3d & 0x40) != 0;
		if (anisotropic)
		{
			minFilter = GL_LINEAR_MIPMAP_LINEAR;
			magFilter = GL_LINEAR;
			return;
		}
		// One bit per stage: 0x15 sets all three and gives GL_LINEAR_MIPMAP_LINEAR, while 0x14
		// lacks the mip bit and gives GL_LINEAR_MIPMAP_NEAREST.
		const bool mipLinear = (d3d & 0x1) != 0;
		const bool magLinear = (d3d & 0x4) != 0;
		const bool minLinear = (d3d & 0x10) != 0;
		magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
		if (minLinear)
		{
			minFilter = mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
		}
		else
		{
			minFilter = mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
		}
	}

	uint16_t FloatToHalf(const float value)
	{
		uint32_t bits = 0;
		std::memcpy(&bits, &value, 4);
		const uint32_t sign = (bits >> 16) & 0x8000u;
		// Changes the exponent bias from 127 to 15: 1.0f has 127 stored, gives 15 here and ends as
		// 0x3C00.
		const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
		uint32_t mantissa = bits & 0x7FFFFFu;
		// Tested before the overflow check, which would turn a NaN into infinity. A NaN keeps its
		// sign but not its payload.
		if (((bits >> 23) & 0xFF) == 0xFF)
		{
			return static_cast<uint16_t>(sign | 0x7C00u | (mantissa ? 0x200u : 0u));
		}
		// Too large for a half: 65536.0f gives exactly 31 and becomes infinity.
		if (exponent >= 31)
		{
			return static_cast<uint16_t>(sign | 0x7C00u);
		}
		if (exponent <= 0)
		{
			// Below 2^-25, less than half the smallest subnormal, so only the sign is left.
			if (exponent < -10)
			{
				return static_cast<uint16_t>(sign);
			}
			// Subnormals have no implicit leading one, so it is made explicit before shifting. The
			// shift runs from 14 to 24; 2^-24 has exponent -9, shifts by 23 and gives 0x0001.
			mantissa |= 0x800000u;
			const uint32_t shift = static_cast<uint32_t>(14 - exponent);
			uint32_t half = mantissa >> shift;
			// The highest bit shifted out decides the rounding, so ties go away from zero.
			if ((mantissa >> (shift - 1)) & 1u)
			{
				++half;
			}
			return static_cast<uint16_t>(sign | half);
		}
		uint32_t half = sign | (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13);
		// Bit 12 is the highest of the 13 dropped bits. 65520.0f has it set and goes from 0x7BFF
		// to 0x7C00, infinity.
		if (mantissa & 0x1000u)
		{
			++half; // rounds; a carry into the exponent is still correct
		}
		return static_cast<uint16_t>(half);
	}
}
