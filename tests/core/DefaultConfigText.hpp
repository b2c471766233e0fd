#pragma once
// The configuration file the engine writes when none is found, written out by hand, apart from
// the code that writes it.
#include <string>

namespace orx::test
{
	inline const std::string ExpectedDefaultConfig =
		"\xEF\xBB\xBF"
		"; Orvex Engine Config\n"
		"; March 2014\n"
		"[Window]\n"
		"iWidth = 640\n"
		"iHeight = 480\n"
		"bFullscreen = false\n"
		"bDisplaySplash = true\n"
		"bSaveScreenshot = true\n"
		"\n"
		"[D3D11]\n"
		"eDriverType = Hardware\n"
		"bPreloadShader = false\n"
		"\n"
		"[Asset]\n"
		"bEnableWarning = true\n";
}
