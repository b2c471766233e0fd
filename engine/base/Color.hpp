// Color (8-bit RGBA, r in the low byte when packed) and ColorF (double RGBA in 0..1).
#pragma once
#include "engine/base/Types.hpp"

namespace orx
{
	struct Color
	{
		uint8 r = 0;
		uint8 g = 0;
		uint8 b = 0;
		uint8 a = 255;

		constexpr Color() = default;

		constexpr Color(const uint8 red, const uint8 green, const uint8 blue, const uint8 alpha = 255)
			: r(red), g(green), b(blue), a(alpha) {}

		// 0xAABBGGRR: r is the low byte, a the high byte.
		static constexpr Color FromPacked(const uint32 packed)
		{
			return Color(static_cast<uint8>(packed), static_cast<uint8>(packed >> 8),
				static_cast<uint8>(packed >> 16), static_cast<uint8>(packed >> 24));
		}

		constexpr uint32 packed() const
		{
			return static_cast<uint32>(r) | (static_cast<uint32>(g) << 8)
				| (static_cast<uint32>(b) << 16) | (static_cast<uint32>(a) << 24);
		}

		constexpr bool operator==(const Color&) const = default;
	};

	struct ColorF
	{
		double r = 0.0;
		double g = 0.0;
		double b = 0.0;
		double a = 1.0;

		constexpr ColorF() = default;

		constexpr ColorF(const double red, const double green, const double blue, const double alpha = 1.0)
			: r(red), g(green), b(blue), a(alpha) {}

		constexpr ColorF(const Color& color)
			: r(color.r / 255.0), g(color.g / 255.0), b(color.b / 255.0), a(color.a / 255.0) {}

		constexpr ColorF& operator=(const Color& color)
		{
			return *this = ColorF(color);
		}

		// 1.0 or more gives 255, 0.0 or less (and NaN) gives 0, else trunc(v * 255 + 0.5).
		static constexpr uint8 ToByte(const double v)
		{
			if (v >= 1.0)
			{
				return 255;
			}
			if (!(v > 0.0))
			{
				return 0;
			}
			return static_cast<uint8>(v * 255.0 + 0.5);
		}

		constexpr Color toColor() const
		{
			return Color(ToByte(r), ToByte(g), ToByte(b), ToByte(a));
		}

		constexpr double grayscale() const
		{
			return 0.299 * r + 0.587 * g + 0.114 * b;
		}

		constexpr bool operator==(const ColorF&) const = default;
	};
}
