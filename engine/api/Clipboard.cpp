// Clipboard: each function asks the Clipboard component.
#include "engine/api/Clipboard.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::Clipboard
{
	ClipboardContent GetContentType()
	{
		IOrvexClipboard* clipboard = OrvexEngine::GetClipboard();
		// Without a component the answer is None, the same as for an empty clipboard, so a caller
		// cannot tell the two apart.
		return clipboard ? clipboard->getContentType() : ClipboardContent::None;
	}

	String GetText()
	{
		IOrvexClipboard* clipboard = OrvexEngine::GetClipboard();
		return clipboard ? clipboard->getText() : String();
	}

	Image GetImage()
	{
		IOrvexClipboard* clipboard = OrvexEngine::GetClipboard();
		return clipboard ? clipboard->getImage() : Image();
	}

	std::vector<FilePath> GetFilePaths()
	{
		IOrvexClipboard* clipboard = OrvexEngine::GetClipboard();
		// The empty list stands in for a missing component, so callers can loop over the result
		// without a check.
		return clipboard ? clipboard->getFilePaths() : std::vector<FilePath>();
	}

	void SetText(const String& text)
	{
		// With no component the text is dropped silently: the function returns nothing, so the
		// caller gets no sign of it.
		if (IOrvexClipboard* clipboard = OrvexEngine::GetClipboard())
		{
			clipboard->setText(text);
		}
	}

	void SetImage(const Image& image)
	{
		if (IOrvexClipboard* clipboard = OrvexEngine::GetClipboard())
		{
			clipboard->setImage(image);
		}
	}

	void Clear()
	{
		if (IOrvexClipboard* clipboard = OrvexEngine::GetClipboard())
		{
			clipboard->clear();
		}
	}
}
