// Writing a finished encoding to a file without losing the file that was there.
#pragma once
#include <cstddef>
#include "engine/base/String.hpp"

namespace orx
{
	// Writes the bytes beside path and moves them over it only when all of them were written; the
	// parent folder is created first. On failure path is untouched and nothing is left beside it.
	bool WriteFileReplacing(const FilePath& path, const void* bytes, size_t size);
}
