// Conversions between String (UTF-16) and narrow text in the process code page.
#pragma once
#include <string>
#include <string_view>
#include "engine/base/String.hpp"

namespace orx
{
	// UTF-16 -> the process code page; empty when the conversion fails (a character it lacks).
	std::string ToNarrow(StringView text);

	// ToNarrow of a whole String.
	std::string Narrow(const String& text);

	// The process code page -> UTF-16; empty when the bytes are not valid in it.
	String ToWide(std::string_view text);

	// Each byte widened into one UTF-16 unit (sign-extended); for ASCII text only.
	String Widen(std::string_view ascii);
}
