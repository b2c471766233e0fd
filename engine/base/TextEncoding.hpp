// TextEncoding and OpenMode, and the detection of an encoding from a file's byte-order mark.
#pragma once
#include "engine/base/String.hpp"

namespace orx
{
	enum class TextEncoding
	{
		Unknown = 0, // no mark: the process code page
		UTF8 = 1,    // EF BB BF
		UTF16LE = 2, // FF FE
		UTF16BE = 3, // FE FF
	};

	enum class OpenMode
	{
		Trunc = 0,
		Append = 1,
	};

	// Reads the first bytes of the file; Unknown also for a missing or short file.
	TextEncoding DetectTextEncoding(const FilePath& path);
}
