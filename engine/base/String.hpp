// String: the engine's UTF-16 text type; FilePath, a String holding a path; StringView, a view of either.
#pragma once
#include <string>
#include <string_view>
#include "engine/base/Types.hpp"

namespace orx
{
	using String = std::u16string;
	using FilePath = String;

	// A non-owning view of UTF-16 text; made from a String it points into the string's buffer.
	using StringView = std::u16string_view;
}
