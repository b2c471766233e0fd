// JPEG through TurboJPEG: not built in yet; reading gives an empty image and writing fails, each with a log line.
#include "engine/api/Log.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	Image decodeJPEG(BinaryReader& reader)
	{
		Log(1, u"decodeJPEG(): JPEG reading is not built in yet.");
		return Image();
	}

	bool saveJPEG(const Image& image, const FilePath& path, const int32 quality)
	{
		Log(1, u"saveJPEG(): JPEG writing is not built in yet.");
		return false;
	}

	std::vector<uint8> encodeJPEG(const Image& image, const int32 quality)
	{
		Log(1, u"encodeJPEG(): JPEG writing is not built in yet.");
		return {};
	}
}
