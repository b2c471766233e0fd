// CLogger: the HTML log file, named after the program and written line by line.
#pragma once
#include <atomic>
#include <vector>
#include "engine/base/TextWriter.hpp"
#include "engine/core/interfaces/IOrvexLogger.hpp"

namespace orx
{
	class CLogger final : public IOrvexLogger
	{
	public:
		~CLogger() override;

		void open() override;

		void write(const String& text, int32 level) override;

		void writeImage(const String& text, const Image& image, int32 level) override;

		void writeRaw(const String& html) override;

		void writeOnce(int32 level, const String& text, int32 id) override;

		void setOutputLevel(int32 level) override;

		void setImageMaxSize(int32 size) override;

		void setImageQuality(int32 quality) override;

	private:
		TextWriter m_writer;

		int32 m_outputLevel = 1;

		// Sorted, without duplicates.
		std::vector<int32> m_onceIds;

		int32 m_imageMaxSize = 160;

		int32 m_imageQuality = 75;

		bool m_open = false;

		// Keeps the lines of different threads apart: taken around filter, id set and write.
		std::atomic<bool> m_busy{ false };

		void lock();

		void unlock();

		bool passes(int32 level) const;

		void echoAndWrite(const String& text, int32 level);
	};

	namespace detail
	{
		// The text with & " ' < > replaced by their HTML entities.
		String EscapeHTML(const String& text);
	}
}
