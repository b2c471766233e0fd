// IOrvexLogger: the component interface for the HTML log file.
#pragma once
#include "engine/api/Image.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexLogger
	{
	public:
		// Writes the footer, marks the log closed and closes the file.
		virtual ~IOrvexLogger() = default;

		// Creates the file and writes its head.
		virtual void open() = 0;

		// One paragraph at a level: 0 error, 1 fail, 2 warning, 3 script, 4 app, 5 info, 6 debug.
		virtual void write(const String& text, int32 level) = 0;

		// A paragraph with the picture inline (scaled down to the image max size, PNG at quality 100,
		// JPEG below) followed by the text.
		virtual void writeImage(const String& text, const Image& image, int32 level) = 0;

		// The html and a line feed, unescaped and unfiltered.
		virtual void writeRaw(const String& html) = 0;

		// As write, but only the first line under id in this run.
		virtual void writeOnce(int32 level, const String& text, int32 id) = 0;

		// 2 keeps every level, 1 drops debug, anything else drops app, info and debug.
		virtual void setOutputLevel(int32 level) = 0;

		// The largest side of a logged picture, kept within 1..8192.
		virtual void setImageMaxSize(int32 size) = 0;

		// 100 writes PNG, lower values JPEG at that quality; kept within 0..100.
		virtual void setImageQuality(int32 quality) = 0;
	};

	template <>
	IOrvexLogger* createComponent<IOrvexLogger>();
}
