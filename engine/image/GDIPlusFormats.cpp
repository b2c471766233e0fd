// GIF and TIFF through the GDI+ bridge: not built in yet; reading gives an empty image and writing fails,
// each with a log line.
#include "engine/api/Log.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	Image decodeByGDIPlus(const FilePath& path)
	{
		Log(1, u"decodeByGDIPlus(): GIF and TIFF reading is not built in yet.");
		return Image();
	}

	bool saveTIFF(const Image& image, const FilePath& path)
	{
		Log(1, u"saveTIFF(): TIFF writing is not built in yet.");
		return false;
	}

	bool saveGIFByGDIPlus(const Image& image, const FilePath& path)
	{
		Log(1, u"saveGIF(): GIF writing through GDI+ is not built in yet.");
		return false;
	}
}
