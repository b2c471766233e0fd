// IOrvexLogger: the component interface for the HTML log file.
#pragma once
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexLogger
	{
	public:
		// Writes the footer and closes the file.
		virtual ~IOrvexLogger() = default;

		// Creates the file and writes its head.
		virtual void open() = 0;

		virtual void write(const String& text, int32 level) = 0;

		virtual void writeRaw(const String& html) = 0;

		virtual void writeOnce(int32 level, const String& text, int32 id) = 0;

		virtual void setOutputLevel(int32 level) = 0;

		virtual void setImageMaxSize(int32 size) = 0;

		virtual void setImageQuality(int32 quality) = 0;
	};

	template <>
	IOrvexLogger* createComponent<IOrvexLogger>();
}
