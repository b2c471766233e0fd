// CWindow: the main window.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexWindow.hpp"

namespace orx
{
	class CWindow final : public IOrvexWindow
	{
	public:
		bool create() override { return true; }

		void show() override {}

		const WindowState* getState() const override { return &m_state; }

		bool update() override { return true; }

		void destroy() override {}

		WindowHandle getHWND() const override { return nullptr; }

	private:
		WindowState m_state;
	};
}
