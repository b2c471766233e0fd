// GIF writing: through GDI+, or the engine's own writer.
#include "engine/api/Log.hpp"
#include "engine/image/GifWriter.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	bool saveGIF(const Image& image, const FilePath& path, const bool useGDIPlus)
	{
		if (!image)
		{
			return false;
		}
		if (useGDIPlus)
		{
			return saveGIFByGDIPlus(image, path);
		}
		// The screen descriptor holds 16-bit sides.
		if (image.width() > 0xFFFF || image.height() > 0xFFFF)
		{
			Log(1, u"saveGIF() : 幅または高さが 65535 を超えるイメージは GIF で保存できません。");
			return false;
		}

		GifWriter writer;
		if (!writer.begin(path, image.width(), image.height(), 0))
		{
			return false;
		}
		writer.writeFrame(reinterpret_cast<const uint8*>(image.data()), image.width(), image.height(), 0, 8, false, 1);
		return writer.end();
	}
}
