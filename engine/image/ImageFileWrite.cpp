// Writing a finished encoding beside its target and renaming it into place.
#include "engine/image/ImageFileWrite.hpp"
#include "engine/base/BinaryWriter.hpp"
#include "engine/base/FileSystem.hpp"

namespace orx
{
	// Writes the bytes to a neighbouring file, closes it and renames it over path; a short write
	// or failed rename deletes the neighbour, and a failed open returns before anything is
	// written.
	bool WriteFileReplacing(const FilePath& path, const void* bytes, const size_t size)
	{
		const FilePath beside = path + u".writing";
		BinaryWriter writer;
		if (!writer.open(beside, OpenMode::Trunc))
		{
			return false;
		}
		const bool written = writer.write(bytes, static_cast<int64>(size)) == static_cast<int64>(size);
		writer.close();
		if (!written || !FileSystem::Rename(beside, path, true))
		{
			FileSystem::Remove(beside);
			return false;
		}
		return true;
	}
}
