// TextWriter: each write encoded to bytes and handed to the file at once.
#include "engine/base/TextWriter.hpp"
#include <string>
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/base/CodePageText.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	// Encodes each text to bytes in the encoding fixed at open and passes them to the file in a
	// single write. The outer TextWriter methods forward to this shared state, where open settles
	// the encoding and any byte-order mark, and write depends on both. Writing while closed does
	// nothing.
	class TextWriter::CTextWriter
	{
	public:
		bool open(const FilePath& path, const OpenMode mode, TextEncoding encoding)
		{
			// Resets the state first, so a failed open leaves the writer closed with an empty
			// path, even if another file was open before.
			close();
			if (mode == OpenMode::Append)
			{
				// Appending ignores the encoding asked for: the file's own mark decides, and a
				// non-empty file without one continues in the code page. This must run before the
				// file is opened for writing.
				encoding = FileSystem::Size(path) == 0 ? TextEncoding::UTF8 : DetectTextEncoding(path);
			}
			m_encoding = encoding;
			m_utf16 = encoding == TextEncoding::UTF16LE || encoding == TextEncoding::UTF16BE;

			const String fullPath = FileSystem::FullPath(path);
			FileSystem::CreateParentDirectories(fullPath);

			const bool opened = m_file.open(platform::text::ToNativePath(path),
				mode == OpenMode::Append ? platform::file::OpenMode::WriteAppend : platform::file::OpenMode::WriteTruncate);
			if (!m_utf16)
			{
				Log(6, Format(opened));
			}
			if (!opened)
			{
				LogFormat(1, u"TextWriter \"", path, u"\" のオープンに失敗しました。");
				return false;
			}

			const bool empty = m_file.size() == 0;
			// The UTF-8 mark waits for the first non-empty write, so a file that receives no text
			// stays empty, while the UTF-16 marks go out at once. Appending to a file with content
			// adds no second mark.
			m_pendingMark = empty && encoding == TextEncoding::UTF8;
			if (empty && encoding == TextEncoding::UTF16LE)
			{
				m_file.write("\xFF\xFE", 2);
			}
			else if (empty && encoding == TextEncoding::UTF16BE)
			{
				m_file.write("\xFE\xFF", 2);
			}
			m_fullPath = fullPath;
			m_opened = true;
			return true;
		}

		void close()
		{
			m_file.close();
			m_fullPath.clear();
			m_opened = false;
			m_pendingMark = false;
		}

		bool isOpened() const { return m_opened; }

		const String& fullPath() const { return m_fullPath; }

		TextEncoding encoding() const { return m_encoding; }

		void write(const String& text)
		{
			if (!m_opened || text.empty())
			{
				return;
			}
			std::string bytes;
			switch (m_encoding)
			{
			case TextEncoding::UTF8:
				// The mark goes ahead of the first text written into an empty file.
				if (m_pendingMark)
				{
					bytes = "\xEF\xBB\xBF";
					m_pendingMark = false;
				}
				bytes += platform::text::ToUTF8(text);
				break;
			case TextEncoding::Unknown:
			{
				// Text mode: every LF is CR LF on disk.
				String crlf;
				crlf.reserve(text.size() + 16);
				// The unit before an LF is not looked at, so CR LF in the text becomes CR CR LF on
				// disk; TextReader drops just the CR next to the LF and gives back the same text.
				for (const char16_t c : text)
				{
					if (c == u'\n')
					{
						crlf.push_back(u'\r');
					}
					crlf.push_back(c);
				}
				bytes = detail::ToCodePageLenient(crlf);
				break;
			}
			case TextEncoding::UTF16LE:
			case TextEncoding::UTF16BE:
			{
				const bool big = m_encoding == TextEncoding::UTF16BE;
				bytes.resize(text.size() * 2);
				for (size_t i = 0; i < text.size(); ++i)
				{
					// U+3042 splits into lo 0x42 and hi 0x30: stored as 42 30 in little-endian
					// order, 30 42 in big-endian. Surrogates need no special care, as each unit is
					// stored by itself.
					const char lo = static_cast<char>(text[i] & 0xFF);
					const char hi = static_cast<char>(text[i] >> 8);
					bytes[2 * i] = big ? hi : lo;
					bytes[2 * i + 1] = big ? lo : hi;
				}
				break;
			}
			}
			m_file.write(bytes.data(), static_cast<int64>(bytes.size()));
		}

	private:
		platform::file::File m_file;
		String m_fullPath;
		TextEncoding m_encoding = TextEncoding::UTF8;
		bool m_utf16 = false;
		bool m_opened = false;
		bool m_pendingMark = false;
	};

	TextWriter::TextWriter()
		: m_writer(std::make_shared<CTextWriter>())
	{
	}

	TextWriter::TextWriter(const FilePath& path, const OpenMode mode, const TextEncoding encoding)
		: TextWriter()
	{
		// The result of open is dropped here; isOpened tells whether it succeeded.
		m_writer->open(path, mode, encoding);
	}

	TextWriter::TextWriter(const FilePath& path, const TextEncoding encoding)
		: TextWriter(path, OpenMode::Trunc, encoding)
	{
	}

	bool TextWriter::open(const FilePath& path, const OpenMode mode, const TextEncoding encoding)
	{
		return m_writer->open(path, mode, encoding);
	}

	bool TextWriter::open(const FilePath& path, const TextEncoding encoding)
	{
		return m_writer->open(path, OpenMode::Trunc, encoding);
	}

	bool TextWriter::isOpened() const
	{
		return m_writer->isOpened();
	}

	void TextWriter::write(const String& text)
	{
		m_writer->write(text);
	}

	void TextWriter::writeln(const String& text)
	{
		// Joining the LF first makes an empty text still produce a line, although write ignores
		// empty text.
		m_writer->write(text + u'\n');
	}

	void TextWriter::close()
	{
		m_writer->close();
	}

	String TextWriter::path() const
	{
		return m_writer->fullPath();
	}

	TextEncoding TextWriter::encoding() const
	{
		return m_writer->encoding();
	}
}
