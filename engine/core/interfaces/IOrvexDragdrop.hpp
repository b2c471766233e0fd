// IOrvexDragdrop: the component interface for dropped files.
#pragma once
#include <vector>
#include "engine/base/Point.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexDragdrop
	{
	public:
		virtual ~IOrvexDragdrop() = default;

		virtual void setWindow() = 0;

		// Window procedure, primary thread: the paths of one drop, in drop order, and where the
		// cursor was in client coordinates.
		virtual void onDropFiles(const std::vector<FilePath>& paths, const Point& pos) = 0;
	};

	template <>
	IOrvexDragdrop* createComponent<IOrvexDragdrop>();
}
