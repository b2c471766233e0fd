// WebP through libwebp: decoding straight into the Image after the sides were checked, encoding
// lossless at quality 100 and lossy below, with the method chosen by a mode.
#include <algorithm>
#include <webp/decode.h>
#include <webp/encode.h>
#include "engine/image/ImageFileOutput.hpp"
#include "engine/image/LibraryCodecs.hpp"

namespace orx
{
	Image decodeWebPFromMemory(const std::span<const uint8> bytes)
	{
		WebPDecoderConfig config;
		if (!WebPInitDecoderConfig(&config) || bytes.empty())
		{
			return Image();
		}
		// This parses only the headers and fills config.input, which gives the sides before any
		// pixel is decoded.
		if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK)
		{
			return Image();
		}
		const int width = config.input.width;
		const int height = config.input.height;
		// Checked before decoding, so an oversized file never makes the library allocate its pixels.
		if (width <= 0 || height <= 0 || static_cast<uint32>(width) > ImageMaxSide
			|| static_cast<uint32>(height) > ImageMaxSide)
		{
			return Image();
		}
		Image image(static_cast<uint32>(width), static_cast<uint32>(height));
		config.options.use_threads = 1;
		config.output.colorspace = MODE_RGBA;
		// The decoder writes straight into the Image's pixels and does not own them, so
		// WebPFreeDecBuffer leaves them alone. The Image must keep its buffer until WebPDecode
		// returns.
		config.output.is_external_memory = 1;
		config.output.u.RGBA.rgba = reinterpret_cast<uint8_t*>(image.data());
		config.output.u.RGBA.stride = static_cast<int>(image.stride());
		config.output.u.RGBA.size = image.sizeBytes();
		const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
		const bool ok = status == VP8_STATUS_OK && config.output.width == width && config.output.height == height;
		WebPFreeDecBuffer(&config.output);
		if (!ok)
		{
			return Image();
		}
		return image;
	}

	Image decodeWebP(BinaryReader& reader)
	{
		// Taken before readAll moves the position; a read that returns fewer bytes than remained
		// is refused instead of decoded.
		const int64 size = reader.size() - reader.getPos();
		const std::vector<uint8> bytes = reader.readAll();
		if (static_cast<int64>(bytes.size()) != size)
		{
			return Image();
		}
		return decodeWebPFromMemory(bytes);
	}

	bool saveWebP(const Image& image, const FilePath& path, double quality, const int32 methodMode)
	{
		if (!image)
		{
			return false;
		}
		// Values above 100 also end up lossless, since the test below compares with exactly 100;
		// 99.9 is still lossy.
		quality = std::clamp(quality, 0.0, 100.0);
		WebPPicture picture;
		WebPConfig config;
		// The 75 lasts only on the lossless path, where libwebp takes quality as compression
		// effort and not as loss. The lossy path loads the preset again with the caller's value.
		if (!WebPPictureInit(&picture) || !WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 75.0f))
		{
			return false;
		}
		picture.width = static_cast<int>(image.width());
		picture.height = static_cast<int>(image.height());

		// Kept alive until the encode is done: the lossless picture points into it.
		Image argb;
		if (quality == 100.0)
		{
			// BGRA bytes read as little-endian words are the ARGB values libwebp wants.
			argb = image.swappedRB();
			picture.use_argb = 1;
			// A pixel of r 0x11, g 0x22, b 0x33, a 0xFF becomes the word 0xFF112233. The picture
			// only borrows this memory, so WebPPictureFree does not release it.
			picture.argb = reinterpret_cast<uint32_t*>(argb.data());
			// Counted in pixels, unlike the byte stride passed to the RGBA import below.
			picture.argb_stride = static_cast<int>(image.width());
			config.lossless = 1;
			config.thread_level = 1;
		}
		else
		{
			// The import allocates planes inside the picture, so every exit from here on has to
			// free it.
			if (!WebPPictureImportRGBA(&picture, reinterpret_cast<const uint8_t*>(image.data()),
				static_cast<int>(image.stride())))
			{
				WebPPictureFree(&picture);
				return false;
			}
			// The preset overwrites the whole config; the thread level, method and passes must be
			// set after it.
			if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, static_cast<float>(quality)))
			{
				WebPPictureFree(&picture);
				return false;
			}
			config.thread_level = 1;
			// Modes other than 0, 2 and 3 keep the preset's method. Method 0 is the fastest and 6
			// the slowest; the lossless path ignores the mode.
			if (methodMode == 0)
			{
				config.method = 0;
			}
			else if (methodMode == 2)
			{
				config.method = 6;
			}
			else if (methodMode == 3)
			{
				config.method = 6;
				config.pass = 10;
			}
		}
		if (!WebPValidateConfig(&config))
		{
			WebPPictureFree(&picture);
			return false;
		}
		WebPMemoryWriter writer;
		WebPMemoryWriterInit(&writer);
		WebPAuxStats stats;
		picture.writer = WebPMemoryWrite;
		picture.custom_ptr = &writer;
		picture.stats = &stats;
		const bool encoded = WebPEncode(&config, &picture) != 0;
		WebPPictureFree(&picture);
		// The file is touched only after a successful, non-empty encode. The writer owns the
		// bytes, so it is cleared after they are written out.
		const bool ok = encoded && writer.size > 0 && WriteImageFile(path, writer.mem, writer.size);
		WebPMemoryWriterClear(&writer);
		return ok;
	}
}
