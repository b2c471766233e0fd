// INIReader: the file decoded to UTF-8 and parsed by Boost property_tree's INI reader.
#include "engine/base/INIReader.hpp"
#include <sstream>
#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include "engine/base/Format.hpp"
#include "engine/base/StringFunctions.hpp"
#include "engine/base/CodePageText.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/base/TextEncoding.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		// Loads an INI file into a Boost property tree and answers typed lookups from it.
		// CINIReader::open() detects the encoding, reads the raw bytes, converts them to UTF-8
		// with LF line ends and parses the result. The tree, the full path and the opened flag
		// together describe the loaded file, and close() resets all three. INIReader forwards to
		// CINIReader, and the getOpt specialisations start from get(), so a missing key and a
		// value that does not convert both come back as none.
		bool ReadWhole(const FilePath& path, std::string& bytes)
		{
			platform::file::File file;
			if (!file.open(platform::text::ToNativePath(path), platform::file::OpenMode::Read))
			{
				return false;
			}
			bytes.clear();
			char buffer[1 << 14];
			for (;;)
			{
				const int64 n = file.read(buffer, sizeof(buffer));
				bytes.append(buffer, static_cast<size_t>(n));
				// A short read ends the loop; a file of exactly 16384 bytes therefore needs a
				// second read.
				if (n < static_cast<int64>(sizeof(buffer)))
				{
					return true;
				}
			}
		}

		// The file's text as UTF-8 with LF line ends, the mark dropped.
		std::string ToUTF8Text(const std::string& bytes, const TextEncoding encoding)
		{
			std::u16string text;
			switch (encoding)
			{
			case TextEncoding::UTF8:
				// rfind with position 0 can match only at the start, so this is a prefix test that
				// skips the three mark bytes.
				text = platform::text::FromUTF8(std::string_view(bytes).substr(bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0));
				break;
			case TextEncoding::UTF16LE:
			case TextEncoding::UTF16BE:
			{
				const bool big = encoding == TextEncoding::UTF16BE;
				text.reserve(bytes.size() / 2);
				const bool marked = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
				// Pairs are taken only while both bytes exist, so an odd last byte is dropped.
				for (size_t i = marked ? 2 : 0; i + 1 < bytes.size(); i += 2)
				{
					// Going through unsigned char stops bytes from 0x80 up being sign-extended
					// into the other half. The bytes 30 42 give 0x3042 when big-endian and 0x4230
					// when little-endian.
					const auto b0 = static_cast<unsigned char>(bytes[i]);
					const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
					text.push_back(big ? static_cast<char16_t>((b0 << 8) | b1) : static_cast<char16_t>(b0 | (b1 << 8)));
				}
				break;
			}
			case TextEncoding::Unknown:
				detail::AppendFromCodePage(bytes, text);
				break;
			}
			std::u16string lf;
			lf.reserve(text.size());
			for (size_t i = 0; i < text.size(); ++i)
			{
				// Only a CR directly before an LF is dropped; a lone CR stays in the text.
				if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
				{
					lf.push_back(text[i]);
				}
			}
			return platform::text::ToUTF8(lf);
		}
	}

	class INIReader::CINIReader
	{
	public:
		bool open(const FilePath& path)
		{
			// The old contents go first, so a failed open leaves the reader closed instead of
			// still answering from the previous file.
			close();
			const TextEncoding encoding = DetectTextEncoding(path);
			std::string bytes;
			if (!ReadWhole(path, bytes))
			{
				return false;
			}
			std::istringstream stream(ToUTF8Text(bytes, encoding));
			try
			{
				boost::property_tree::ini_parser::read_ini(stream, m_tree);
			}
			catch (const std::exception&)
			{
				// Boost reports malformed lines and duplicate keys by throwing. The exception
				// stops here, and the caller sees false and a log line.
				m_tree.clear();
				return failed(path);
			}
			m_fullPath = FileSystem::FullPath(path);
			m_opened = true;
			return true;
		}

		void close()
		{
			m_tree.clear();
			m_fullPath.clear();
			m_opened = false;
		}

		bool isOpened() const { return m_opened; }

		const String& fullPath() const { return m_fullPath; }

		Optional<String> get(const String& key) const
		{
			// The '.' separates section from key: "Window.width" looks up width under [Window],
			// and a key without a '.' is looked up at the top level. A dot within a section or key
			// name would be split as well.
			const boost::property_tree::ptree::path_type treePath(platform::text::ToUTF8(key), '.');
			const auto value = m_tree.get_optional<std::string>(treePath);
			if (!value)
			{
				return none;
			}
			return platform::text::FromUTF8(*value);
		}

	private:
		bool failed(const FilePath& path)
		{
			LogFormat(1, u"INIReader \"", FileSystem::FullPath(path), u"\" のロードに失敗しました。");
			return false;
		}

		boost::property_tree::ptree m_tree;
		String m_fullPath;
		bool m_opened = false;
	};

	INIReader::INIReader()
		: m_reader(std::make_shared<CINIReader>())
	{
	}

	INIReader::INIReader(const FilePath& path)
		: INIReader()
	{
		// The result is dropped, so after this constructor isOpened() is the way to learn whether
		// loading worked.
		m_reader->open(path);
	}

	bool INIReader::open(const FilePath& path)
	{
		return m_reader->open(path);
	}

	bool INIReader::isOpened() const
	{
		return m_reader->isOpened();
	}

	String INIReader::path() const
	{
		return m_reader->fullPath();
	}

	Optional<String> INIReader::get(const String& key) const
	{
		return m_reader->get(key);
	}

	void INIReader::close()
	{
		m_reader->close();
	}

	template <>
	Optional<String> INIReader::getOpt<String>(const String& key) const
	{
		return get(key);
	}

	// Accepts only true and false, in any letter case; other spellings such as 1 or yes give none.
	template <>
	Optional<bool> INIReader::getOpt<bool>(const String& key) const
	{
		const Optional<String> value = get(key);
		if (!value)
		{
			return none;
		}
		const String lower = ToLower(*value);
		if (lower == u"true")
		{
			return true;
		}
		if (lower == u"false")
		{
			return false;
		}
		return none;
	}

	template <>
	Optional<int32> INIReader::getOpt<int32>(const String& key) const
	{
		const Optional<String> value = get(key);
		if (!value)
		{
			return none;
		}
		// Leading blanks skipped, stops at the first character that cannot belong to the number.
		std::istringstream stream(platform::text::ToUTF8(*value));
		// The classic locale keeps a global locale's digit grouping from changing how numbers are
		// read.
		stream.imbue(std::locale::classic());
		int32 number = 0;
		// Text after the digits is ignored, so "12px" gives 12. Extraction fails, giving none,
		// when there are no leading digits or the number does not fit in int32.
		if (!(stream >> number))
		{
			return none;
		}
		return number;
	}
}
