// The mouse tests of Rect, RectF and Circle.
#include "engine/api/Key.hpp"
#include "engine/api/Mouse.hpp"
#include "engine/base/Circle.hpp"
#include "engine/base/Rect.hpp"

namespace orx
{
	bool Rect::mouseOver() const
	{
		// The position is the one sampled at the last frame update, in client coordinates.
		return contains(Mouse::Pos());
	}

	bool Rect::leftClicked() const
	{
		// The button is tested first, so the area is checked only in the frame of the press.
		// Dragging a held button onto the shape does not count.
		return Input::MouseL.clicked() && mouseOver();
	}

	bool Rect::leftPressed() const
	{
		// Also true when the press began outside the shape.
		return Input::MouseL.pressed() && mouseOver();
	}

	bool Rect::leftReleased() const
	{
		// Only the cursor's place at release counts, not where the press began.
		return Input::MouseL.released() && mouseOver();
	}

	bool RectF::mouseOver() const
	{
		const Point pos = Mouse::Pos();
		// The cursor is converted to doubles for the Vec2 test.
		return contains(Vec2(static_cast<double>(pos.x), static_cast<double>(pos.y)));
	}

	bool RectF::leftClicked() const
	{
		return Input::MouseL.clicked() && mouseOver();
	}

	bool RectF::leftPressed() const
	{
		return Input::MouseL.pressed() && mouseOver();
	}

	bool RectF::leftReleased() const
	{
		return Input::MouseL.released() && mouseOver();
	}

	bool Circle::mouseOver() const
	{
		const Point pos = Mouse::Pos();
		// Tests the circle itself, not its bounding box.
		return contains(Vec2(static_cast<double>(pos.x), static_cast<double>(pos.y)));
	}

	bool Circle::leftClicked() const
	{
		return Input::MouseL.clicked() && mouseOver();
	}

	bool Circle::leftReleased() const
	{
		return Input::MouseL.released() && mouseOver();
	}
}
