// PNG through libpng: reading with palette, transparency, grey and 16-bit expanded to 8-bit RGBA,
// writing 8-bit RGBA to memory and files. libpng's errors come back through a longjmp, so damaged
// files give an empty Image instead of an abort.
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include "engine/base/FileSystem.hpp"
#include "engine/image/ImageFileOutput.hpp"
#include "engine/image/LibraryCodecs.hpp"

namespace orx
{
	namespace
	{
		struct MemoryInput
		{
			const uint8* data;
			size_t size;
			size_t position;
		};

		[[noreturn]] void OnPNGError(png_structp png, png_const_charp)
		{
			png_longjmp(png, 1);
		}

		void OnPNGWarning(png_structp, png_const_charp) {}

		void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
		{
			auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
			if (count > input->size - input->position)
			{
				png_error(png, "unexpected end of data");
			}
			std::memcpy(out, input->data + input->position, count);
			input->position += count;
		}

		// The file read in blocks, so libpng's many small reads cost no system call each.
		struct FileInput
		{
			BinaryReader* reader;
			std::vector<uint8> buffer;
			size_t position = 0;
			size_t end = 0;
		};

		void ReadFromFile(png_structp png, png_bytep out, png_size_t count)
		{
			auto* input = static_cast<FileInput*>(png_get_io_ptr(png));
			while (count > 0)
			{
				if (input->position == input->end)
				{
					const int64 got = input->reader->read(input->buffer.data(), static_cast<int64>(input->buffer.size()));
					if (got <= 0)
					{
						png_error(png, "unexpected end of file");
					}
					input->position = 0;
					input->end = static_cast<size_t>(got);
				}
				const size_t n = std::min(count, input->end - input->position);
				std::memcpy(out, input->buffer.data() + input->position, n);
				input->position += n;
				out += n;
				count -= n;
			}
		}

		void pngWriteCallback(png_structp png, png_bytep data, png_size_t length)
		{
			auto* out = static_cast<std::vector<uint8>*>(png_get_io_ptr(png));
			out->insert(out->end(), data, data + length);
		}

		// True when every chunk up to IEND lies inside the data. libpng takes the memory for an
		// ancillary chunk before it reads it, so a length reaching past the end of a small file
		// would cost up to 2 GB before the read fails. readAt(position, 8 bytes) reads a header.
		template <class ReadAt>
		bool ChunksFitInside(const uint64 size, ReadAt readAt)
		{
			uint64 position = 8;
			while (position + 8 <= size)
			{
				uint8 header[8];
				if (!readAt(position, header))
				{
					return false;
				}
				const uint64 length = png_get_uint_32(header);
				if (length + 4 > size - position - 8)
				{
					return false;
				}
				if (std::memcmp(header + 4, "IEND", 4) == 0)
				{
					return true;
				}
				position += 12 + length;
			}
			return true;
		}

		// Row pointers into the image; kept outside the setjmp frame so nothing leaks on an error.
		std::vector<png_bytep> RowPointers(Image& image)
		{
			std::vector<png_bytep> rows(image.height());
			for (uint32 y = 0; y < image.height(); ++y)
			{
				rows[y] = reinterpret_cast<png_bytep>(image.data()) + static_cast<size_t>(y) * image.stride();
			}
			return rows;
		}

		// Deflate expands its input at most 1032 times, so rows that could not come out of the
		// file's bytes are refused before their memory is taken.
		constexpr uint64 DeflateMaxRatio = 1032;

		bool DecodeInto(png_structp png, png_infop info, void* input, png_rw_ptr read, const uint64 sourceSize,
			Image& image, std::vector<png_bytep>& rows)
		{
			if (setjmp(png_jmpbuf(png)))
			{
				return false;
			}
			png_set_read_fn(png, input, read);
			png_set_sig_bytes(png, 8);
			// libpng refuses longer sides before any pixel memory is taken.
			png_set_user_limits(png, static_cast<png_uint_32>(ImageMaxPixels), static_cast<png_uint_32>(ImageMaxPixels));
			png_read_info(png, info);

			png_uint_32 width = 0, height = 0;
			int bitDepth = 0, colorType = 0;
			png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
			if (!ImageSizeFits(width, height))
			{
				return false;
			}
			const uint64 filteredBytes = static_cast<uint64>(height)
				* (1 + (static_cast<uint64>(width) * png_get_channels(png, info) * bitDepth + 7) / 8);
			if (filteredBytes > sourceSize * DeflateMaxRatio)
			{
				return false;
			}

			if (colorType == PNG_COLOR_TYPE_PALETTE)
			{
				png_set_palette_to_rgb(png);
			}
			if (png_get_valid(png, info, PNG_INFO_tRNS))
			{
				png_set_tRNS_to_alpha(png);
			}
			if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
			{
				png_set_expand_gray_1_2_4_to_8(png);
			}
			if (bitDepth == 16)
			{
				png_set_scale_16(png);
			}
			if (bitDepth < 8)
			{
				png_set_packing(png);
			}
			if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
			{
				png_set_gray_to_rgb(png);
			}
			png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
			double fileGamma = 0.0;
			if (png_get_gAMA(png, info, &fileGamma))
			{
				png_set_gamma(png, 2.2, fileGamma);
			}
			// Without this png_read_image would hand back the passes of an interlaced file unmerged.
			png_set_interlace_handling(png);
			png_read_update_info(png, info);

			png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
			if (png_get_channels(png, info) != 4 || bitDepth != 8 || !ImageSizeFits(width, height))
			{
				return false;
			}
			image.resize(width, height);
			rows = RowPointers(image);
			png_read_image(png, rows.data());
			png_read_end(png, nullptr);
			return true;
		}

		bool EncodeInto(png_structp png, png_infop info, const Image& image, const int32 filterMask,
			std::vector<uint8>& out)
		{
			if (setjmp(png_jmpbuf(png)))
			{
				return false;
			}
			png_set_write_fn(png, &out, pngWriteCallback, nullptr);
			png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGB_ALPHA,
				PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
			png_set_filter(png, PNG_FILTER_TYPE_BASE, filterMask);
			png_write_info(png, info);
			const auto* pixels = reinterpret_cast<const uint8*>(image.data());
			for (uint32 y = 0; y < image.height(); ++y)
			{
				png_write_row(png, pixels + static_cast<size_t>(y) * image.stride());
			}
			png_write_end(png, info);
			return true;
		}
	}

	namespace
	{
		// The signature has been read already; the rest comes through read.
		Image Decode(void* input, const png_rw_ptr read, const uint64 sourceSize)
		{
			png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPNGError, OnPNGWarning);
			if (!png)
			{
				return Image();
			}
			png_infop info = png_create_info_struct(png);
			if (!info)
			{
				png_destroy_read_struct(&png, nullptr, nullptr);
				return Image();
			}
			Image image;
			std::vector<png_bytep> rows;
			const bool decoded = DecodeInto(png, info, input, read, sourceSize, image, rows);
			png_destroy_read_struct(&png, &info, nullptr);
			if (!decoded)
			{
				return Image();
			}
			return image;
		}
	}

	Image decodePNGFromMemory(const std::span<const uint8> bytes)
	{
		if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
		{
			return Image();
		}
		if (!ChunksFitInside(bytes.size(), [&bytes](const uint64 position, uint8* header)
			{
				std::memcpy(header, bytes.data() + position, 8);
				return true;
			}))
		{
			return Image();
		}
		MemoryInput input{ bytes.data(), bytes.size(), 8 };
		return Decode(&input, ReadFromMemory, bytes.size());
	}

	Image decodePNG(const FilePath& path)
	{
		BinaryReader reader(path);
		uint8 signature[8] = {};
		if (!reader.isOpened() || reader.read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
		{
			return Image();
		}
		const uint64 size = static_cast<uint64>(std::max<int64>(reader.size(), 0));
		if (!ChunksFitInside(size, [&reader](const uint64 position, uint8* header)
			{
				return reader.setPos(static_cast<int64>(position)) == static_cast<int64>(position) && reader.read(header, 8) == 8;
			}) || reader.setPos(8) != 8)
		{
			return Image();
		}
		FileInput input{ &reader, std::vector<uint8>(size_t(1) << 16) };
		return Decode(&input, ReadFromFile, size);
	}

	std::vector<uint8> encodePNG(const Image& image, const int32 filterMask)
	{
		if (!image)
		{
			return {};
		}
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPNGError, OnPNGWarning);
		if (!png)
		{
			return {};
		}
		png_infop info = png_create_info_struct(png);
		if (!info)
		{
			png_destroy_write_struct(&png, nullptr);
			return {};
		}
		std::vector<uint8> out;
		out.reserve(image.sizeBytes() / 2 + 1024);
		const bool encoded = EncodeInto(png, info, image, filterMask, out);
		png_destroy_write_struct(&png, &info);
		if (!encoded)
		{
			return {};
		}
		return out;
	}

	bool savePNG(const Image& image, const FilePath& path, const int32 filterMask)
	{
		FileSystem::CreateParentDirectories(path);
		const std::vector<uint8> bytes = encodePNG(image, filterMask);
		if (bytes.empty())
		{
			return false;
		}
		return WriteImageFile(path, bytes.data(), bytes.size());
	}
}
