// Text conversions at the edge to the operating system: UTF-8, the process code page (CP932)
// and native paths. The only code that talks to iconv.
#pragma once
#include <string>
#include <string_view>

namespace orx::platform::text
{
	// What CP932 puts for a character it cannot convert: '?' narrowing, KATAKANA MIDDLE DOT widening.
	inline constexpr char CodePageReplacement = '?';
	inline constexpr char16_t CodePageWideReplacement = u'\u30FB';

	// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD.
	std::string ToUTF8(std::u16string_view text);

	// UTF-8 -> UTF-16. Malformed sequences become U+FFFD.
	std::u16string FromUTF8(std::string_view text);

	// UTF-16 -> the process code page (CP932). Each character it lacks, and each lone surrogate,
	// becomes the replacement byte; the rest is kept.
	std::string ToCodePage(std::u16string_view text, char replacement = CodePageReplacement);

	// The process code page (CP932) -> UTF-16. Each character that is not valid CP932 (a lead
	// byte takes the byte after it along) becomes the replacement; the rest is kept.
	std::u16string FromCodePage(std::string_view bytes, char16_t replacement = CodePageWideReplacement);

	// The one road from an engine path to the OS: '\' becomes '/', then UTF-8.
	std::string ToNativePath(std::u16string_view path);

	// An OS path (UTF-8) back to an engine path.
	std::u16string FromNativePath(std::string_view path);
}
