// IOrvexClipboard: the component interface for the clipboard: text, pictures and file lists.
#pragma once
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"
#include "engine/core/interfaces/IOrvexWindow.hpp"

namespace orx
{
	enum class ClipboardContent : int32
	{
		None = 0,
		Text = 1,
		Image = 2,
		FilePaths = 3,
	};

	class IOrvexClipboard
	{
	public:
		virtual ~IOrvexClipboard() = default;

		// Primary thread, at start-up, with the main window.
		virtual void setWindow(WindowHandle hWnd) = 0;

		// Text first, then a picture, then a file list.
		virtual ClipboardContent getContentType() = 0;

		// Empty unless the clipboard holds text.
		virtual String getText() = 0;

		// Empty unless the clipboard holds a picture that can be read; alpha is 255 everywhere.
		virtual Image getImage() = 0;

		// The files of a file list on the clipboard, in list order; empty without one.
		virtual std::vector<FilePath> getFilePaths() = 0;

		// Text through the process code page: characters it lacks are stored as '?'.
		virtual void setText(const String& text) = 0;

		// The picture's red, green and blue; alpha is dropped.
		virtual void setImage(const Image& image) = 0;

		virtual void clear() = 0;
	};

	template <>
	IOrvexClipboard* createComponent<IOrvexClipboard>();
}
