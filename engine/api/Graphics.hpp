// Graphics: screenshots of the frame.
#pragma once
#include "engine/base/String.hpp"

namespace orx::Graphics
{
	// Saves the next presented frame to path; an empty path names it after the local time under
	// the initial working directory: "Screenshot/yyyyMMdd-HHmmss-SSS.png".
	void SaveScreenshot(const FilePath& path);

	void SaveScreenshot();
}
