// Format detection and the dispatch of Image::load and saveImage to the readers and writers.
#include "engine/image/ImageFormats.hpp"
#include <array>
#include <cstring>
#include "engine/api/Log.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/image/ImageBytes.hpp"

namespace orx
{
	// Chooses the reader or writer for an image file. Loading goes by content: Image::load opens
	// the file, the leading bytes select a format, and decodeImageFile hands over to the matching
	// decoder. Saving goes by the format given, which Image::save takes from the extension when it
	// is Unknown. Detection consumes bytes from the shared reader, so it has to rewind before a
	// decoder uses it.
	ImageFormat detectImageFormat(BinaryReader& reader)
	{
		std::array<uint8, 16> b{};
		const int64 got = reader.read(b.data(), static_cast<int64>(b.size()));
		reader.setPos(0);
		// The tests below look at up to 16 bytes, so a shorter file is reported as Unknown
		// whatever its extension.
		if (got < 16)
		{
			return ImageFormat::Unknown;
		}
		// Offset plus length must stay within the 16 bytes of b, as nothing checks it here.
		const auto is = [&b](const size_t offset, const std::initializer_list<uint8> bytes) {
			return std::memcmp(b.data() + offset, std::data(bytes), bytes.size()) == 0;
		};

		if (is(0, { 'D', 'D', 'S', ' ' }))
		{
			return ImageFormat::DDS;
		}
		if (is(0, { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A }))
		{
			return ImageFormat::PNG;
		}
		if (b[0] == 0xFF && 0xC0 <= b[1] && b[1] <= 0xFE)
		{
			return ImageFormat::JPEG;
		}
		if (is(0, { 0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A }))
		{
			return ImageFormat::JPEG2000;
		}
		if (is(0, { 'B', 'M' }))
		{
			return ImageFormat::BMP;
		}
		// Bytes 4 to 7 hold the file's length and are skipped. Comparing only three letters at 12
		// accepts each WebP variant, whose fourth letter differs.
		if (is(0, { 'R', 'I', 'F', 'F' }) && is(8, { 'W', 'E', 'B', 'P' }) && is(12, { 'V', 'P', '8' }))
		{
			return ImageFormat::WebP;
		}
		if (is(0, { 'G', 'I', 'F' }))
		{
			return ImageFormat::GIF;
		}
		if (is(0, { 0x49, 0x49, 0x2A, 0x00 }) || is(0, { 0x4D, 0x4D, 0x00, 0x2A }))
		{
			return ImageFormat::TIFF;
		}
		// The extension counts only when no signature matched, so a PNG named .tga is still read
		// as PNG. TGA has no signature at its start, which leaves the name as the only hint.
		const String extension = FileSystem::Extension(reader.path());
		if (extension == u"tga")
		{
			return ImageFormat::TGA;
		}
		if (extension == u"ppm" && b[0] == 'P' && b[1] == '3')
		{
			return ImageFormat::PPM;
		}
		return ImageFormat::Unknown;
	}

	ImageFormat imageFormatFromExtension(const FilePath& path)
	{
		const String extension = FileSystem::Extension(path);
		struct Entry
		{
			std::u16string_view extension;
			ImageFormat format;
		};
		static constexpr Entry table[] = {
			{ u"dds", ImageFormat::DDS }, { u"png", ImageFormat::PNG }, { u"jpg", ImageFormat::JPEG },
			{ u"jpeg", ImageFormat::JPEG }, { u"jp2", ImageFormat::JPEG2000 }, { u"bmp", ImageFormat::BMP },
			{ u"webp", ImageFormat::WebP }, { u"gif", ImageFormat::GIF }, { u"tif", ImageFormat::TIFF },
			{ u"tiff", ImageFormat::TIFF }, { u"tga", ImageFormat::TGA }, { u"ppm", ImageFormat::PPM },
		};
		for (const Entry& entry : table)
		{
			// An exact comparison of the whole extension; one that is not in the table ends as
			// Unknown.
			if (extension == entry.extension)
			{
				return entry.format;
			}
		}
		return ImageFormat::Unknown;
	}

	bool saveImage(const Image& image, const ImageFormat format, const FilePath& path)
	{
		switch (format)
		{
		case ImageFormat::DDS:
			return ddsIO::save(image, path, 0);
		case ImageFormat::PNG:
			return savePNG(image, path, 248);
		case ImageFormat::JPEG:
			return saveJPEG(image, path, 90);
		case ImageFormat::JPEG2000:
			return saveJPEG2000(image, path, 10.0);
		case ImageFormat::WebP:
			return saveWebP(image, path, 95.0, 1);
		case ImageFormat::GIF:
			return saveGIF(image, path, true);
		case ImageFormat::TIFF:
			return saveTIFF(image, path);
		case ImageFormat::TGA:
			return encodeTGA(image, path);
		case ImageFormat::PPM:
			return encodePPM(image, path);
		// Unknown shares the BMP branch, so an unrecognised extension still produces a file, with
		// BMP content under the given name.
		case ImageFormat::BMP:
		case ImageFormat::Unknown:
		default:
			return encodeBMP(image, path);
		}
	}

	Image decodeImageFile(BinaryReader& reader, const ImageFormat format, const FilePath& path)
	{
		switch (format)
		{
		case ImageFormat::DDS:
			return ddsIO::load(reader);
		case ImageFormat::JPEG:
			return decodeJPEG(reader);
		case ImageFormat::JPEG2000:
			return decodeJPEG2000(reader);
		case ImageFormat::WebP:
			return decodeWebP(reader);
		case ImageFormat::BMP:
			return decodeBMP(reader);
		case ImageFormat::TGA:
			return decodeTGA(reader);
		case ImageFormat::PNG:
			// This decoder takes the path instead of the reader, so the open handle is released
			// first; the same holds for GIF, TIFF and PPM. The reader is unusable afterwards.
			reader.close();
			return decodePNG(path);
		case ImageFormat::GIF:
		case ImageFormat::TIFF:
			reader.close();
			return decodeByGDIPlus(path);
		case ImageFormat::PPM:
			reader.close();
			return decodePPM(path);
		case ImageFormat::Unknown:
		default:
			return Image();
		}
	}

	Image Image::load(const FilePath& path)
	{
		BinaryReader reader(path);
		if (!reader.isOpened())
		{
			Log(1, u"Image::load() : ファイル\"" + path + u"\" を開けませんでした。");
			return Image();
		}
		const ImageFormat format = detectImageFormat(reader);
		if (format == ImageFormat::Unknown)
		{
			Log(1, u"Image::load() : ファイル\"" + path + u"\" 不明な画像フォーマットです。");
			return Image();
		}
		// The format must be settled by now: decodeImageFile returns an empty image for Unknown
		// without logging a reason.
		Image image = decodeImageFile(reader, format, path);
		// The library readers say nothing of their own; a refusal leaves a debug line. The engine's
		// own readers give their reasons themselves.
		const bool library = format == ImageFormat::JPEG || format == ImageFormat::JPEG2000 || format == ImageFormat::WebP
			|| format == ImageFormat::PNG || format == ImageFormat::GIF || format == ImageFormat::TIFF;
		if (!image && library)
		{
			Log(imagebytes::RefusalLevel, u"Image::load() : ファイル\"" + path + u"\" を読み込めませんでした。");
		}
		return image;
	}
}
