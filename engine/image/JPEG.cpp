// JPEG through TurboJPEG: two process-wide handles made on first use; decoding into RGBA with
// opaque alpha, encoding 4:2:0 at a clamped quality. Every TurboJPEG result is checked.
#include <algorithm>
#include <turbojpeg.h>
#include "engine/image/ImageFileOutput.hpp"
#include "engine/image/LibraryCodecs.hpp"

namespace orx
{
	namespace
	{
		// Owns one TurboJPEG handle for the life of the process.
		struct JPEGHandle
		{
			tjhandle handle = nullptr;

			explicit JPEGHandle(tjhandle h) : handle(h) {}

			~JPEGHandle()
			{
				if (handle)
				{
					tjDestroy(handle);
				}
			}
		};

		tjhandle jpegDecompressor()
		{
			static JPEGHandle decompressor(tjInitDecompress());
			return decompressor.handle;
		}

		tjhandle jpegCompressor()
		{
			static JPEGHandle compressor(tjInitCompress());
			return compressor.handle;
		}

		// A Huffman-coded scan spends at least one bit on every 8 x 8 block of a component it codes,
		// and every component covers at least a quarter of each side: larger sides could not come out
		// of the file's bytes. Arithmetic coding has no such floor, so only the pixel budget holds it.
		bool SidesFitTheData(const std::span<const uint8> bytes, const uint64 width, const uint64 height)
		{
			size_t position = 2;
			while (position + 4 <= bytes.size())
			{
				if (bytes[position] != 0xFF)
				{
					return true;
				}
				while (position < bytes.size() && bytes[position] == 0xFF)
				{
					++position;
				}
				if (position + 3 > bytes.size())
				{
					return true;
				}
				const uint8 marker = bytes[position++];
				const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
				if (frame)
				{
					const bool arithmetic = marker >= 0xC9;
					const uint64 blocks = ((width + 31) / 32) * ((height + 31) / 32);
					return arithmetic || blocks <= uint64(bytes.size()) * 8;
				}
				if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
				{
					continue;
				}
				position += (size_t(bytes[position]) << 8) | bytes[position + 1];
			}
			return true;
		}
	}

	Image decodeJPEGFromMemory(const std::span<const uint8> bytes)
	{
		tjhandle handle = jpegDecompressor();
		if (!handle || bytes.empty() || bytes.size() > 0xFFFFFFFFu)
		{
			return Image();
		}
		int width = 0, height = 0, subsampling = 0, colorspace = 0;
		if (tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()),
			&width, &height, &subsampling, &colorspace) != 0)
		{
			return Image();
		}
		if (width <= 0 || height <= 0 || !ImageSizeFits(uint64(width), uint64(height))
			|| !SidesFitTheData(bytes, uint64(width), uint64(height)))
		{
			return Image();
		}
		Image image(static_cast<uint32>(width), static_cast<uint32>(height));
		// A warning (a truncated or corrupt scan) fails too: the rest of such an image would be made up.
		// RGBA output has TurboJPEG write 255 into every alpha byte itself.
		if (tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()),
			reinterpret_cast<unsigned char*>(image.data()), width, static_cast<int>(image.stride()), height,
			TJPF_RGBA, 0) != 0)
		{
			return Image();
		}
		return image;
	}

	Image decodeJPEG(BinaryReader& reader)
	{
		const std::vector<uint8> bytes = reader.readAll();
		return decodeJPEGFromMemory(bytes);
	}

	std::vector<uint8> encodeJPEG(const Image& image, int32 quality)
	{
		tjhandle handle = jpegCompressor();
		if (!handle || !image)
		{
			return {};
		}
		quality = std::clamp(quality, 0, 100);
		const int width = static_cast<int>(image.width());
		const int height = static_cast<int>(image.height());
		// TurboJPEG sizes its own buffer by tjBufSize, without clearing it first.
		unsigned char* buffer = nullptr;
		unsigned long size = 0;
		const int result = tjCompress2(handle, reinterpret_cast<const unsigned char*>(image.data()), width,
			static_cast<int>(image.stride()), height, TJPF_RGBX, &buffer, &size, TJSAMP_420, quality, 0);
		std::vector<uint8> out;
		if (result == 0 && buffer && size > 0)
		{
			out.assign(buffer, buffer + size);
		}
		tjFree(buffer);
		return out;
	}

	bool saveJPEG(const Image& image, const FilePath& path, const int32 quality)
	{
		const std::vector<uint8> bytes = encodeJPEG(image, quality);
		if (bytes.empty())
		{
			return false;
		}
		return WriteImageFile(path, bytes.data(), bytes.size());
	}
}
