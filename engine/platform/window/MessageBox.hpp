// Message boxes: the text goes to standard error, and on a display a modal box shows it until
// it is answered.
#pragma once
#include <string>

namespace orx::platform::window
{
	// Shows text with caption and an OK button, and waits for it.
	void ShowMessageBox(const std::u16string& text, const std::u16string& caption);

	// Test seam: while set, boxes are handed to the recorder instead of being shown.
	using MessageBoxRecorder = void (*)(const std::u16string& text, const std::u16string& caption);

	void SetMessageBoxRecorder(MessageBoxRecorder recorder);
}
