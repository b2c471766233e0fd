// openURLInBrowser: a web page opened in the desktop's browser, within the launch rate limit.
#pragma once
#include "engine/base/String.hpp"

namespace orx
{
	// False unless the address begins with "http://" or "https://", when the rate limit refuses,
	// or when no browser could be started.
	bool openURLInBrowser(const String& address);
}
