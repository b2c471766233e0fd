// The running program as the OS sees it.
#pragma once
#include <string>

namespace orx::platform::process
{
	// The full path of the program file (UTF-8); empty when it cannot be read.
	std::string ExecutablePath();
}
