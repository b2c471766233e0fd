// The block-wise UTF-8 decoders against the decoding of one character at a time, on random mixes
// of well-formed, malformed and cut sequences with random padding after them.
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/base/UTF8Decode.hpp"

using namespace orx::detail;

namespace
{
	// Runs the block-wise decoders over random byte strings and compares each with a slow
	// reference. OneByOne builds the reference: DecodeUTF8Character returns how many bytes it
	// took, and AppendUTF16 the place after the units it wrote. Decode calls one decoder on the
	// same bytes with padding behind them. The result must not depend on the padding, so each
	// string is decoded with three kinds of it.
	std::u16string OneByOne(const std::string& bytes)
	{
		const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
		// Two units for each byte are more than enough, as a character takes at least one byte and
		// gives at most two units; resize cuts off the rest.
		std::u16string units(bytes.size() * 2, u'\0');
		char16_t* d = units.data();
		for (size_t i = 0; i < bytes.size();)
		{
			char32_t c;
			i += DecodeUTF8Character(s + i, bytes.size() - i, c);
			d = AppendUTF16(c, d);
		}
		units.resize(static_cast<size_t>(d - units.data()));
		return units;
	}

	using Decoder = size_t (*)(const unsigned char*, size_t, char16_t*);

	std::u16string Decode(const Decoder decoder, const std::string& bytes, const char padding)
	{
		const std::string padded = bytes + std::string(UTF8DecodePadding, padding);
		std::vector<char16_t> units(bytes.size() + UTF8DecodePadding);
		const size_t count = decoder(reinterpret_cast<const unsigned char*>(padded.data()), bytes.size(), units.data());
		// One to three bytes give one unit, four give two and a replaced byte gives one, so the
		// units never outnumber the bytes.
		EXPECT_LE(count, bytes.size());
		return std::u16string(units.data(), count);
	}
}

TEST(UTF8Decode, BlocksMatchOneCharacterAtATime)
{
	struct Way { const char* name; Decoder decoder; bool available; };
	std::vector<Way> ways = { { "portable", DecodeUTF8Portable, true }, { "chosen", DecodeUTF8, true } };
#if defined(__x86_64__) || defined(__i386__)
	// Listed on x86 but run only when the processor reports all three features; without them the
	// call could end in an illegal instruction.
	ways.push_back({ "avx2", DecodeUTF8AVX2, __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") });
#endif
	// The first eight must stay well-formed, since rounds with kinds = 8 draw from these alone.
	const std::string fragments[] = { "a", "0123456789abcdef", "xyz ", "\xC3\xA9", "\xC2\x80", "\xDF\xBF", "\xE6\xBC\xA2",
		"\xE3\x81\x82\xE3\x81\x84", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF0\x9F\x98\x80", "\xED\xA0\x80",
		"\xE0\x80\x80", "\xC0\xAF", "\xC1", "\x80", "\xFF", "\xE3\x81", "\xF0\x9F", "\xF4\x90\x80\x80", "\r", "\n" };
	std::mt19937 random(11);
	for (const Way& way : ways)
	{
		if (!way.available)
		{
			continue;
		}
		SCOPED_TRACE(way.name);
		for (int round = 0; round < 20000; ++round)
		{
			std::string bytes;
			const size_t size = random() % 70;
			// Every third round keeps to well-formed ASCII and kana, where the blocks do the work.
			const size_t kinds = round % 3 == 0 ? 8 : std::size(fragments);
			while (bytes.size() < size)
			{
				bytes += fragments[random() % kinds];
			}
			// Overwrites about one byte in eight, in every fifteenth round also in text built from
			// well-formed fragments.
			if (round % 5 == 0)
			{
				for (char& b : bytes)
				{
					b = random() % 8 == 0 ? static_cast<char>(random()) : b;
				}
			}
			const std::u16string expected = OneByOne(bytes);
			// A decoder that took padding for text would show here: 0x80 would complete a cut
			// "\xE3\x81", and 0xE3 looks like the start of another character.
			for (const char padding : { '\0', '\x80', '\xE3' })
			{
				ASSERT_EQ(Decode(way.decoder, bytes, padding), expected) << "round " << round << ", " << bytes.size() << " bytes";
			}
		}
	}
}
