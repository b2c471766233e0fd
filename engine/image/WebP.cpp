// WebP through libwebp: not built in yet; reading gives an empty image and writing fails, each with a log line.
#include "engine/api/Log.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	Image decodeWebP(BinaryReader& reader)
	{
		Log(1, u"decodeWebP(): WebP reading is not built in yet.");
		return Image();
	}

	bool saveWebP(const Image& image, const FilePath& path, const double quality, const int32 methodMode)
	{
		Log(1, u"saveWebP(): WebP writing is not built in yet.");
		return false;
	}
}
