// CDialog: the common dialogs, each split into a user side on the main thread and a window
// side that the primary thread runs for the Notifier.
#pragma once
#include <array>
#include "engine/core/interfaces/IOrvexDialog.hpp"
#include "engine/core/interfaces/IOrvexNotifier.hpp"

namespace orx
{
	class CDialog final : public IOrvexDialog
	{
	public:
		CDialog();

		void setWindow(WindowHandle hWnd) override;

		void runOpenFileDialog() override;

		Optional<String> getOpenFileName(const String& title, const String& filter) override;

		void runSaveFileDialog() override;

		Optional<String> getSaveFileName(const String& title, const String& filter) override;

		void runColorDialog() override;

		Optional<Color> getColor() override;

		void runFolderDialog() override;

		Optional<String> getFolder(const String& initialFolder) override;

		void runFontDialog() override;

		Optional<FontSelection> getFont() override;

	private:
		// Posts the request and waits until the primary thread has served it.
		static void request(NotifierRequest code);

		// Window side of both file dialogs: the chosen path, or nothing.
		Optional<String> runFileDialog(const String& title, const String& filter, bool save) const;

		WindowHandle m_hWnd = nullptr;

		Optional<String> m_openResult;

		Optional<String> m_saveResult;

		String m_openTitle;

		String m_openFilter;

		String m_saveTitle;

		String m_saveFilter;

		String m_initialFolder;

		Optional<Color> m_colorResult;

		Optional<String> m_folderResult;

		Optional<FontSelection> m_fontResult;

		// Windows colour values, 0x00BBGGRR.
		uint32 m_initialColor = 0xFFFFFF;

		std::array<uint32, 16> m_customColors;
	};
}
