// TextWriter: a shared handle writing text to a file in one of four encodings.
#pragma once
#include <memory>
#include "engine/base/String.hpp"
#include "engine/base/TextEncoding.hpp"

namespace orx
{
	class TextWriter
	{
	public:
		class CTextWriter;

		// Nothing open.
		TextWriter();

		// Opens the file (see open).
		explicit TextWriter(const FilePath& path, OpenMode mode = OpenMode::Trunc, TextEncoding encoding = TextEncoding::UTF8);

		TextWriter(const FilePath& path, TextEncoding encoding);

		// Creates missing parent directories. In Append mode the encoding is the existing file's
		// (UTF8 for a missing or empty file) and the given one is ignored.
		bool open(const FilePath& path, OpenMode mode = OpenMode::Trunc, TextEncoding encoding = TextEncoding::UTF8);

		bool open(const FilePath& path, TextEncoding encoding);

		bool isOpened() const;

		// Writes the text without a line break; nothing while closed.
		void write(const String& text);

		// Writes the text and one LF (CR LF on disk for Unknown files).
		void writeln(const String& text);

		void close();

		// The full path of the open file; empty while closed.
		String path() const;

		TextEncoding encoding() const;

	private:
		std::shared_ptr<CTextWriter> m_writer;
	};
}
