// CGDIPlus: GIF and TIFF files (and every other picture the engine reads), and animated GIFs spliced
// from single-frame encodings.
#include "engine/image/GDIPlus.hpp"
#include <cstring>
#include "engine/api/Log.hpp"
#include "engine/base/BinaryReader.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/base/Format.hpp"
#include "engine/image/ImageFileOutput.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	template <>
	IOrvexGDIPlus* createComponent<IOrvexGDIPlus>()
	{
		return new CGDIPlus();
	}

	namespace
	{
		// All frames of one file together may not need more pixel memory than this.
		constexpr size_t MaxFramesBytes = size_t(1) << 30;

		bool DecodeFrames(const std::vector<uint8>& bytes, const size_t maxFrames, std::vector<imaging::Frame>& frames)
		{
			return imaging::DecodeFrames(bytes, maxFrames, ImageMaxPixels, MaxFramesBytes, frames);
		}

		// A frame in GDI+'s byte order, B, G, R, A, becomes an RGBA Image.
		void ToImage(const imaging::Frame& frame, Image& image)
		{
			image.resize(frame.width, frame.height);
			if (!image)
			{
				return;
			}
			std::memcpy(image.data(), frame.bgra.data(), image.sizeBytes());
			image.swapRB();
		}

		// The pictures of a file: every frame of a GIF or TIFF (at most maxFrames, 0 for all), the one
		// picture of any other format the engine reads. False for a file that cannot be read, and then
		// framesRead counts the frames of a GIF or TIFF read before the damage (-1 for other files).
		bool ReadPictures(const FilePath& path, const size_t maxFrames, std::vector<Image>& pictures, int64& framesRead)
		{
			framesRead = -1;
			pictures.clear();
			BinaryReader reader(path);
			if (!reader.isOpened())
			{
				return false;
			}
			const ImageFormat format = detectImageFormat(reader);
			if (format != ImageFormat::GIF && format != ImageFormat::TIFF)
			{
				Image single = decodeImageFile(reader, format, path);
				if (!single)
				{
					return false;
				}
				pictures.push_back(std::move(single));
				return true;
			}
			const std::vector<uint8> bytes = reader.readAll();
			reader.close();
			std::vector<imaging::Frame> decoded;
			const bool ok = DecodeFrames(bytes, maxFrames, decoded);
			framesRead = static_cast<int64>(decoded.size());
			if (!ok || decoded.empty())
			{
				return false;
			}
			pictures.resize(decoded.size());
			for (size_t f = 0; f < decoded.size(); ++f)
			{
				ToImage(decoded[f], pictures[f]);
			}
			return true;
		}

		constexpr uint8 ApplicationExtension[19] = {
			0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0x00, 0x00, 0x00,
		};

		// A single-frame encoding the splice can cut: head, control extension, image, trailer.
		bool Spliceable(const std::vector<uint8>& gif)
		{
			return gif.size() > imaging::GIFHeadSize + imaging::GIFControlSize + 1
				&& std::memcmp(gif.data(), "GIF89a", 6) == 0
				&& gif[imaging::GIFHeadSize] == 0x21 && gif[imaging::GIFHeadSize + 1] == 0xF9
				&& gif[imaging::GIFHeadSize + imaging::GIFControlSize] == 0x2C && gif.back() == 0x3B;
		}
	}

	CGDIPlus::~CGDIPlus()
	{
		m_tiffEncoder.reset();
		m_gifEncoder.reset();
	}

	bool CGDIPlus::init()
	{
		for (const imaging::EncoderInfo& encoder : imaging::GetImageEncoders())
		{
			if (encoder.mimeType == "image/tiff")
			{
				m_tiffEncoder = encoder.classId;
			}
			else if (encoder.mimeType == "image/gif")
			{
				m_gifEncoder = encoder.classId;
			}
		}
		if (!m_tiffEncoder)
		{
			Log(2, u"GDI+: TIFF 画像に対応していません。");
		}
		if (!m_gifEncoder)
		{
			Log(2, u"GDI+: GIF 画像に対応していません。");
		}
		return true;
	}

	std::pair<uint32, uint32> CGDIPlus::getImageSize(const FilePath& path)
	{
		std::vector<Image> pictures;
		int64 framesRead = 0;
		if (!ReadPictures(path, 1, pictures, framesRead))
		{
			return { 0, 0 };
		}
		return { pictures[0].width(), pictures[0].height() };
	}

	Image CGDIPlus::load(const FilePath& path)
	{
		std::vector<Image> pictures;
		int64 framesRead = 0;
		if (!ReadPictures(path, 1, pictures, framesRead))
		{
			return Image();
		}
		return std::move(pictures[0]);
	}

	bool CGDIPlus::saveWithGDIPlusEncoder(const Optional<imaging::ClassId>& encoder, const FilePath& path, const Image& image)
	{
		if (!encoder)
		{
			return false;
		}
		const Image bgra = image.swappedRB();
		FileSystem::CreateParentDirectories(path);
		const std::vector<uint8> bytes = imaging::Encode(*encoder, reinterpret_cast<const uint8*>(bgra.data()),
			bgra.width(), bgra.height());
		// A failed encode leaves any existing file as it was and is reported.
		if (bytes.empty())
		{
			return false;
		}
		return WriteImageFile(path, bytes.data(), bytes.size());
	}

	std::vector<uint8> CGDIPlus::encodeWithGDIPlusEncoder(const Optional<imaging::ClassId>& encoder, const Image& image)
	{
		if (!encoder)
		{
			return {};
		}
		const Image bgra = image.swappedRB();
		return imaging::Encode(*encoder, reinterpret_cast<const uint8*>(bgra.data()), bgra.width(), bgra.height());
	}

	bool CGDIPlus::saveTIFF(const FilePath& path, const Image& image)
	{
		return saveWithGDIPlusEncoder(m_tiffEncoder, path, image);
	}

	bool CGDIPlus::saveGIF(const FilePath& path, const Image& image)
	{
		return saveWithGDIPlusEncoder(m_gifEncoder, path, image);
	}

	std::vector<uint8> CGDIPlus::encodeTIFF(const Image& image)
	{
		return encodeWithGDIPlusEncoder(m_tiffEncoder, image);
	}

	std::vector<uint8> CGDIPlus::encodeGIF(const Image& image)
	{
		return encodeWithGDIPlusEncoder(m_gifEncoder, image);
	}

	bool CGDIPlus::loadFrames(const FilePath& path, std::vector<Image>& frames)
	{
		std::vector<Image> pictures;
		int64 framesRead = 0;
		if (!ReadPictures(path, 0, pictures, framesRead))
		{
			// A file of several frames whose later one is damaged is not passed off as its first.
			if (framesRead >= 0)
			{
				Log(1, u"IOrvexGDIPlus::loadFrames() : ファイル\"" + path + u"\" の " + Format(framesRead + 1)
					+ u" 枚目のフレームを読み込めませんでした。");
			}
			return false;
		}
		frames = std::move(pictures);
		return true;
	}

	bool CGDIPlus::saveAnimatedGIF(const FilePath& path, const std::vector<Image>& frames, const int32 delay)
	{
		if (!m_gifEncoder || frames.empty())
		{
			return false;
		}
		// The whole file is made first, so a failure leaves nothing behind and keeps an older file.
		std::vector<uint8> file;
		for (size_t i = 0; i < frames.size(); ++i)
		{
			if (!frames[i])
			{
				return false;
			}
			const std::vector<uint8> gif = encodeGIF(frames[i]);
			// An encoding too short or not laid out as the splice expects would cut into the image data.
			if (!Spliceable(gif))
			{
				return false;
			}
			if (i == 0)
			{
				file.insert(file.end(), gif.begin(), gif.begin() + imaging::GIFHeadSize);
				file.insert(file.end(), std::begin(ApplicationExtension), std::end(ApplicationExtension));
			}
			const uint8 control[8] = { 0x21, 0xF9, 0x04, 0x09, static_cast<uint8>(delay & 0xFF),
				static_cast<uint8>((delay >> 8) & 0xFF), 0xFF, 0x00 };
			file.insert(file.end(), std::begin(control), std::end(control));
			file.insert(file.end(), gif.begin() + imaging::GIFHeadSize + imaging::GIFControlSize, gif.end() - 1);
		}
		file.push_back(0x3B);
		return WriteImageFile(path, file.data(), file.size());
	}
}
