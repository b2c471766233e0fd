// CDialog: the user sides store their inputs, post their request and poll every 25 ms; the
// window sides empty their result, run the dialog and fill the result only when confirmed.
#include "engine/services/Dialog.hpp"
#include <algorithm>
#include "engine/base/FileSystem.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/desktop/Dialogs.hpp"
#include "engine/platform/desktop/Gtk.hpp"
#include "engine/platform/time/Clock.hpp"

namespace orx
{
	namespace
	{
		namespace desktop = platform::desktop;

		// Runs each common dialog as a pair of calls that meet in member fields. A get method
		// stores its inputs, if it has some, posts a request code and sleeps until the notifier
		// has a result; the matching run method shows the dialog and leaves its answer in the
		// result field, which the get method then returns. Cancelling leaves that field empty.
		// Both file dialogs share runFileDialog and differ in flags and default extension. There
		// is one set of fields per dialog, so two overlapping requests for the same dialog would
		// overwrite each other.
		constexpr uint32 OpenFlags = desktop::OFN_EXPLORER | desktop::OFN_NONETWORKBUTTON
			| desktop::OFN_FILEMUSTEXIST | desktop::OFN_NOCHANGEDIR;

		constexpr uint32 SaveFlags = OpenFlags | desktop::OFN_OVERWRITEPROMPT;

		// CF_SCREENFONTS, CF_INITTOLOGFONTSTRUCT, CF_NOVERTFONTS.
		constexpr uint32 FontFlags = 0x1000041;

		constexpr int32 ShiftJISCharset = 128;

		// Each line feed becomes a NUL, so that description and patterns alternate, each ended
		// by a NUL, and the list ends with one more.
		String FilterList(const String& filter)
		{
			// For "A", line feed, "*.a" the result is A, NUL, *.a, NUL, NUL.
			String list = filter;
			std::replace(list.begin(), list.end(), u'\n', u'\0');
			list.push_back(u'\0');
			list.push_back(u'\0');
			return list;
		}
	}

	template <>
	IOrvexDialog* createComponent<IOrvexDialog>()
	{
		return new CDialog();
	}

	CDialog::CDialog()
	{
		// White in all 16 slots. runColorDialog passes a pointer to this array, so whatever the
		// dialog writes there is still present at the next run.
		m_customColors.fill(0xFFFFFF);
	}

	void CDialog::setWindow(const WindowHandle hWnd)
	{
		m_hWnd = hWnd;
		desktop::StartDesktop();
	}

	// Has no timeout: the loop ends only when getResult turns true. The input and result fields
	// have no lock, so inputs must be stored before the post and results read only after this
	// returns.
	void CDialog::request(const NotifierRequest code)
	{
		IOrvexNotifier* notifier = OrvexEngine::GetNotifier();
		notifier->post(static_cast<int32>(code));
		while (!notifier->getResult())
		{
			platform::time::SleepMilliseconds(25);
		}
	}

	Optional<String> CDialog::runFileDialog(const String& title, const String& filter, const bool save) const
	{
		desktop::OpenFileName ofn;
		ofn.owner = m_hWnd;
		ofn.filter = FilterList(filter);
		ofn.title = title;
		ofn.flags = save ? SaveFlags : OpenFlags;
		if (save)
		{
			// Empty, not absent: the current filter's extension is added.
			ofn.defaultExtension = String();
		}
		if (!(save ? desktop::GetSaveFileName(ofn) : desktop::GetOpenFileName(ofn)))
		{
			return none;
		}
		return ofn.file;
	}

	void CDialog::runOpenFileDialog()
	{
		// On cancel the assigned none replaces the path of the previous run, so no separate reset
		// is needed.
		m_openResult = runFileDialog(m_openTitle, m_openFilter, false);
	}

	Optional<String> CDialog::getOpenFileName(const String& title, const String& filter)
	{
		m_openTitle = title;
		m_openFilter = filter;
		request(NotifierRequest::OpenFileDialog);
		return m_openResult;
	}

	void CDialog::runSaveFileDialog()
	{
		m_saveResult = runFileDialog(m_saveTitle, m_saveFilter, true);
	}

	Optional<String> CDialog::getSaveFileName(const String& title, const String& filter)
	{
		m_saveTitle = title;
		m_saveFilter = filter;
		request(NotifierRequest::SaveFileDialog);
		return m_saveResult;
	}

	void CDialog::runColorDialog()
	{
		m_colorResult.reset();
		desktop::ChooseColorParams cc;
		cc.owner = m_hWnd;
		cc.rgbResult = m_initialColor;
		cc.customColors = &m_customColors;
		if (desktop::ChooseColor(cc))
		{
			// The low byte is red, as in Color.
			const uint32 value = cc.rgbResult | 0xFF000000;
			// The OR above sets the top byte, making the colour opaque: 0x204080 gives red 0x80,
			// green 0x40, blue 0x20 and alpha 255.
			m_colorResult = Color(static_cast<uint8>(value), static_cast<uint8>(value >> 8), static_cast<uint8>(value >> 16),
				static_cast<uint8>(value >> 24));
		}
	}

	Optional<Color> CDialog::getColor()
	{
		request(NotifierRequest::ColorDialog);
		return m_colorResult;
	}

	void CDialog::runFolderDialog()
	{
		// Emptied ahead of the early return, so a run without a started desktop reports no folder
		// instead of the previous one.
		m_folderResult.reset();
		if (!desktop::DesktopStarted())
		{
			return;
		}
		desktop::BrowseInfo bi;
		bi.owner = m_hWnd;
		bi.initialFolder = m_initialFolder;
		if (desktop::BrowseForFolder(bi))
		{
			m_folderResult = bi.path;
		}
	}

	Optional<String> CDialog::getFolder(const String& initialFolder)
	{
		m_initialFolder = FileSystem::FullPath(initialFolder);
		request(NotifierRequest::FolderDialog);
		return m_folderResult;
	}

	void CDialog::runFontDialog()
	{
		m_fontResult.reset();
		desktop::ChooseFontParams cf;
		cf.owner = m_hWnd;
		cf.flags = FontFlags;
		cf.logFont.height = -16;
		cf.logFont.charSet = ShiftJISCharset;
		cf.logFont.faceName = u"メイリオ";
		if (desktop::ChooseFont(cf))
		{
			// The point size comes in tenths and the division drops the remainder: 105 gives 10.
			m_fontResult = FontSelection{ cf.logFont.faceName, cf.pointSize / 10 };
		}
	}

	Optional<FontSelection> CDialog::getFont()
	{
		request(NotifierRequest::FontDialog);
		return m_fontResult;
	}
}
