// A 4096 x 4096 photo-like picture decoded and encoded as PNG and JPEG through Image (load and
// save with the engine's settings) and through libpng and TurboJPEG called directly with the same
// settings; prints each time (the best of a few runs) and the engine's ratio to the library.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <png.h>
#include <string>
#include <turbojpeg.h>
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace
{
	// Paints one picture in memory and times four pairs of jobs on it, each pair being Image
	// against direct library calls, with BestSeconds as the stopwatch and Report as the printer.
	// Order matters in main: the decode runs read the files that the engine's encode runs left
	// behind, and both sides decode that same file. The TurboJPEG handles are made once and serve
	// all the runs, so their setup is not in the times.
	constexpr uint32_t Side = 4096;
	// Best of this many runs; the fast JPEG cases get more, as a loaded machine scatters them widely.
	constexpr int Runs = 3;
	constexpr int JPEGRuns = 15;

	// Smooth waves give the codecs something to predict and the noise keeps them from doing it
	// perfectly. The fixed seed makes the same picture on every run.
	orx::Image PhotoLike()
	{
		orx::Image image(Side, Side);
		uint32_t seed = 7;
		for (uint32_t y = 0; y < Side; ++y)
		{
			for (uint32_t x = 0; x < Side; ++x)
			{
				// Unsigned arithmetic wraps at 32 bits, which this generator relies on. The top
				// four bits give 0 to 15, so the noise is -8 to 7: the first pixel gets seed
				// 1025555898, top bits 3, noise -5.
				seed = seed * 1664525u + 1013904223u;
				const int noise = static_cast<int>(seed >> 28) - 8;
				const double fx = double(x) / Side, fy = double(y) / Side;
				// The clamp is needed because the noise can leave the byte range: 255 + 7 = 262
				// would wrap to 6, a dark speck in a bright area.
				auto v = [&](const double t) { return static_cast<uint8_t>(std::clamp(int(t * 255.0) + noise, 0, 255)); };
				// Indexes by Side, so it counts on rows that follow each other without padding.
				image.data()[size_t(y) * Side + x] = orx::Color(v(0.5 + 0.5 * std::sin(fx * 9.0 + std::cos(fy * 7.0))),
					v(0.5 + 0.4 * std::sin(fy * 13.0 - fx * 3.0)), v(0.3 + 0.6 * fx * fy), 255);
			}
		}
		return image;
	}

	// Takes the fastest run, since other work on the machine can add time but not take it away.
	// The first failed run ends the measurement and gives -1.0 in place of a time.
	double BestSeconds(const std::function<bool()>& work, const int runs = Runs)
	{
		double best = 1e30;
		for (int i = 0; i < runs; ++i)
		{
			const auto start = std::chrono::steady_clock::now();
			if (!work())
			{
				std::printf("  (the work failed)\n");
				return -1.0;
			}
			best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
		}
		return best;
	}

	std::vector<uint8_t> ReadAll(const std::string& path)
	{
		std::vector<uint8_t> bytes;
		if (FILE* f = std::fopen(path.c_str(), "rb"))
		{
			std::fseek(f, 0, SEEK_END);
			bytes.resize(static_cast<size_t>(std::ftell(f)));
			std::fseek(f, 0, SEEK_SET);
			// Trims the buffer to what was really read. A file that cannot be opened gives an
			// empty vector.
			bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
			std::fclose(f);
		}
		return bytes;
	}

	bool LibpngWrite(const orx::Image& image, const std::string& path)
	{
		FILE* f = std::fopen(path.c_str(), "wb");
		if (!f)
		{
			return false;
		}
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		// With no error handlers given, libpng reports an error by jumping back here, so this
		// branch has to free the structs and close the file. The three pointers are set before it
		// and not changed after, so they are still valid then.
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_write_struct(&png, &info);
			std::fclose(f);
			return false;
		}
		png_init_io(png, f);
		png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
			PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		// Lets libpng try every filter type on each row and keep the one it judges best, which
		// costs encoding time.
		png_set_filter(png, 0, PNG_ALL_FILTERS);
		png_write_info(png, info);
		for (uint32_t y = 0; y < image.height(); ++y)
		{
			png_write_row(png, reinterpret_cast<png_const_bytep>(image.data()) + size_t(y) * image.stride());
		}
		png_write_end(png, info);
		png_destroy_write_struct(&png, &info);
		// Closing flushes the last buffered bytes, so a full disk can show up here first.
		return std::fclose(f) == 0;
	}

	bool LibpngRead(const std::string& path, std::vector<uint8_t>& pixels)
	{
		FILE* f = std::fopen(path.c_str(), "rb");
		if (!f)
		{
			return false;
		}
		png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		// Declared before setjmp so that a jump back does not skip over its construction, and its
		// memory is freed on both ways out.
		std::vector<png_bytep> rows;
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_read_struct(&png, &info, nullptr);
			std::fclose(f);
			return false;
		}
		png_init_io(png, f);
		png_read_info(png, info);
		const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
		// Four bytes for each pixel, 67108864 for this picture. No conversion is asked of libpng,
		// so the file must hold at most four channels of 8 bits.
		pixels.resize(size_t(w) * h * 4);
		rows.resize(h);
		for (png_uint_32 y = 0; y < h; ++y)
		{
			rows[y] = pixels.data() + size_t(y) * w * 4;
		}
		png_read_image(png, rows.data());
		png_read_end(png, nullptr);
		png_destroy_read_struct(&png, &info, nullptr);
		std::fclose(f);
		return true;
	}

	bool TurboWrite(tjhandle handle, const orx::Image& image, const std::string& path)
	{
		unsigned char* buffer = nullptr;
		unsigned long size = 0;
		// A null buffer with no flags makes TurboJPEG allocate the output itself, hence the tjFree
		// on both paths. Size and pitch come from Side, so the picture must be Side by Side with
		// packed rows. RGBX makes it skip the alpha byte.
		if (tjCompress2(handle, reinterpret_cast<const unsigned char*>(image.data()), Side, Side * 4, Side, TJPF_RGBX,
			&buffer, &size, TJSAMP_420, 90, 0) != 0)
		{
			tjFree(buffer);
			return false;
		}
		FILE* f = std::fopen(path.c_str(), "wb");
		const bool ok = f && std::fwrite(buffer, 1, size, f) == size;
		tjFree(buffer);
		// The close comes before the test of ok, so the file is closed after a short write too.
		return f && std::fclose(f) == 0 && ok;
	}

	bool TurboRead(tjhandle handle, const std::string& path, std::vector<uint8_t>& pixels)
	{
		const std::vector<uint8_t> bytes = ReadAll(path);
		int w = 0, h = 0, sub = 0, space = 0;
		// The header is read first because the pixel buffer is sized from its width and height.
		if (tjDecompressHeader3(handle, bytes.data(), bytes.size(), &w, &h, &sub, &space) != 0)
		{
			return false;
		}
		pixels.resize(size_t(w) * h * 4);
		return tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data(), w, w * 4, h, TJPF_RGBA, 0) == 0;
	}

	void Report(const char* what, const double engine, const double library)
	{
		// 110 ms against 100 ms prints as ratio 1.100 and overhead +10.0 %.
		std::printf("%-12s Image %8.1f ms   library %8.1f ms   ratio %.3f (overhead %+.1f %%)\n", what,
			engine * 1000.0, library * 1000.0, engine / library, (engine / library - 1.0) * 100.0);
	}
}

int main()
{
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvex-codec-bench";
	std::filesystem::create_directories(dir);
	const std::string png = (dir / "engine.png").string(), pngDirect = (dir / "direct.png").string();
	const std::string jpg = (dir / "engine.jpg").string(), jpgDirect = (dir / "direct.jpg").string();
	const orx::Image image = PhotoLike();
	tjhandle compressor = tjInitCompress(), decompressor = tjInitDecompress();

	std::printf("%u x %u photo-like picture, best of %d runs (JPEG %d)\n", Side, Side, Runs, JPEGRuns);
	const double pngSave = BestSeconds([&] { return image.save(orx::platform::text::FromUTF8(png)); });
	const double pngWrite = BestSeconds([&] { return LibpngWrite(image, pngDirect); });
	Report("PNG encode", pngSave, pngWrite);
	// The loaded Image is a temporary that dies inside the lambda, so freeing it is part of the
	// time, as it is for the fresh vector on the library's side.
	const double pngLoad = BestSeconds([&] { return static_cast<bool>(orx::Image::load(orx::platform::text::FromUTF8(png))); });
	// The direct calls get a fresh buffer each time, as Image::load makes a fresh Image.
	const double pngRead = BestSeconds([&] { std::vector<uint8_t> fresh; return LibpngRead(png, fresh); });
	Report("PNG decode", pngLoad, pngRead);

	const double jpgSave = BestSeconds([&] { return image.save(orx::platform::text::FromUTF8(jpg)); }, JPEGRuns);
	const double jpgWrite = BestSeconds([&] { return TurboWrite(compressor, image, jpgDirect); }, JPEGRuns);
	Report("JPEG encode", jpgSave, jpgWrite);
	const double jpgLoad = BestSeconds([&] { return static_cast<bool>(orx::Image::load(orx::platform::text::FromUTF8(jpg))); }, JPEGRuns);
	const double jpgRead = BestSeconds([&] { std::vector<uint8_t> fresh; return TurboRead(decompressor, jpg, fresh); }, JPEGRuns);
	Report("JPEG decode", jpgLoad, jpgRead);

	// The target is printed for the reader to compare; the exit code does not depend on it.
	std::printf("target: overhead within 10 %% of the library\n");
	tjDestroy(compressor);
	tjDestroy(decompressor);
	std::filesystem::remove_all(dir);
	return 0;
}
