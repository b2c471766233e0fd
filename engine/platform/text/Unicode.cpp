// UTF-8 / UTF-16 by hand; CP932 through iconv.
#include "engine/platform/text/Unicode.hpp"
#include <cerrno>
#include <iconv.h>

namespace orx::platform::text
{
	namespace
	{
		// Converts text between UTF-16, UTF-8 and CP932. The UTF-8 directions decode one code
		// point at a time and hand it to an append helper. The CP932 directions share one iconv
		// loop, which takes a skip function for its source encoding to step over what iconv
		// rejects. Malformed input does not stop a conversion; a replacement goes in its place and
		// decoding carries on behind it.
		constexpr char32_t Replacement = 0xFFFD;

		// Expects a code point that is no surrogate; ToUTF8 sees to that. U+20AC takes the
		// three-byte branch and becomes E2 82 AC.
		void AppendUTF8(std::string& out, char32_t c)
		{
			if (c < 0x80)
			{
				out.push_back(static_cast<char>(c));
			}
			else if (c < 0x800)
			{
				out.push_back(static_cast<char>(0xC0 | (c >> 6)));
				out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
			}
			else if (c < 0x10000)
			{
				out.push_back(static_cast<char>(0xE0 | (c >> 12)));
				out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
				out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
			}
			else
			{
				out.push_back(static_cast<char>(0xF0 | (c >> 18)));
				out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
				out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
				out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
			}
		}

		void AppendUTF16(std::u16string& out, char32_t c)
		{
			if (c < 0x10000)
			{
				out.push_back(static_cast<char16_t>(c));
			}
			else
			{
				// U+1F600 leaves 0xF600 here; its upper bits (0x3D) give D83D and its lower ten
				// (0x200) give DE00.
				c -= 0x10000;
				out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
				out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
			}
		}

		// How many input bytes one unconvertible character takes, at the start of what is left.
		using SkipFunction = size_t (*)(const unsigned char* at, size_t left);

		// A lead byte swallows the byte after it, whatever it is; anything else stands alone.
		size_t SkipCodePageCharacter(const unsigned char* at, const size_t left)
		{
			// The gap between the two lead ranges holds single-byte characters. A lead byte at the
			// very end has no partner and counts as one byte.
			const bool lead = (at[0] >= 0x81 && at[0] <= 0x9F) || (at[0] >= 0xE0 && at[0] <= 0xFC);
			return lead && left >= 2 ? 2 : 1;
		}

		// A surrogate pair is one character; any other unit (a lone surrogate too) is one.
		size_t SkipUTF16LECharacter(const unsigned char* at, const size_t left)
		{
			if (left >= 4)
			{
				const unsigned first = at[0] | (at[1] << 8);
				const unsigned second = at[2] | (at[3] << 8);
				if (first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF)
				{
					return 4;
				}
			}
			// An odd last byte is skipped alone, so the caller's count of bytes left cannot go
			// below zero.
			return left >= 2 ? 2 : left;
		}

		// Runs one iconv conversion over the whole input; each character that cannot be converted
		// (invalid, unmapped or cut off at the end) is skipped and replacement written instead.
		void Convert(const char* to, const char* from, const char* in, const size_t inBytes,
			const std::string_view replacement, const SkipFunction skip, std::string& out)
		{
			out.clear();
			iconv_t cd = iconv_open(to, from);
			if (cd == reinterpret_cast<iconv_t>(-1))
			{
				return;
			}
			// Room for the usual case: a single CP932 byte can widen to two bytes of UTF-16. The
			// E2BIG branch covers anything longer.
			out.assign(inBytes * 2 + 16, '\0');
			char* src = const_cast<char*>(in);
			size_t srcLeft = inBytes;
			size_t used = 0;
			while (srcLeft > 0)
			{
				// Worked out anew on each pass, because a resize below may move the buffer.
				char* dst = out.data() + used;
				size_t dstLeft = out.size() - used;
				const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
				// Taken before the result is looked at: iconv keeps what it converted up to the
				// point where it stopped, even when it reports an error.
				used = out.size() - dstLeft;
				if (r != static_cast<size_t>(-1))
				{
					continue;
				}
				if (errno == E2BIG)
				{
					out.resize(out.size() * 2);
					continue;
				}
				// EILSEQ is an invalid or unmapped character, EINVAL one cut off at the end. Any
				// other error drops the whole output, so the caller gets an empty string.
				if (errno != EILSEQ && errno != EINVAL)
				{
					used = 0;
					break;
				}
				// iconv leaves src at the start of the sequence it rejected, so the skip function
				// looks at exactly that character.
				const size_t skipped = skip(reinterpret_cast<const unsigned char*>(src), srcLeft);
				src += skipped;
				srcLeft -= skipped;
				if (out.size() - used < replacement.size())
				{
					out.resize(out.size() * 2 + replacement.size());
				}
				out.replace(used, replacement.size(), replacement);
				used += replacement.size();
			}
			iconv_close(cd);
			out.resize(used);
		}
	}

	std::string ToUTF8(std::u16string_view text)
	{
		std::string out;
		out.reserve(text.size());
		for (size_t i = 0; i < text.size(); ++i)
		{
			char32_t c = text[i];
			if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
			{
				// D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The second unit is used up
				// here, hence the extra step of i.
				c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
				++i;
			}
			else if (c >= 0xD800 && c <= 0xDFFF)
			{
				c = Replacement;
			}
			AppendUTF8(out, c);
		}
		return out;
	}

	std::u16string FromUTF8(std::string_view text)
	{
		std::u16string out;
		out.reserve(text.size());
		const auto* s = reinterpret_cast<const unsigned char*>(text.data());
		const size_t n = text.size();
		size_t i = 0;
		while (i < n)
		{
			const unsigned char b = s[i];
			size_t len = 0;
			char32_t c = 0;
			// The smallest code point that needs this length. It exposes overlong forms: C0 80
			// decodes to 0, which is below 0x80.
			char32_t min = 0;
			if (b < 0x80) { len = 1; c = b; }
			else if ((b & 0xE0) == 0xC0) { len = 2; c = b & 0x1F; min = 0x80; }
			else if ((b & 0xF0) == 0xE0) { len = 3; c = b & 0x0F; min = 0x800; }
			else if ((b & 0xF8) == 0xF0) { len = 4; c = b & 0x07; min = 0x10000; }
			else { AppendUTF16(out, Replacement); ++i; continue; }

			if (i + len > n)
			{
				AppendUTF16(out, Replacement);
				++i;
				continue;
			}
			bool valid = true;
			for (size_t k = 1; k < len; ++k)
			{
				if ((s[i + k] & 0xC0) != 0x80) { valid = false; break; }
				c = (c << 6) | (s[i + k] & 0x3F);
			}
			if (!valid || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
			{
				AppendUTF16(out, Replacement);
				// Only the lead byte is given up, so valid text right after it survives: E3 41 42
				// becomes U+FFFD, 'A', 'B'.
				++i;
				continue;
			}
			AppendUTF16(out, c);
			i += len;
		}
		return out;
	}

	std::string ToCodePage(const std::u16string_view text, const char replacement)
	{
		std::string out;
		Convert("CP932", "UTF-16LE", reinterpret_cast<const char*>(text.data()), text.size() * 2,
			std::string_view(&replacement, 1), &SkipUTF16LECharacter, out);
		return out;
	}

	std::u16string FromCodePage(const std::string_view bytes, const char16_t replacement)
	{
		// Low byte first, as the output is UTF-16LE: U+30FB is stored as FB 30.
		const char unit[2] = { static_cast<char>(replacement & 0xFF), static_cast<char>(replacement >> 8) };
		std::string raw;
		Convert("UTF-16LE", "CP932", bytes.data(), bytes.size(), std::string_view(unit, 2), &SkipCodePageCharacter, raw);
		std::u16string out(raw.size() / 2, u'\0');
		for (size_t i = 0; i < out.size(); ++i)
		{
			// Put together from single bytes, so the result does not depend on the byte order of
			// the machine.
			out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) | (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
		}
		return out;
	}

	std::string ToNativePath(std::u16string_view path)
	{
		std::u16string p(path);
		for (char16_t& c : p)
		{
			if (c == u'\\')
			{
				c = u'/';
			}
		}
		return ToUTF8(p);
	}

	std::u16string FromNativePath(std::string_view path)
	{
		// Slashes stay as they are; the change made by ToNativePath is not undone.
		return FromUTF8(path);
	}
}
