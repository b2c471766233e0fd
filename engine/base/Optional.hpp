// Optional: an engaged flag followed by a value, for optional arguments and results.
#pragma once
#include <optional>

namespace orx
{
	template <class Type>
	using Optional = std::optional<Type>;

	inline constexpr std::nullopt_t none = std::nullopt;
}
