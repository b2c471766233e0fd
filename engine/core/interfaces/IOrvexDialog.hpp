// IOrvexDialog: the component interface for the common dialogs.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexDialog
	{
	public:
		virtual ~IOrvexDialog() = default;

		virtual void setWindow() = 0;

		// Run on the primary thread for a Notifier request.
		virtual void runOpenFileDialog() = 0;

		virtual void runSaveFileDialog() = 0;

		virtual void runColorDialog() = 0;

		virtual void runFolderDialog() = 0;

		virtual void runFontDialog() = 0;
	};

	template <>
	IOrvexDialog* createComponent<IOrvexDialog>();
}
