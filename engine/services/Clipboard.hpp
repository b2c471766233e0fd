// CClipboard: text, pictures and file lists on the desktop's clipboard.
#pragma once
#include "engine/core/interfaces/IOrvexClipboard.hpp"

namespace orx
{
	class CClipboard final : public IOrvexClipboard
	{
	public:
		// Leaves what this program put on the clipboard to the desktop's clipboard manager.
		~CClipboard() override;

		void setWindow(WindowHandle hWnd) override;

		ClipboardContent getContentType() override;

		String getText() override;

		Image getImage() override;

		std::vector<FilePath> getFilePaths() override;

		void setText(const String& text) override;

		void setImage(const Image& image) override;

		void clear() override;

	private:
		WindowHandle m_hWnd = nullptr;

		// The file paths last read.
		std::vector<FilePath> m_filePaths;
	};
}
