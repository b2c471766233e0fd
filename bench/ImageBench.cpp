// Reading a 4096 x 4096 picture through Image::load in each of the engine's own formats (BMP, TGA,
// PPM, DDS uncompressed, DXT1, DXT5) against reading the same file's bytes from disk; prints each time
// (the best of a few runs) and the ratio of decoding to plain reading.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>
#include "engine/api/Image.hpp"
#include "engine/image/ImageFormats.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace
{
	constexpr uint32_t Side = 4096;
	constexpr int Runs = 3;

	// Red ramps with x / 16 plus the top three bits of the random sequence (0 to 7), so
	// neighbouring pixels differ and blocks are not flat; sums past 255 wrap in the cast. Green
	// and blue are plain ramps, and alpha falls from 255 at the left edge to 128 at the right
	// (4095 / 32 = 127).
	orx::Image Picture()
	{
		orx::Image image(Side, Side);
		// A fixed seed gives the same pixels in every run, so times from different runs are for
		// the same data.
		uint32_t seed = 11;
		for (uint32_t y = 0; y < Side; ++y)
		{
			for (uint32_t x = 0; x < Side; ++x)
			{
				seed = seed * 1664525u + 1013904223u;
				image.data()[size_t(y) * Side + x] = orx::Color(static_cast<uint8_t>(x / 16 + (seed >> 29)),
					static_cast<uint8_t>(y / 16), static_cast<uint8_t>((x + y) / 32), static_cast<uint8_t>(255 - x / 32));
			}
		}
		return image;
	}

	// Keeps the shortest of Runs calls, since other load on the machine can only add time. The
	// first call that returns false ends the measurement with -1, a value no real duration can
	// have, which is how main tells failure from a time.
	double BestSeconds(const std::function<bool()>& work)
	{
		double best = 1e30;
		for (int i = 0; i < Runs; ++i)
		{
			const auto start = std::chrono::steady_clock::now();
			if (!work())
			{
				return -1.0;
			}
			best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
		}
		return best;
	}

	// The plain-reading side of the ratio. Allocating and zeroing the buffer falls inside the
	// timed call along with the read. A file that cannot be opened or a short read gives false.
	bool ReadBytes(const std::string& path)
	{
		FILE* f = std::fopen(path.c_str(), "rb");
		if (!f)
		{
			return false;
		}
		std::fseek(f, 0, SEEK_END);
		std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(f)));
		std::fseek(f, 0, SEEK_SET);
		const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
		std::fclose(f);
		return got == bytes.size();
	}
}

int main()
{
	// The process id in the name keeps two benchmarks running at once from overwriting or deleting
	// each other's files.
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("orvex-imagebench-" + std::to_string(::getpid()));
	std::filesystem::create_directories(dir);
	const orx::Image picture = Picture();

	struct Format
	{
		const char* name;
		const char* file;
		std::function<bool(const orx::Image&, const orx::FilePath&)> save;
	};
	// Each entry has its own file name, and the extension matches the encoder that writes it. The
	// last argument of ddsIO::save picks the DDS variant: 0, 1 and 3 for the three rows here.
	const Format formats[] = {
		{ "BMP 24-bit", "p.bmp", [](const orx::Image& i, const orx::FilePath& p) { return orx::encodeBMP(i, p); } },
		{ "TGA 32-bit", "p.tga", [](const orx::Image& i, const orx::FilePath& p) { return orx::encodeTGA(i, p); } },
		{ "PPM ASCII", "p.ppm", [](const orx::Image& i, const orx::FilePath& p) { return orx::encodePPM(i, p); } },
		{ "DDS RGBA", "p.dds", [](const orx::Image& i, const orx::FilePath& p) { return orx::ddsIO::save(i, p, 0); } },
		{ "DDS DXT1", "d1.dds", [](const orx::Image& i, const orx::FilePath& p) { return orx::ddsIO::save(i, p, 1); } },
		{ "DDS DXT5", "d5.dds", [](const orx::Image& i, const orx::FilePath& p) { return orx::ddsIO::save(i, p, 3); } },
	};

	std::printf("%u x %u, best of %d runs\n", Side, Side, Runs);
	std::printf("%-12s %12s %12s %12s %8s\n", "format", "file MB", "bytes s", "load s", "ratio");
	int failures = 0;
	for (const Format& format : formats)
	{
		const std::string native = (dir / format.file).string();
		const orx::FilePath path = orx::platform::text::FromUTF8(native);
		// A format that cannot be written or read back is reported and counted, and the remaining
		// formats still run.
		if (!format.save(picture, path))
		{
			std::printf("%-12s (could not write)\n", format.name);
			++failures;
			continue;
		}
		const double bytes = BestSeconds([&] { return ReadBytes(native); });
		const double load = BestSeconds([&] {
			const orx::Image image = orx::Image::load(path);
			// The size check makes a load that yields a picture of other dimensions count as a
			// failure instead of a very fast decode.
			return image.width() == Side && image.height() == Side;
		});
		if (bytes < 0 || load < 0)
		{
			std::printf("%-12s (could not read)\n", format.name);
			++failures;
			continue;
		}
		// MB here is 1048576 bytes, so 4096 x 4096 pixels of 3 bytes come to 48.0 before headers.
		// A ratio of 5.0 means that load takes five times as long as reading the bytes.
		std::printf("%-12s %12.1f %12.4f %12.4f %8.1f\n", format.name,
			std::filesystem::file_size(native) / 1048576.0, bytes, load, load / bytes);
	}
	// With an error code, remove_all does not throw on a file system error, so failed cleanup
	// leaves the exit status to the failure count.
	std::error_code ec;
	std::filesystem::remove_all(dir, ec);
	return failures == 0 ? 0 : 1;
}
