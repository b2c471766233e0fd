// TextReader on arbitrary bytes in every encoding; for UTF-8 the lines, joined by LF, must be the
// characters readChar gives, and each way of decoding a line must agree with the others.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "FuzzFile.hpp"
#include "engine/base/TextReader.hpp"
#include "engine/base/UTF8Decode.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace
{
	// Puts LF between lines but none after the last, so "a" and "b" become "a\nb", the form
	// compared with Chars.
	std::u16string Lines(const orx::String& path, const orx::Optional<orx::TextEncoding>& encoding)
	{
		orx::TextReader reader(path, encoding);
		std::u16string joined;
		orx::String line;
		for (bool first = true; reader.readLine(line); first = false)
		{
			joined += (first ? u"" : u"\n") + line;
		}
		return joined;
	}

	std::u16string Chars(const orx::String& path, const orx::Optional<orx::TextEncoding>& encoding)
	{
		orx::TextReader reader(path, encoding);
		std::u16string units;
		while (const orx::Optional<char16_t> unit = reader.readChar())
		{
			units.push_back(*unit);
		}
		return units;
	}

	// The output buffer has one unit per input byte plus padding, as room for a decoder that
	// writes past its result. The decoder's return value is the number of units kept; taken
	// receives the bytes consumed.
	std::u16string DecodeWith(const orx::detail::UTF8LineDecoder decoder, const std::vector<unsigned char>& padded, const size_t size, size_t& taken)
	{
		std::vector<char16_t> units(size + orx::detail::UTF8DecodePadding);
		return std::u16string(units.data(), decoder(padded.data(), size, units.data(), taken));
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const orx::fuzz::FuzzFile file("txt");
	if (!file.write(data, size))
	{
		return 0;
	}
	const orx::String path = orx::platform::text::FromUTF8(file.path());
	for (const orx::Optional<orx::TextEncoding> encoding : { orx::Optional<orx::TextEncoding>(), orx::Optional<orx::TextEncoding>(orx::TextEncoding::Unknown),
		orx::Optional<orx::TextEncoding>(orx::TextEncoding::UTF16LE), orx::Optional<orx::TextEncoding>(orx::TextEncoding::UTF16BE) })
	{
		// These encodings have no expected text; the reader only has to get through the input, and
		// volatile keeps the result in use.
		volatile size_t units = Lines(path, encoding).size();
		(void)units;
	}
	if (Lines(path, orx::TextEncoding::UTF8) != Chars(path, orx::TextEncoding::UTF8))
	{
		__builtin_trap();
	}

	std::vector<unsigned char> padded(data, data + size);
	// The padding is initialised and holds no LF, so reading ahead cannot find a line end beyond
	// the input.
	padded.resize(size + orx::detail::UTF8DecodePadding, 0x80);
	size_t portableTaken = 0, chosenTaken = 0;
	const std::u16string portable = DecodeWith(orx::detail::DecodeUTF8LinePortable, padded, size, portableTaken);
	const std::u16string chosen = DecodeWith(orx::detail::DecodeUTF8Line, padded, size, chosenTaken);
	// Both decoders must agree on text and length, and stop at the first LF or at the end:
	// "ab\ncd" takes 2 bytes, "abcd" takes 4.
	if (portable != chosen || portableTaken != chosenTaken || portableTaken != static_cast<size_t>(std::find(data, data + size, '\n') - data))
	{
		// Trapping ends the process, which makes the fuzzer report the input.
		__builtin_trap();
	}
	return 0;
}
