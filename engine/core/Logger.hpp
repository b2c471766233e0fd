// CLogger: the HTML log file.
// Placeholder until the component is built: lines go to standard error only.
#pragma once
#include "engine/core/interfaces/IOrvexLogger.hpp"

namespace orx
{
	class CLogger final : public IOrvexLogger
	{
	public:
		void open() override;

		void write(const String& text, int32 level) override;

		void writeRaw(const String& html) override;

		void writeOnce(int32 level, const String& text, int32 id) override;

		void setOutputLevel(int32 level) override;

		void setImageMaxSize(int32 size) override;

		void setImageQuality(int32 quality) override;
	};
}
