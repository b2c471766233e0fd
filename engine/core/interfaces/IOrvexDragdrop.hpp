// IOrvexDragdrop: the component interface for files dropped on the main window.
#pragma once
#include <vector>
#include "engine/base/Point.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"
#include "engine/core/interfaces/IOrvexWindow.hpp"

namespace orx
{
	class IOrvexDragdrop
	{
	public:
		virtual ~IOrvexDragdrop() = default;

		// Primary thread, at start-up, with the main window.
		virtual void setWindow(WindowHandle hWnd) = 0;

		virtual bool isAcceptingFiles() const = 0;

		// Switching off also discards paths not taken yet.
		virtual void acceptFiles(bool accept) = 0;

		// Paths are waiting to be taken.
		virtual bool hasNewFilePaths() const = 0;

		// Moves the waiting paths out, in drop order; empty afterwards.
		virtual std::vector<FilePath> takeFilePaths() = 0;

		// Client coordinates of the last drop.
		virtual Point getDropPos() const = 0;

		// Window procedure, primary thread: the paths of one drop, in drop order, and where the
		// cursor was in client coordinates. Replaces paths not taken yet.
		virtual void onDropFiles(const std::vector<FilePath>& paths, const Point& pos) = 0;
	};

	template <>
	IOrvexDragdrop* createComponent<IOrvexDragdrop>();
}
