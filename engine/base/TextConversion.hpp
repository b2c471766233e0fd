// Conversions between String (UTF-16) and narrow text in the process code page.
#pragma once
#include <string>
#include <string_view>
#include "engine/base/String.hpp"

namespace orx
{
	// UTF-16 -> the process code page; each character it lacks becomes '?', the rest is kept.
	std::string ToNarrow(StringView text);

	// ToNarrow of a whole String.
	std::string Narrow(const String& text);

	// The process code page -> UTF-16; each character not valid in it becomes U+30FB (the code
	// page's own replacement), the rest is kept.
	String ToWide(std::string_view text);

	// Each byte widened into one UTF-16 unit (sign-extended); for ASCII text only.
	String Widen(std::string_view ascii);
}
