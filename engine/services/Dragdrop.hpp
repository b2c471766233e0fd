// CDragdrop: dropped files.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexDragdrop.hpp"

namespace orx
{
	class CDragdrop final : public IOrvexDragdrop
	{
	public:
		void setWindow() override {}

		void onDropFiles(const std::vector<FilePath>&, const Point&) override {}
	};
}
