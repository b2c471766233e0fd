// BlendState, DepthState, StencilState and SamplerState: the pipeline-state descriptors passed
// around the engine, compared field by field; enumerations hold Direct3D 11 numbers.
#pragma once
#include "engine/base/Types.hpp"

namespace orx
{
	namespace BlendValue
	{
		constexpr int32 Zero = 1;
		constexpr int32 One = 2;
		constexpr int32 SrcAlpha = 5;
		constexpr int32 InvSrcAlpha = 6;
		constexpr int32 OpAdd = 1;
	}

	namespace Comparison
	{
		constexpr int32 Never = 1;
		constexpr int32 Less = 2;
		constexpr int32 Equal = 3;
		constexpr int32 LessEqual = 4;
		constexpr int32 Greater = 5;
		constexpr int32 NotEqual = 6;
		constexpr int32 GreaterEqual = 7;
		constexpr int32 Always = 8;
	}

	namespace StencilOp
	{
		constexpr int32 Keep = 1;
		constexpr int32 Zero = 2;
		constexpr int32 Replace = 3;
		constexpr int32 IncrSat = 4;
		constexpr int32 DecrSat = 5;
		constexpr int32 Invert = 6;
		constexpr int32 Incr = 7;
		constexpr int32 Decr = 8;
	}

	namespace TextureFilter
	{
		constexpr int32 MinMagMipPoint = 0x00;
		constexpr int32 MinMagMipLinear = 0x15;
		constexpr int32 Anisotropic = 0x55;
	}

	namespace TextureAddress
	{
		constexpr int32 Wrap = 1;
		constexpr int32 Mirror = 2;
		constexpr int32 Clamp = 3;
		constexpr int32 Border = 4;
	}

	struct BlendState
	{
		bool enable = true;
		int32 src = BlendValue::SrcAlpha;
		int32 dst = BlendValue::InvSrcAlpha;
		int32 op = BlendValue::OpAdd;

		constexpr bool operator==(const BlendState&) const = default;
	};

	struct DepthState
	{
		bool depthEnable = false;
		int32 writeMask = 0; // 0 ZERO, 1 ALL

		constexpr bool operator==(const DepthState&) const = default;
	};

	// The public order: the two flags, then the pass operation, then the comparison.
	struct StencilState
	{
		bool enable = false;
		bool use2D = false; // read by the sprite batch; not part of the GPU state object
		int32 passOp = StencilOp::Keep;
		int32 func = Comparison::Always;

		constexpr bool operator==(const StencilState&) const = default;
	};

	struct SamplerState
	{
		uint32 maxAnisotropy = 0;
		int32 addressMode = TextureAddress::Wrap;
		int32 filter = TextureFilter::MinMagMipLinear;

		constexpr bool operator==(const SamplerState&) const = default;
	};
}
