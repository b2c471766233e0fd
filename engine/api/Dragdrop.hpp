// Dragdrop: files dropped on the main window from other programs.
#pragma once
#include <vector>
#include "engine/base/Point.hpp"
#include "engine/base/String.hpp"

namespace orx::Dragdrop
{
	// True at first.
	bool IsAcceptingFiles();

	// Switching off also discards the paths not taken yet.
	void AcceptFiles(bool accept);

	// Paths are waiting to be taken.
	bool HasNewFilePaths();

	// The paths of the last drop, in drop order; empty until the next drop.
	std::vector<FilePath> TakeFilePaths();

	// Where the last drop landed, in client coordinates.
	Point GetDropPos();
}
