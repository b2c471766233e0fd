// FileSystem: path arithmetic and the file operations the engine needs.
// Paths are Strings with '/' or '\' separators; composed paths use '/' only.
#pragma once
#include "engine/base/DateTime.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/String.hpp"

namespace orx::FileSystem
{
	// The leaf up to its last '.' (a/file.tar.gz gives file.tar); the whole leaf without a '.'.
	String BaseName(const FilePath& path);

	// The leaf from its last '.' on, without the '.', in lower case; empty without a '.'.
	String Extension(const FilePath& path);

	// A path starting at the root is kept; any other is appended to the current directory.
	String FullPath(const FilePath& path);

	// The full path without its last part.
	String ParentPath(const FilePath& path);

	// The working directory when the program started.
	String InitialPath();

	// A file or a directory is there.
	bool Exists(const FilePath& path);

	// A regular file's size; for anything else the total size of the files below it (0 when none).
	int64 Size(const FilePath& path);

	// The last-write time in local time; empty when the attributes cannot be read.
	Optional<DateTime> WriteTime(const FilePath& path);

	// Creates the directory and its missing parents; true when it exists afterwards.
	bool CreateDirectories(const FilePath& path);

	// Makes sure the directory that holds the path exists.
	bool CreateParentDirectories(const FilePath& path);

	// Deletes a file, or an empty directory.
	bool Remove(const FilePath& path);

	// Moves from onto to. An existing to fails the move unless overwrite is set; a failed move never
	// loses the existing to.
	bool Rename(const FilePath& from, const FilePath& to, bool overwrite = false);

	// Creates a new empty file with a unique name in the temporary directory and gives its full path;
	// empty on failure. The caller removes it.
	String TemporaryFilePath();
}
