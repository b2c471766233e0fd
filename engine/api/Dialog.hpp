// Dialog: the common dialogs. Each blocks the calling thread (the one running Main) while the
// dialog is open, and gives nothing when it was cancelled or closed, or when there is no display.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/String.hpp"
#include "engine/core/interfaces/IOrvexDialog.hpp"

namespace orx::Dialog
{
	// The filter is description, line feed, patterns, line feed, and so on, as in
	// u"Pictures\n*.png;*.jpg\nAll files\n*.*"; the first pair is chosen at first.
	Optional<FilePath> GetOpenFileName(const String& title = String(), const String& filter = String());

	// As GetOpenFileName; a name typed without an extension gets the current filter's, and an
	// existing file is only chosen after confirming.
	Optional<FilePath> GetSaveFileName(const String& title = String(), const String& filter = String());

	// Opens on white; the chosen colour with alpha 255.
	Optional<Color> GetColor();

	// Opens at initialFolder (taken from the working directory when relative).
	Optional<FilePath> GetFolder(const FilePath& initialFolder = String());

	// Opens on "メイリオ" at 12 points (16 pixels); the chosen face and its size in points.
	Optional<FontSelection> GetFont();
}
