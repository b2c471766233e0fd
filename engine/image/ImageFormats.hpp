// The image file formats: detection, the load and save dispatch, and one reader and writer per format.
// Each format lives in its own file (engine/image/<Format>.cpp); the dispatch in ImageFormats.cpp calls them.
#pragma once
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/base/BinaryReader.hpp"

namespace orx
{
	// The largest side of a BMP, PPM or WebP file and of any scaling.
	inline constexpr uint32 ImageMaxSide = 8192;

	// The most pixels any reader makes one picture of: 2^28, 1 GiB of RGBA.
	inline constexpr uint64 ImageMaxPixels = uint64(1) << 28;

	// True when both sides are at least 1 and their pixels fit ImageMaxPixels.
	inline bool ImageSizeFits(const uint64 width, const uint64 height)
	{
		return width > 0 && height > 0 && width <= ImageMaxPixels && height <= ImageMaxPixels
			&& width * height <= ImageMaxPixels;
	}

	// From the first 16 bytes and, for TGA and PPM, the reader's path; the read position is left at 0.
	ImageFormat detectImageFormat(BinaryReader& reader);

	// From the lower-case extension; anything unknown gives Unknown.
	ImageFormat imageFormatFromExtension(const FilePath& path);

	// The picture of an open file of a known format through that format's reader; path names the file
	// for the readers that open it themselves (the reader is closed for them). Nothing is logged here.
	Image decodeImageFile(BinaryReader& reader, ImageFormat format, const FilePath& path);

	// The writer of the format; Unknown writes BMP. The image is not empty.
	bool saveImage(const Image& image, ImageFormat format, const FilePath& path);

	// Readers give an empty image on failure; writers give true when the file was written.
	namespace ddsIO
	{
		Image load(BinaryReader& reader);

		// Mode 0 uncompressed 32-bit RGBA, 1 DXT1, 2 DXT3, 3 DXT5.
		bool save(const Image& image, const FilePath& path, int32 mode = 0);
	}

	Image decodeBMP(BinaryReader& reader);
	bool encodeBMP(const Image& image, const FilePath& path);

	Image decodeTGA(BinaryReader& reader);
	bool encodeTGA(const Image& image, const FilePath& path);

	Image decodePPM(const FilePath& path);
	bool encodePPM(const Image& image, const FilePath& path);

	// Library-backed codecs.
	Image decodePNG(const FilePath& path);
	bool savePNG(const Image& image, const FilePath& path, int32 filterMask);
	std::vector<uint8> encodePNG(const Image& image, int32 filterMask);

	Image decodeJPEG(BinaryReader& reader);
	bool saveJPEG(const Image& image, const FilePath& path, int32 quality);
	std::vector<uint8> encodeJPEG(const Image& image, int32 quality);

	Image decodeJPEG2000(BinaryReader& reader);
	bool saveJPEG2000(const Image& image, const FilePath& path, double rate);

	Image decodeWebP(BinaryReader& reader);
	bool saveWebP(const Image& image, const FilePath& path, double quality, int32 methodMode);

	// GIF and TIFF through the GDI+ bridge.
	Image decodeByGDIPlus(const FilePath& path);
	bool saveTIFF(const Image& image, const FilePath& path);
	bool saveGIFByGDIPlus(const Image& image, const FilePath& path);

	// useGDIPlus false: the engine's own GIF writer (median-cut palette, LZW).
	bool saveGIF(const Image& image, const FilePath& path, bool useGDIPlus = true);
}
