// Small painting helpers for orx::Image: float colours, tileable value noise, discs and rectangles.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "engine/api/Image.hpp"

namespace datagen
{
	// Keeps a picture as float RGBA pixels while it is painted and turns it into 8-bit orx::Image
	// pixels at the end. The free functions compute colours and noise from their arguments alone,
	// so the same inputs give the same picture again. Canvas stores its pixels row by row; discs
	// and rectangles go through blend, which clips and composites, while at and border reach the
	// stored pixels directly. Alpha is not premultiplied, and channels may leave 0..1 until ToByte
	// clamps them.
	struct RGBA
	{
		float r = 0, g = 0, b = 0, a = 1;
	};

	inline RGBA Mix(const RGBA& a, const RGBA& b, float t)
	{
		return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
	}

	// Alpha is left alone, so darkening a pixel does not make it transparent.
	inline RGBA Scale(const RGBA& c, float k)
	{
		return { c.r * k, c.g * k, c.b * k, c.a };
	}

	// Hue 0..1 around the colour wheel at full saturation and value.
	inline RGBA Hue(float h)
	{
		// floor also wraps negatives: -0.25 becomes 0.75.
		h = h - std::floor(h);
		const float x = h * 6.0f;
		// At h = 1/3, x is 2: red is 1 - 1 = 0, green 2 clamped to 1, blue 2 - 2 = 0, which is
		// pure green.
		const float r = std::clamp(std::fabs(x - 3.0f) - 1.0f, 0.0f, 1.0f);
		const float g = std::clamp(2.0f - std::fabs(x - 2.0f), 0.0f, 1.0f);
		const float b = std::clamp(2.0f - std::fabs(x - 4.0f), 0.0f, 1.0f);
		return { r, g, b, 1 };
	}

	inline uint8_t ToByte(float v)
	{
		// Clamped first, since a value past 255 would not fit the byte; 0.5 gives 127.5, rounded
		// to 128.
		return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
	}

	inline orx::Color ToColor(const RGBA& c)
	{
		return orx::Color(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
	}

	// Integer hash to 0..1.
	inline float Hash(int x, int y, int seed)
	{
		// Unsigned arithmetic wraps on overflow, where signed would be undefined; negative
		// coordinates convert safely too.
		uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
		h = (h ^ (h >> 13)) * 1274126177u;
		h ^= h >> 16;
		// 24 bits fit a float exactly, so both 0 and 1 can come out.
		return (h & 0xffffff) / 16777215.0f;
	}

	// Smooth value noise on a lattice of `period` cells, so it tiles every `period` units.
	inline float ValueNoise(float x, float y, int period, int seed)
	{
		const int x0 = static_cast<int>(std::floor(x));
		const int y0 = static_cast<int>(std::floor(y));
		const float fx = x - x0, fy = y - y0;
		// The smoothstep weights have zero slope at 0 and 1, so no creases show along the lattice
		// lines.
		const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
		auto at = [&](int ix, int iy) {
			// % keeps the sign in C++, so period is added: with period 8, -1 maps to 7 and 8 maps
			// to 0.
			return Hash(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
		};
		const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
		const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
		return top + (bottom - top) * sy;
	}

	// Fractal noise 0..1 over an image of `size` pixels that tiles, starting at `cells` lattice cells.
	inline float Fractal(float px, float py, int size, int cells, int octaves, int seed)
	{
		float sum = 0, weight = 0, amplitude = 1;
		for (int o = 0; o < octaves; ++o)
		{
			// The lattice doubles per octave (8, 16, 32...), so a whole number of periods still
			// fits in size.
			const int period = cells << o;
			sum += amplitude * ValueNoise(px * period / size, py * period / size, period, seed + o * 17);
			weight += amplitude;
			amplitude *= 0.5f;
		}
		// Dividing by the summed amplitudes keeps the result in 0..1; octaves must be at least 1,
		// or this is 0/0.
		return sum / weight;
	}

	class Canvas
	{
	public:
		Canvas(int width, int height, const RGBA& fill = { 0, 0, 0, 0 })
			: m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill)
		{
		}

		int width() const { return m_width; }

		int height() const { return m_height; }

		// No bounds check: the caller must keep x and y on the canvas.
		RGBA& at(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

		const RGBA& at(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

		// Source over, with coverage 0..1.
		void blend(int x, int y, const RGBA& c, float coverage)
		{
			if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0)
			{
				return;
			}
			RGBA& d = at(x, y);
			const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
			const float da = d.a * (1 - sa);
			// Half-transparent white over opaque black: sa 0.5, da 0.5, a 1, colour 0.5.
			const float a = sa + da;
			if (a <= 0)
			{
				d = { 0, 0, 0, 0 };
				return;
			}
			d = { (c.r * sa + d.r * da) / a, (c.g * sa + d.g * da) / a, (c.b * sa + d.b * da) / a, a };
		}

		// A disc with a one-pixel soft edge; shade(dx, dy) gives the colour at an offset from the centre.
		template <class Shade>
		void disc(float cx, float cy, float radius, Shade shade)
		{
			const int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
			const int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
			for (int y = y0; y <= y1; ++y)
			{
				for (int x = x0; x <= x1; ++x)
				{
					const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
					// Measured at the pixel's centre: 1 from half a pixel inside the radius, 0.5
					// on it, 0 from half a pixel outside.
					const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
					if (coverage > 0)
					{
						// Offsets are in radii, and slightly exceed 1 in length on the soft edge.
						blend(x, y, shade(dx / radius, dy / radius), coverage);
					}
				}
			}
		}

		void disc(float cx, float cy, float radius, const RGBA& c)
		{
			disc(cx, cy, radius, [&](float, float) { return c; });
		}

		// Calls shade(pixel, distance) for every pixel less than `depth` pixels from the edge.
		template <class Shade>
		void border(int depth, Shade shade)
		{
			for (int y = 0; y < m_height; ++y)
			{
				for (int x = 0; x < m_width; ++x)
				{
					const int distance = std::min({ x, y, m_width - 1 - x, m_height - 1 - y });
					if (distance < depth)
					{
						shade(at(x, y), distance);
					}
				}
			}
		}

		void fillRect(int x0, int y0, int w, int h, const RGBA& c)
		{
			for (int y = y0; y < y0 + h; ++y)
			{
				for (int x = x0; x < x0 + w; ++x)
				{
					blend(x, y, c, 1);
				}
			}
		}

		orx::Image toImage() const
		{
			orx::Image image(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height));
			for (size_t i = 0; i < m_pixels.size(); ++i)
			{
				image.data()[i] = ToColor(m_pixels[i]);
			}
			return image;
		}

	private:
		int m_width;
		int m_height;
		std::vector<RGBA> m_pixels;
	};
}
