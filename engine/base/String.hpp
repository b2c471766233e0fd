// String: the engine's UTF-16 text type, and FilePath, a String holding a path.
#pragma once
#include <string>
#include "engine/base/Types.hpp"

namespace orx
{
	using String = std::u16string;
	using FilePath = String;
}
