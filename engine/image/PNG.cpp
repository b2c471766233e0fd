// PNG through libpng: not built in yet; reading gives an empty image and writing fails, each with a log line.
#include "engine/api/Log.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	Image decodePNG(const FilePath& path)
	{
		Log(1, u"decodePNG(): PNG reading is not built in yet.");
		return Image();
	}

	bool savePNG(const Image& image, const FilePath& path, const int32 filterMask)
	{
		Log(1, u"savePNG(): PNG writing is not built in yet.");
		return false;
	}

	std::vector<uint8> encodePNG(const Image& image, const int32 filterMask)
	{
		Log(1, u"encodePNG(): PNG writing is not built in yet.");
		return {};
	}
}
