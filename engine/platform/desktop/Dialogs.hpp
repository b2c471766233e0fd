// The common dialogs through GTK 3, shaped like the Windows calls the engine makes: open and
// save file, colour, folder and font choosers. Each runs modally on the primary thread, over
// the owner window when it is an X11 window, and gives false when cancelled, closed, or when
// there is no display.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orx::platform::desktop
{
	// The flags the engine passes.
	inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x2;
	inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x8;
	inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;
	inline constexpr std::uint32_t OFN_NONETWORKBUTTON = 0x20000;
	inline constexpr std::uint32_t OFN_EXPLORER = 0x80000;

	struct OpenFileName
	{
		// The main window (an SDL_Window*), or nullptr.
		void* owner = nullptr;
		// Pairs of description and patterns (";" between patterns), each ended by a NUL; the
		// list ends with one more NUL.
		std::u16string filter;
		std::u16string title;
		std::uint32_t flags = 0;
		// Set (even empty): a name chosen without an extension gets this one, or, when it is
		// empty, the one of the current filter's first pattern.
		std::optional<std::u16string> defaultExtension;
		// The chosen path, whole.
		std::u16string file;
	};

	bool GetOpenFileName(OpenFileName& ofn);

	bool GetSaveFileName(OpenFileName& ofn);

	struct ChooseColorParams
	{
		void* owner = nullptr;
		// 0x00BBGGRR: the colour the dialog opens with, then the chosen one.
		std::uint32_t rgbResult = 0;
		// Shown as a palette; a chosen colour that is not there yet goes to its front.
		std::array<std::uint32_t, 16>* customColors = nullptr;
	};

	bool ChooseColor(ChooseColorParams& cc);

	struct BrowseInfo
	{
		void* owner = nullptr;
		std::u16string title;
		// Where the dialog opens (ignored when it is not a folder).
		std::u16string initialFolder;
		// The chosen folder.
		std::u16string path;
	};

	bool BrowseForFolder(BrowseInfo& bi);

	struct LogFont
	{
		// Negative: the character height in pixels (96 per inch).
		std::int32_t height = 0;
		std::int32_t charSet = 0;
		std::u16string faceName;
	};

	struct ChooseFontParams
	{
		void* owner = nullptr;
		// The face and size the dialog opens with, then the chosen face.
		LogFont logFont;
		std::uint32_t flags = 0;
		// The chosen size in tenths of a point.
		std::int32_t pointSize = 0;
	};

	bool ChooseFont(ChooseFontParams& cf);

	// Primary thread: a message box with no owner, the caption as its title, the text and one OK
	// button that Return and Escape answer; waits until it is answered or closed. Brings GTK up
	// when it is not yet; returns at once when it cannot come up (no display).
	void ShowMessageDialog(const std::u16string& text, const std::u16string& caption);

	// Test seam: while a responder is set, each dialog, once shown, is described to it (on the
	// primary thread) and answered as it says, through the dialog itself.
	enum class DialogKind
	{
		OpenFile,
		SaveFile,
		Color,
		Folder,
		Font,
	};

	struct ShownDialog
	{
		DialogKind kind = DialogKind::OpenFile;
		std::u16string title;
		// The filters' descriptions, in order.
		std::vector<std::u16string> filterNames;
		// The folder a folder dialog opened at.
		std::u16string folder;
		// 0x00BBGGRR the colour dialog opened with, and its custom colours.
		std::uint32_t color = 0;
		std::array<std::uint32_t, 16> customColors{};
		// The font a font dialog was given to open with, as Pango describes it ("Family Size").
		std::u16string font;
		// The dialog sits over an owner window.
		bool hasOwner = false;
		// The dialog's own X11 window.
		std::uint64_t windowId = 0;
	};

	struct DialogAnswer
	{
		enum class Action
		{
			// Leave the dialog to the user (it is closed after a minute).
			Leave,
			// Choose what is given below, then press the confirming button.
			Confirm,
			Cancel,
			// As the window manager's close button does.
			Close,
		};

		Action action = Action::Cancel;
		// A file or folder to choose.
		std::u16string path;
		// 0x00BBGGRR.
		std::uint32_t color = 0;
		// A Pango font description ("DejaVu Sans 12").
		std::u16string font;
	};

	using DialogResponder = DialogAnswer (*)(const ShownDialog& shown);

	void SetDialogResponder(DialogResponder responder);
}
