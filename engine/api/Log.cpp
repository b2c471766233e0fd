// Writing to the engine log: each a forward to the Logger component.
#include "engine/api/Log.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	void Log(const int32 level, const String& text)
	{
		// Without the Logger component the text is dropped silently.
		if (IOrvexLogger* logger = OrvexEngine::GetLogger())
		{
			logger->write(text, level);
		}
	}

	void Log(const int32 level, const char16_t* text)
	{
		// The conversion picks the String overload; passing text on as it is would call this
		// function again without end.
		Log(level, String(text));
	}

	void LogOnce(const int32 level, const int32 id, const String& text)
	{
		if (IOrvexLogger* logger = OrvexEngine::GetLogger())
		{
			// Level and id are both int32, so swapping them would still compile.
			logger->writeOnce(level, text, id);
		}
	}

	void LogOnce(const int32 level, const int32 id, const char16_t* text)
	{
		LogOnce(level, id, String(text));
	}

	void LogRaw(const String& html)
	{
		if (IOrvexLogger* logger = OrvexEngine::GetLogger())
		{
			logger->writeRaw(html);
		}
	}
}
