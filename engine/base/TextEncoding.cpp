// DetectTextEncoding: the byte-order mark of a file.
#include "engine/base/TextEncoding.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	// Reads up to three bytes from the start of the file and matches them against the known marks.
	// Each test first requires enough bytes to have been read, so an empty or unmarked file falls
	// through to Unknown.
	TextEncoding DetectTextEncoding(const FilePath& path)
	{
		platform::file::File file;
		if (!file.open(platform::text::ToNativePath(path), platform::file::OpenMode::Read))
		{
			return TextEncoding::Unknown;
		}
		unsigned char bom[3] = {};
		const int64 n = file.read(bom, 3);
		if (n >= 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF)
		{
			return TextEncoding::UTF8;
		}
		if (n >= 2 && bom[0] == 0xFF && bom[1] == 0xFE)
		{
			return TextEncoding::UTF16LE;
		}
		if (n >= 2 && bom[0] == 0xFE && bom[1] == 0xFF)
		{
			return TextEncoding::UTF16BE;
		}
		return TextEncoding::Unknown;
	}
}
