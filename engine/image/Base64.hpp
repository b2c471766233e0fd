// Standard Base64 (A-Z, a-z, 0-9, '+', '/'), '=' padded, no line breaks.
#pragma once
#include <span>
#include "engine/base/String.hpp"

namespace orx
{
	String encodeBase64(std::span<const uint8> bytes);
}
