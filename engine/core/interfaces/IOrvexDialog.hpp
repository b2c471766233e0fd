// IOrvexDialog: the component interface for the common dialogs. Each dialog has a user side,
// called on the main thread, which posts a Notifier request and waits, and a window side, which
// the primary thread runs when it serves that request.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"
#include "engine/core/interfaces/IOrvexWindow.hpp"

namespace orx
{
	struct FontSelection
	{
		String faceName;

		int32 pointSize = 0;

		bool operator==(const FontSelection&) const = default;
	};

	class IOrvexDialog
	{
	public:
		virtual ~IOrvexDialog() = default;

		// Primary thread, at start-up: the dialogs' owner window.
		virtual void setWindow(WindowHandle hWnd) = 0;

		virtual void runOpenFileDialog() = 0;

		// The filter is description, line feed, patterns (";" between them), line feed, and so on.
		virtual Optional<String> getOpenFileName(const String& title, const String& filter) = 0;

		virtual void runSaveFileDialog() = 0;

		virtual Optional<String> getSaveFileName(const String& title, const String& filter) = 0;

		virtual void runColorDialog() = 0;

		virtual Optional<Color> getColor() = 0;

		virtual void runFolderDialog() = 0;

		virtual Optional<String> getFolder(const String& initialFolder) = 0;

		virtual void runFontDialog() = 0;

		virtual Optional<FontSelection> getFont() = 0;
	};

	template <>
	IOrvexDialog* createComponent<IOrvexDialog>();
}
