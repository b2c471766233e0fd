// TextReader: a shared handle reading UTF-16 units from a text file in one of four encodings.
#pragma once
#include <memory>
#include "engine/base/Optional.hpp"
#include "engine/base/String.hpp"
#include "engine/base/TextEncoding.hpp"

namespace orx
{
	class TextReader
	{
	public:
		class CTextReader;

		// Nothing open.
		TextReader();

		// Opens the file; an empty encoding is taken from the file's byte-order mark.
		explicit TextReader(const FilePath& path, const Optional<TextEncoding>& encoding = none);

		bool isOpened() const;

		// The next UTF-16 unit; empty when closed or at the end of the file.
		Optional<char16_t> readChar();

		// The text up to the next LF (not stored); false when closed or once the end has been reached.
		bool readLine(String& line);

		void close();

		// The full path of the open file; empty while closed.
		String path() const;

		TextEncoding encoding() const;

	private:
		std::shared_ptr<CTextReader> m_reader;
	};
}
