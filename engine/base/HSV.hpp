// HSV: hue in degrees, saturation and value in 0..1, converted from and to Color.
#pragma once
#include "engine/base/Color.hpp"

namespace orx
{
	struct HSV
	{
		double h = 0.0;
		double s = 0.0;
		double v = 0.0;

		constexpr HSV() = default;

		constexpr HSV(const double hue, const double saturation, const double value)
			: h(hue), s(saturation), v(value) {}

		// The alpha is ignored.
		explicit HSV(const Color& color);

		// Per component; h is neither wrapped nor clamped, s and v are clamped to [0, 1].
		HSV operator+(const HSV& other) const;
		HSV operator-(const HSV& other) const;

		// The hue is taken modulo 360.
		Color toColor(uint8 alpha = 255) const;

		constexpr bool operator==(const HSV&) const = default;
	};
}
