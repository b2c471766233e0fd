// Clipboard: text, pictures and file lists shared with other programs.
#pragma once
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/base/String.hpp"
#include "engine/core/interfaces/IOrvexClipboard.hpp"

namespace orx::Clipboard
{
	// Text first, then a picture, then a file list; None when empty or without a display.
	ClipboardContent GetContentType();

	// Empty unless the clipboard holds text.
	String GetText();

	// Empty unless the clipboard holds a picture that can be read (logged when it cannot);
	// alpha is 255 everywhere.
	Image GetImage();

	// The files of a file list, in list order.
	std::vector<FilePath> GetFilePaths();

	// Through the process code page: characters it lacks are stored as '?'.
	void SetText(const String& text);

	// The picture's red, green and blue (alpha is dropped).
	void SetImage(const Image& image);

	void Clear();
}
