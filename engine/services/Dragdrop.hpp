// CDragdrop: files dropped on the main window, handed from the primary thread (which receives
// the drop) to the main thread (which takes the paths).
#pragma once
#include <atomic>
#include "engine/core/interfaces/IOrvexDragdrop.hpp"

namespace orx
{
	class CDragdrop final : public IOrvexDragdrop
	{
	public:
		~CDragdrop() override;

		void setWindow(WindowHandle hWnd) override;

		bool isAcceptingFiles() const override;

		void acceptFiles(bool accept) override;

		bool hasNewFilePaths() const override;

		std::vector<FilePath> takeFilePaths() override;

		Point getDropPos() const override;

		void onDropFiles(const std::vector<FilePath>& paths, const Point& pos) override;

	private:
		WindowHandle m_hWnd = nullptr;

		// The waiting list: a drop swaps a fresh list in, a take swaps it out, so neither side
		// ever sees the other's half-written list.
		std::atomic<std::vector<FilePath>*> m_waiting{ nullptr };

		// x in the high 32 bits, y in the low ones.
		std::atomic<uint64> m_dropPos{ 0 };

		std::atomic<bool> m_accepting{ true };
	};
}
