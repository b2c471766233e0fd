// Dialog: each function asks the Dialog component.
#include "engine/api/Dialog.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::Dialog
{
	Optional<FilePath> GetOpenFileName(const String& title, const String& filter)
	{
		IOrvexDialog* dialog = OrvexEngine::GetDialog();
		// A missing component gives none, which callers already handle as a cancelled dialog. The
		// filter goes on as it came, not checked here.
		return dialog ? dialog->getOpenFileName(title, filter) : none;
	}

	Optional<FilePath> GetSaveFileName(const String& title, const String& filter)
	{
		IOrvexDialog* dialog = OrvexEngine::GetDialog();
		return dialog ? dialog->getSaveFileName(title, filter) : none;
	}

	Optional<Color> GetColor()
	{
		IOrvexDialog* dialog = OrvexEngine::GetDialog();
		return dialog ? dialog->getColor() : none;
	}

	Optional<FilePath> GetFolder(const FilePath& initialFolder)
	{
		IOrvexDialog* dialog = OrvexEngine::GetDialog();
		// initialFolder is handed on unchanged, so a relative path is not resolved at this level.
		return dialog ? dialog->getFolder(initialFolder) : none;
	}

	Optional<FontSelection> GetFont()
	{
		IOrvexDialog* dialog = OrvexEngine::GetDialog();
		// Test the result before reading it: none carries no face or size.
		return dialog ? dialog->getFont() : none;
	}
}
