// GIF writing: through GDI+, or the engine's own writer.
#include "engine/api/Log.hpp"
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
		Log(1, u"saveGIF(): the engine's own GIF writer is not built in yet.");
		return false;
	}
}
