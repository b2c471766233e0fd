// Standard Base64 encoding.
#include "engine/image/Base64.hpp"

namespace orx
{
	// Packs each three bytes into a 24-bit group, first byte highest, and emits four characters of
	// six bits each; empty input gives an empty string.
	String encodeBase64(const std::span<const uint8> bytes)
	{
		static constexpr char16_t Alphabet[] =
			u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
		String text;
		text.reserve((bytes.size() + 2) / 3 * 4);
		size_t i = 0;
		for (; i + 3 <= bytes.size(); i += 3)
		{
			const uint32 group = (uint32(bytes[i]) << 16) | (uint32(bytes[i + 1]) << 8) | bytes[i + 2];
			text += Alphabet[(group >> 18) & 63];
			text += Alphabet[(group >> 12) & 63];
			text += Alphabet[(group >> 6) & 63];
			text += Alphabet[group & 63];
		}
		const size_t rest = bytes.size() - i;
		if (rest > 0)
		{
			// Missing bytes count as zero bits: 0x4D alone gives "TQ==", and 0x4D 0x61 gives
			// "TWE=".
			const uint32 group = (uint32(bytes[i]) << 16) | (rest == 2 ? uint32(bytes[i + 1]) << 8 : 0);
			text += Alphabet[(group >> 18) & 63];
			text += Alphabet[(group >> 12) & 63];
			text += rest == 2 ? Alphabet[(group >> 6) & 63] : u'=';
			text += u'=';
		}
		return text;
	}
}
