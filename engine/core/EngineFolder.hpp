// Where the program finds its engine folder: the working directory, then the program's own folder.
#pragma once
#include "engine/base/String.hpp"

namespace orx
{
	// The folder of the program file, without a trailing '/'; empty when unknown.
	String ProgramFolder();

	// Without an engine folder in the working directory, the program's folder becomes the
	// working directory when it has one, so that the log, the configuration and every relative
	// path agree.
	void UseProgramFolderForEngine();

	// The places looked at, for messages.
	String EngineFolderPlaces();
}
