// JPEG 2000 through OpenJPEG: not built in yet; reading gives an empty image and writing fails, each with a log line.
#include "engine/api/Log.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	Image decodeJPEG2000(BinaryReader& reader)
	{
		Log(1, u"decodeJPEG2000(): JPEG 2000 reading is not built in yet.");
		return Image();
	}

	bool saveJPEG2000(const Image& image, const FilePath& path, const double rate)
	{
		Log(1, u"saveJPEG2000(): JPEG 2000 writing is not built in yet.");
		return false;
	}
}
