// Writing to the engine log: one line per call, with a level
// (0 error, 1 fail, 2 warning, 3 script, 4 app, 5 info, 6 debug).
#pragma once
#include "engine/base/String.hpp"

namespace orx
{
	void Log(int32 level, const String& text);

	void Log(int32 level, const char16_t* text);

	// Writes only the first line logged under id in this run.
	void LogOnce(int32 level, int32 id, const String& text);

	void LogOnce(int32 level, int32 id, const char16_t* text);

	// Writes html verbatim.
	void LogRaw(const String& html);
}
