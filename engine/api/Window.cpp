// Window: forwards to the Window component.
#include "engine/api/Window.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::Window
{
	namespace
	{
		// Has static lifetime because GetState returns a reference to it.
		const WindowState g_noWindow{};
	}

	// Both the component and its record may be null, and either case falls back to the default
	// record. The queries below read through here and so need no test of their own.
	const WindowState& GetState()
	{
		IOrvexWindow* window = OrvexEngine::GetWindow();
		const WindowState* state = window ? window->getState() : nullptr;
		return state ? *state : g_noWindow;
	}

	Point Size()
	{
		return GetState().clientSize;
	}

	int32 Width()
	{
		return GetState().clientSize.x;
	}

	int32 Height()
	{
		return GetState().clientSize.y;
	}

	bool IsFullscreen()
	{
		return GetState().fullscreen;
	}

	bool IsWindowed()
	{
		return !GetState().fullscreen;
	}

	bool IsMaximized()
	{
		return GetState().maximized;
	}

	bool IsFocused()
	{
		return GetState().focused;
	}

	// windowType is a set of bits: a value of 6 satisfies both this test and the one in
	// IsSizeable.
	bool HasTitleBar()
	{
		return (GetState().windowType & 2) != 0;
	}

	bool IsSizeable()
	{
		return (GetState().windowType & 4) != 0;
	}

	// Like the other setters, does nothing when there is no Window component.
	void SetTitle(const String& title)
	{
		if (IOrvexWindow* window = OrvexEngine::GetWindow())
		{
			window->setTitle(title);
		}
	}

	void ShowCursor(const bool show)
	{
		if (IOrvexWindow* window = OrvexEngine::GetWindow())
		{
			window->showCursor(show);
		}
	}

	void Resize(const Point& size)
	{
		if (IOrvexWindow* window = OrvexEngine::GetWindow())
		{
			window->resize(size);
		}
	}

	void Resize(const int32 width, const int32 height)
	{
		Resize(Point{ width, height });
	}

	void SetPos(const Point& pos)
	{
		if (IOrvexWindow* window = OrvexEngine::GetWindow())
		{
			window->setPos(pos);
		}
	}

	void SetPos(const int32 x, const int32 y)
	{
		SetPos(Point{ x, y });
	}

	// The position is worked out from the current state, then applied through SetPos, which copes
	// with a missing window.
	void Centering()
	{
		if (IsFullscreen())
		{
			return;
		}
		SetPos(CenteredWindowPos(GetState()));
	}
}
