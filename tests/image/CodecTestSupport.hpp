// Helpers of the codec tests: pictures made in memory, fixtures made by ImageMagick and the
// libraries' own tools, and pixel comparisons.
#pragma once
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "base/TempDir.hpp"
#include "engine/api/Image.hpp"

namespace orx::test
{
	// Runs a fixed command line quietly; true on exit code 0.
	inline bool RunTool(const std::string& command)
	{
		return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
	}

	inline std::string Quote(const std::string& path)
	{
		return "'" + path + "'";
	}

	// Smooth gradients with fine texture and a few hard edges, the same every run.
	inline Image PhotoLike(const uint32 width, const uint32 height, const bool withAlpha = false)
	{
		Image image(width, height);
		uint32 seed = 12345;
		for (uint32 y = 0; y < height; ++y)
		{
			for (uint32 x = 0; x < width; ++x)
			{
				seed = seed * 1664525u + 1013904223u;
				const int noise = static_cast<int>((seed >> 24) % 9) - 4;
				const double fx = double(x) / width, fy = double(y) / height;
				auto channel = [&](double v) {
					return static_cast<uint8>(std::clamp(static_cast<int>(v * 255.0) + noise, 0, 255));
				};
				const bool edge = ((x / 16) + (y / 16)) % 5 == 0;
				Color c(channel(edge ? 0.9 : fx), channel(0.5 + 0.4 * std::sin(fx * 6.0 + fy * 4.0)),
					channel(edge ? 0.1 : fy), withAlpha ? static_cast<uint8>((x * 255) / std::max(1u, width - 1)) : 255);
				image.data()[size_t(y) * width + x] = c;
			}
		}
		return image;
	}

	// Peak signal-to-noise ratio over r, g and b in dB, 100 when equal; pixels that are fully
	// transparent in a are left out, as encoders may drop their colour.
	inline double PSNR(const Image& a, const Image& b)
	{
		if (a.width() != b.width() || a.height() != b.height() || !a)
		{
			return 0.0;
		}
		double sum = 0.0;
		const size_t n = size_t(a.width()) * a.height();
		for (size_t i = 0; i < n; ++i)
		{
			const Color p = a.data()[i], q = b.data()[i];
			if (p.a == 0)
			{
				continue;
			}
			sum += double(p.r - q.r) * (p.r - q.r) + double(p.g - q.g) * (p.g - q.g) + double(p.b - q.b) * (p.b - q.b);
		}
		if (sum == 0.0)
		{
			return 100.0;
		}
		return 10.0 * std::log10(255.0 * 255.0 * 3.0 * double(n) / sum);
	}

	// The largest difference of any byte; alpha compared too when withAlpha, colour skipped where
	// both pixels are fully transparent.
	inline int MaxDifference(const Image& a, const Image& b, const bool withAlpha = true)
	{
		if (a.width() != b.width() || a.height() != b.height())
		{
			return 1000;
		}
		int worst = 0;
		for (size_t i = 0, n = size_t(a.width()) * a.height(); i < n; ++i)
		{
			const Color p = a.data()[i], q = b.data()[i];
			if (withAlpha)
			{
				worst = std::max(worst, std::abs(p.a - q.a));
				if (p.a == 0 && q.a == 0)
				{
					continue;
				}
			}
			worst = std::max({ worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b) });
		}
		return worst;
	}

	// The pixels as ImageMagick reads the file, through its raw RGBA output; empty when it fails.
	inline Image MagickPixels(const std::string& file)
	{
		const std::string raw = file + ".rgba";
		const std::string size = file + ".size";
		if (!RunTool("convert " + Quote(file + "[0]") + " -depth 8 rgba:" + Quote(raw))
			|| !RunTool("convert " + Quote(file + "[0]") + " -format '%w %h' info:" + Quote(size)))
		{
			return Image();
		}
		uint32 width = 0, height = 0;
		std::ifstream(size) >> width >> height;
		std::ifstream in(raw, std::ios::binary);
		const std::string bytes((std::istreambuf_iterator<char>(in)), {});
		if (bytes.size() != size_t(width) * height * 4)
		{
			return Image();
		}
		Image image(width, height);
		std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(image.data()));
		return image;
	}

	inline std::vector<uint8> ReadFile(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		return std::vector<uint8>((std::istreambuf_iterator<char>(in)), {});
	}

	inline void WriteFile(const std::string& path, const std::vector<uint8>& bytes)
	{
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
			static_cast<std::streamsize>(bytes.size()));
	}
}
