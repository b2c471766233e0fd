// IOrvexGDIPlus: the component interface for GIF and TIFF files (reading takes every picture format
// the engine reads).
#pragma once
#include <utility>
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexGDIPlus
	{
	public:
		virtual ~IOrvexGDIPlus() = default;

		// Finds the encoders; always true.
		virtual bool init() = 0;

		// Width and height of the first frame; 0, 0 when the file cannot be read. Nothing is logged.
		virtual std::pair<uint32, uint32> getImageSize(const FilePath& path) = 0;

		// The first frame of a GIF or TIFF, the picture of any other format; empty, without a message,
		// when the file cannot be read.
		virtual Image load(const FilePath& path) = 0;

		virtual bool saveTIFF(const FilePath& path, const Image& image) = 0;

		virtual bool saveGIF(const FilePath& path, const Image& image) = 0;

		virtual std::vector<uint8> encodeTIFF(const Image& image) = 0;

		virtual std::vector<uint8> encodeGIF(const Image& image) = 0;

		// Every frame; false, frames untouched, when the file has none.
		virtual bool loadFrames(const FilePath& path, std::vector<Image>& frames) = 0;

		// delay in hundredths of a second; the animation repeats for ever.
		virtual bool saveAnimatedGIF(const FilePath& path, const std::vector<Image>& frames, int32 delay) = 0;
	};

	template <>
	IOrvexGDIPlus* createComponent<IOrvexGDIPlus>();
}
