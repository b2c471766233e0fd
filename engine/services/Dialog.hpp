// CDialog: the common dialogs.
// Placeholder until the component is built: every dialog is cancelled.
#pragma once
#include "engine/core/interfaces/IOrvexDialog.hpp"

namespace orx
{
	class CDialog final : public IOrvexDialog
	{
	public:
		void setWindow() override {}

		void runOpenFileDialog() override {}

		void runSaveFileDialog() override {}

		void runColorDialog() override {}

		void runFolderDialog() override {}

		void runFontDialog() override {}
	};
}
