// TextReader: bytes read in large blocks; UTF-8 lines are decoded straight from them, the other
// encodings a block at a time into UTF-16 units that the lines are cut from.
#include "engine/base/TextReader.hpp"
#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/base/CodePageText.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/base/UTF8Decode.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		constexpr size_t ChunkSize = 1 << 16;

		// What a block may leave for the next: a partial character (at most 3 bytes) and a CR.
		constexpr size_t MaxCarry = 8;

		// 1 when the last byte is a code-page lead byte still waiting for its trail byte.
		size_t IncompleteCodePageTail(const unsigned char* data, const size_t n)
		{
			size_t i = 0;
			while (i < n)
			{
				if (detail::IsCodePageLeadByte(data[i]))
				{
					if (i + 1 == n)
					{
						return 1;
					}
					i += 2;
				}
				else
				{
					++i;
				}
			}
			return 0;
		}
	}

	class TextReader::CTextReader
	{
	public:
		bool open(const FilePath& path, const Optional<TextEncoding>& encoding)
		{
			close();
			m_encoding = encoding ? *encoding : DetectTextEncoding(path);
			m_utf16 = m_encoding == TextEncoding::UTF16LE || m_encoding == TextEncoding::UTF16BE;
			if (!m_file.open(platform::text::ToNativePath(path), platform::file::OpenMode::Read))
			{
				LogFormat(1, u"TextReader \"", path, u"\" のオープンに失敗しました。");
				return false;
			}
			if (m_encoding == TextEncoding::UTF8)
			{
				unsigned char bom[3] = {};
				if (!(m_file.read(bom, 3) == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF))
				{
					m_file.seek(0);
				}
			}
			else if (m_utf16)
			{
				// Either mark is skipped, whatever order was asked for.
				unsigned char bom[2] = {};
				if (!(m_file.read(bom, 2) == 2 && ((bom[0] == 0xFF && bom[1] == 0xFE) || (bom[0] == 0xFE && bom[1] == 0xFF))))
				{
					m_file.seek(0);
				}
			}
			m_bytes.resize(ChunkSize + MaxCarry + detail::UTF8DecodePadding);
			m_fullPath = FileSystem::FullPath(path);
			m_opened = true;
			return true;
		}

		void close()
		{
			m_file.close();
			m_fullPath.clear();
			m_opened = false;
			m_atEnd = false;
			m_fileDrained = false;
			m_begin = m_end = m_wholeEnd = 0;
			m_units.clear();
			m_pos = 0;
			m_lowSurrogate.reset();
		}

		bool isOpened() const { return m_opened; }

		const String& fullPath() const { return m_fullPath; }

		TextEncoding encoding() const { return m_encoding; }

		Optional<char16_t> readChar()
		{
			if (!m_opened)
			{
				return none;
			}
			if (m_encoding == TextEncoding::UTF8)
			{
				return readCharUTF8();
			}
			if (m_pos >= m_units.size() && !refill())
			{
				m_atEnd = true;
				return none;
			}
			return m_units[m_pos++];
		}

		bool readLine(String& line)
		{
			if (!m_opened || m_atEnd)
			{
				return false;
			}
			line.clear();
			if (m_encoding == TextEncoding::UTF8)
			{
				return readLineUTF8(line);
			}
			for (;;)
			{
				if (m_pos >= m_units.size() && !refill())
				{
					// A line is still given once when the end is first met, even an empty one.
					m_atEnd = true;
					return true;
				}
				const auto begin = m_units.begin() + static_cast<std::ptrdiff_t>(m_pos);
				const auto lf = std::find(begin, m_units.end(), u'\n');
				if (m_utf16)
				{
					std::copy_if(begin, lf, std::back_inserter(line), [](char16_t c) { return c != u'\r'; });
				}
				else
				{
					line.append(&*begin, static_cast<size_t>(lf - begin));
				}
				if (lf != m_units.end())
				{
					m_pos = static_cast<size_t>(lf - m_units.begin()) + 1;
					return true;
				}
				m_pos = m_units.size();
			}
		}

	private:
		// Moves the unread bytes to the front and reads the next chunk after them; false when the
		// file had nothing more.
		bool fill()
		{
			if (m_fileDrained)
			{
				return false;
			}
			const size_t rest = m_end - m_begin;
			std::memmove(m_bytes.data(), m_bytes.data() + m_begin, rest);
			m_begin = 0;
			const int64 got = m_file.read(m_bytes.data() + rest, static_cast<int64>(ChunkSize));
			m_end = rest + static_cast<size_t>(std::max<int64>(got, 0));
			if (got < static_cast<int64>(ChunkSize))
			{
				m_fileDrained = true;
			}
			// Until the file is drained, a partial UTF-8 character at the end waits for the bytes after it.
			m_wholeEnd = m_fileDrained ? m_end : m_end - detail::IncompleteUTF8Tail(m_bytes.data(), m_end);
			return got > 0;
		}

		// Text mode for UTF-8: CR LF on disk is LF in the text; a lone CR stays. The line is decoded from
		// the buffered bytes up to its LF straight into the caller's string, as far as its capacity has
		// room; a line longer than that room, or than what is buffered, is decoded piece by piece, a
		// partial character at the end of a piece waiting for the bytes after it.
		bool readLineUTF8(String& line)
		{
			constexpr size_t Padding = detail::UTF8DecodePadding;
			size_t size = 0;
			if (m_lowSurrogate)
			{
				line.push_back(*m_lowSurrogate);
				m_lowSurrogate.reset();
				size = 1;
			}
			for (;;)
			{
				const unsigned char* const begin = m_bytes.data() + m_begin;
				const size_t whole = m_wholeEnd > m_begin ? m_wholeEnd - m_begin : 0;
				const size_t room = line.capacity() - size;
				const size_t limit = room > Padding ? std::min(whole, room - Padding) : 0;
				const size_t before = size;
				size_t taken = 0;
				if (limit != 0)
				{
					line.resize_and_overwrite(size + limit + Padding,
						[&](char16_t* const units, size_t) { return size += m_decodeLine(begin, limit, units + size, taken); });
				}
				if (taken < limit)
				{
					m_begin += taken + 1;
					if (size != 0 && line.back() == u'\r')
					{
						line.pop_back();
					}
					return true;
				}
				if (limit < whole)
				{
					// No LF within the room, whose end may have split a character: the piece is decoded
					// again once the string has room up to the LF, or for all that is buffered.
					line.resize(before);
					size = before;
					const void* const lf = std::memchr(begin, '\n', whole);
					const size_t length = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - begin) : whole;
					line.reserve(size + length + 1 + Padding);
					continue;
				}
				m_begin += taken;
				if (m_fileDrained)
				{
					// A line is still given once when the end is first met, even an empty one.
					m_atEnd = true;
					return true;
				}
				fill();
			}
		}

		Optional<char16_t> readCharUTF8()
		{
			if (m_lowSurrogate)
			{
				const char16_t low = *m_lowSurrogate;
				m_lowSurrogate.reset();
				return low;
			}
			// Enough bytes for the longest character, or all that is left.
			if (m_end - m_begin < 4)
			{
				fill();
			}
			const unsigned char* const s = m_bytes.data() + m_begin;
			const size_t n = m_end - m_begin;
			if (n == 0)
			{
				m_atEnd = true;
				return none;
			}
			if (s[0] == '\r' && n >= 2 && s[1] == '\n')
			{
				m_begin += 2;
				return u'\n';
			}
			char32_t c;
			m_begin += detail::DecodeUTF8Character(s, n, c);
			if (c < 0x10000)
			{
				return static_cast<char16_t>(c);
			}
			m_lowSurrogate = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
			return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
		}

		// Decodes the next chunk into m_units; false when nothing is left.
		bool refill()
		{
			m_units.clear();
			m_pos = 0;
			while (m_units.empty())
			{
				if (!fill() && m_begin == m_end)
				{
					return false;
				}
				decode();
			}
			return true;
		}

		// Decodes the buffered bytes into m_units; until the file is drained, a partial character at the
		// end stays in the buffer for the next chunk.
		void decode()
		{
			const unsigned char* const data = m_bytes.data() + m_begin;
			size_t n = m_end - m_begin;
			if (m_utf16)
			{
				const size_t whole = n & ~size_t(1);
				m_begin = m_fileDrained ? m_end : m_begin + whole;
				const bool big = m_encoding == TextEncoding::UTF16BE;
				m_units.reserve(whole / 2);
				for (size_t i = 0; i < whole; i += 2)
				{
					m_units.push_back(big ? static_cast<char16_t>((data[i] << 8) | data[i + 1])
										  : static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
				}
				return;
			}

			size_t keep = 0;
			if (!m_fileDrained)
			{
				keep = IncompleteCodePageTail(data, n);
				// A CR at the end may be the first half of a CR LF.
				if (n > keep && data[n - keep - 1] == '\r')
				{
					++keep;
				}
			}
			n -= keep;
			m_begin = m_end - keep;

			// Text mode: CR LF on disk is LF in the text; a lone CR stays.
			if (!std::memchr(data, '\r', n))
			{
				detail::AppendFromCodePage(std::string_view(reinterpret_cast<const char*>(data), n), m_units);
				return;
			}
			m_text.clear();
			m_text.reserve(n);
			for (size_t i = 0; i < n; ++i)
			{
				if (!(data[i] == '\r' && i + 1 < n && data[i + 1] == '\n'))
				{
					m_text.push_back(static_cast<char>(data[i]));
				}
			}
			detail::AppendFromCodePage(m_text, m_units);
		}

		platform::file::File m_file;
		String m_fullPath;
		TextEncoding m_encoding = TextEncoding::UTF8;
		bool m_utf16 = false;
		bool m_opened = false;
		bool m_atEnd = false;
		bool m_fileDrained = false;
		// Bytes read and not yet taken: [m_begin, m_end) of m_bytes.
		std::vector<unsigned char> m_bytes;
		size_t m_begin = 0;
		size_t m_end = 0;
		// Where the whole UTF-8 characters among them end.
		size_t m_wholeEnd = 0;
		// What decodes a piece of a UTF-8 line.
		detail::UTF8LineDecoder m_decodeLine = detail::ChosenUTF8LineDecoder();
		// The second half of a surrogate pair readChar has given the first half of.
		Optional<char16_t> m_lowSurrogate;
		// UTF-16 and code-page text, decoded a chunk at a time and handed out from m_pos.
		std::string m_text;
		std::u16string m_units;
		size_t m_pos = 0;
	};

	TextReader::TextReader()
		: m_reader(std::make_shared<CTextReader>())
	{
	}

	TextReader::TextReader(const FilePath& path, const Optional<TextEncoding>& encoding)
		: TextReader()
	{
		m_reader->open(path, encoding);
	}

	bool TextReader::isOpened() const
	{
		return m_reader->isOpened();
	}

	Optional<char16_t> TextReader::readChar()
	{
		return m_reader->readChar();
	}

	bool TextReader::readLine(String& line)
	{
		return m_reader->readLine(line);
	}

	void TextReader::close()
	{
		m_reader->close();
	}

	String TextReader::path() const
	{
		return m_reader->fullPath();
	}

	TextEncoding TextReader::encoding() const
	{
		return m_reader->encoding();
	}
}
