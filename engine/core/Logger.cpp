// CLogger: the HTML log file.
#include "engine/core/Logger.hpp"
#include <cstdio>
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	template <>
	IOrvexLogger* createComponent<IOrvexLogger>()
	{
		return new CLogger();
	}

	void CLogger::open() {}

	void CLogger::write(const String& text, const int32 level)
	{
		std::fprintf(stderr, "[%d]%s\n", level, platform::text::ToUTF8(text).c_str());
	}

	void CLogger::writeRaw(const String&) {}

	void CLogger::writeOnce(const int32 level, const String& text, int32)
	{
		write(text, level);
	}

	void CLogger::setOutputLevel(int32) {}

	void CLogger::setImageMaxSize(int32) {}

	void CLogger::setImageQuality(int32) {}
}
