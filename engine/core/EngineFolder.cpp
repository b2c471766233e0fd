// The engine folder's lookup in the working directory and beside the program.
#include "engine/core/EngineFolder.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/process/Process.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	// Looks for the engine folder in the working directory, then beside the program file.
	// UseProgramFolderForEngine changes the directory of the whole process, so it has to run
	// before relative paths are opened.
	String ProgramFolder()
	{
		const String program = platform::text::FromNativePath(platform::process::ExecutablePath());
		return program.empty() ? String() : FileSystem::ParentPath(program);
	}

	void UseProgramFolderForEngine()
	{
		if (FileSystem::Exists(u"engine"))
		{
			return;
		}
		const String folder = ProgramFolder();
		if (!folder.empty() && FileSystem::Exists(folder + u"/engine"))
		{
			platform::file::ChangeDirectory(platform::text::ToNativePath(folder));
		}
	}

	String EngineFolderPlaces()
	{
		String places = FileSystem::FullPath(u"engine");
		const String folder = ProgramFolder();
		// Listed only when it differs, so a program started in its own folder names the place
		// once.
		if (!folder.empty() && folder + u"/engine" != places)
		{
			places += u", " + folder + u"/engine";
		}
		return places;
	}
}
