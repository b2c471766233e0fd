// TextReader: chunked reads decoded into a buffer of UTF-16 units, handed out by index.
#include "engine/base/TextReader.hpp"
#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/base/CodePageText.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		constexpr size_t ChunkSize = 1 << 16;
		constexpr char16_t Replacement = 0xFFFD;

		// Bytes at the end of [data, data + n) that start a UTF-8 sequence not yet complete.
		size_t IncompleteUTF8Tail(const unsigned char* data, const size_t n)
		{
			for (size_t back = 1; back <= std::min<size_t>(3, n); ++back)
			{
				const unsigned char b = data[n - back];
				if ((b & 0xC0) != 0x80)
				{
					const size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
					return len > back ? back : 0;
				}
			}
			return 0;
		}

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

		// UTF-8 bytes to UTF-16 appended to out; malformed sequences become U+FFFD.
		void DecodeUTF8(const unsigned char* s, const size_t n, std::u16string& out)
		{
			// Never more units than bytes: write into room made once, then trim.
			const size_t start = out.size();
			out.resize(start + n);
			char16_t* d = out.data() + start;
			size_t i = 0;
			while (i < n)
			{
				// ASCII runs eight bytes at a time.
				while (i + 8 <= n)
				{
					uint64 word;
					std::memcpy(&word, s + i, 8);
					if (word & 0x8080808080808080ull)
					{
						break;
					}
					for (int k = 0; k < 8; ++k)
					{
						d[k] = s[i + k];
					}
					d += 8;
					i += 8;
				}
				if (i >= n)
				{
					break;
				}
				const unsigned char b = s[i];
				if (b < 0x80)
				{
					*d++ = b;
					++i;
					continue;
				}
				size_t len = 0;
				char32_t c = 0;
				char32_t min = 0;
				if ((b & 0xE0) == 0xC0) { len = 2; c = b & 0x1F; min = 0x80; }
				else if ((b & 0xF0) == 0xE0) { len = 3; c = b & 0x0F; min = 0x800; }
				else if ((b & 0xF8) == 0xF0) { len = 4; c = b & 0x07; min = 0x10000; }
				bool valid = len != 0 && i + len <= n;
				for (size_t k = 1; valid && k < len; ++k)
				{
					valid = (s[i + k] & 0xC0) == 0x80;
					c = (c << 6) | (s[i + k] & 0x3F);
				}
				if (!valid || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
				{
					*d++ = Replacement;
					++i;
					continue;
				}
				if (c < 0x10000)
				{
					*d++ = static_cast<char16_t>(c);
				}
				else
				{
					*d++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
					*d++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
				}
				i += len;
			}
			out.resize(static_cast<size_t>(d - out.data()));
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
			m_units.clear();
			m_pos = 0;
			m_carry.clear();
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
		// Decodes the next chunk into m_units; false when nothing is left.
		bool refill()
		{
			m_units.clear();
			m_pos = 0;
			while (m_units.empty())
			{
				if (m_fileDrained)
				{
					if (m_carry.empty())
					{
						return false;
					}
					std::vector<unsigned char> rest;
					rest.swap(m_carry);
					decode(rest.data(), rest.size(), true);
					continue;
				}
				std::vector<unsigned char>& bytes = m_bytes;
				bytes.assign(m_carry.begin(), m_carry.end());
				m_carry.clear();
				const size_t start = bytes.size();
				bytes.resize(start + ChunkSize);
				const int64 got = m_file.read(bytes.data() + start, static_cast<int64>(ChunkSize));
				bytes.resize(start + static_cast<size_t>(got));
				if (got < static_cast<int64>(ChunkSize))
				{
					m_fileDrained = true;
				}
				decode(bytes.data(), bytes.size(), m_fileDrained);
			}
			return true;
		}

		// Decodes bytes into m_units; unless final, a partial character at the end waits in m_carry.
		void decode(const unsigned char* data, size_t n, const bool final)
		{
			if (m_utf16)
			{
				const size_t whole = n & ~size_t(1);
				if (!final)
				{
					m_carry.assign(data + whole, data + n);
				}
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
			if (!final)
			{
				keep = m_encoding == TextEncoding::UTF8 ? IncompleteUTF8Tail(data, n) : IncompleteCodePageTail(data, n);
				// A CR at the end may be the first half of a CR LF.
				if (n > keep && data[n - keep - 1] == '\r')
				{
					++keep;
				}
				m_carry.assign(data + n - keep, data + n);
			}
			n -= keep;

			// Text mode: CR LF on disk is LF in the text; a lone CR stays.
			if (!std::memchr(data, '\r', n))
			{
				if (m_encoding == TextEncoding::UTF8)
				{
					DecodeUTF8(data, n, m_units);
				}
				else
				{
					detail::AppendFromCodePage(std::string_view(reinterpret_cast<const char*>(data), n), m_units);
				}
				return;
			}
			m_text.clear();
			m_text.reserve(n);
			for (size_t i = 0; i < n; ++i)
			{
				if (!(data[i] == '\r' && i + 1 < n && data[i + 1] == '\n'))
				{
					m_text.push_back(data[i]);
				}
			}
			m_units.reserve(m_text.size());
			if (m_encoding == TextEncoding::UTF8)
			{
				DecodeUTF8(m_text.data(), m_text.size(), m_units);
			}
			else
			{
				detail::AppendFromCodePage(std::string_view(reinterpret_cast<const char*>(m_text.data()), m_text.size()), m_units);
			}
		}

		platform::file::File m_file;
		String m_fullPath;
		TextEncoding m_encoding = TextEncoding::UTF8;
		bool m_utf16 = false;
		bool m_opened = false;
		bool m_atEnd = false;
		bool m_fileDrained = false;
		std::vector<unsigned char> m_bytes;
		std::vector<unsigned char> m_text;
		std::vector<unsigned char> m_carry;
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
