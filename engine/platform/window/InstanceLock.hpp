// Detects a second running instance of the same program for the same user: a socket in the
// abstract namespace whose name is derived from the user id and the program file's path, so
// no file is created and nothing from the environment or the command line becomes a path.
#pragma once
#include <string>

namespace orx::platform::window
{
	// The running program's own file path (from /proc/self/exe); empty when unreadable.
	std::string ProgramFilePath();

	// The fixed-length name held for a program path and user id.
	std::string InstanceLockName(const std::string& programPath, unsigned userId);

	// Holds the name for the life of the process. True when this is the only holder; false when
	// another process (or an earlier call) holds it already.
	bool AcquireInstanceLock(const std::string& programPath);

	// Lets the name go (for tests; the kernel also frees it when the process ends).
	void ReleaseInstanceLock();
}
