// HSV: the conversions from and to Color.
#include "engine/base/HSV.hpp"
#include <algorithm>
#include <cmath>
#include <utility>

namespace orx
{
	namespace
	{
		double Clamp01(const double x)
		{
			return std::clamp(x, 0.0, 1.0);
		}

		// trunc(x + 0.5) as a byte; a channel outside 0..255 (or NaN) is held at the nearer end.
		uint8 ToByte(const double x)
		{
			const double rounded = x + 0.5;
			if (!(rounded >= 0.0))
			{
				return 0;
			}
			return rounded >= 255.0 ? 255 : static_cast<uint8>(rounded);
		}
	}

	HSV::HSV(const Color& color)
	{
		double r = color.r / 255.0;
		double g = color.g / 255.0;
		double b = color.b / 255.0;
		double k = 0.0;
		if (b > g)
		{
			std::swap(g, b);
			k = -360.0;
		}
		if (g > r)
		{
			std::swap(r, g);
			k = -120.0 - k;
		}
		const double chroma = r - std::min(g, b);
		h = std::fabs((g - b) * 60.0 / (chroma + 1e-20) + k);
		s = chroma / (r + 1e-20);
		v = r;
	}

	HSV HSV::operator+(const HSV& other) const
	{
		return { h + other.h, Clamp01(s + other.s), Clamp01(v + other.v) };
	}

	HSV HSV::operator-(const HSV& other) const
	{
		return { h - other.h, Clamp01(s - other.s), Clamp01(v - other.v) };
	}

	Color HSV::toColor(const uint8 alpha) const
	{
		double h6 = (h / 360.0 - std::floor(h / 360.0)) * 6.0;
		if (!(h6 >= 0.0 && h6 < 6.0))
		{
			// A hue too large to keep a fraction, or not a number.
			h6 = 0.0;
		}
		const int i = static_cast<int>(h6);
		const double f = h6 - i;
		const uint8 V = ToByte(v * 255.0);
		const uint8 P = ToByte((1.0 - s) * v * 255.0);
		const uint8 Q = ToByte((1.0 - s * f) * v * 255.0);
		const uint8 T = ToByte((1.0 - (1.0 - f) * s) * v * 255.0);
		switch (i)
		{
		case 0:
			return Color(V, T, P, alpha);
		case 1:
			return Color(Q, V, P, alpha);
		case 2:
			return Color(P, V, T, alpha);
		case 3:
			return Color(P, Q, V, alpha);
		case 4:
			return Color(T, P, V, alpha);
		default:
			return Color(V, P, Q, alpha);
		}
	}
}
