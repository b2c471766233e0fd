// The GUI widget kinds, their list items and the state records the widget getters copy out.
#pragma once
#include <vector>
#include "engine/base/Optional.hpp"
#include "engine/base/Rect.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Types.hpp"

namespace orx
{
	enum class GUIWidgetType : int32
	{
		Text = 1,
		NewLine = 2,
		Texture = 3,
		Space = 4,
		HorizontalLine = 5,
		Button = 6,
		ToggleSwitch = 7,
		Slider = 8,
		CheckBox = 9,
		RadioButton = 10,
	};

	struct CheckBoxItem
	{
		String label;
		bool checked = false;
		bool enabled = true;
	};

	struct RadioButtonItem
	{
		String label;
		bool enabled = true;
	};

	struct WidgetButtonState
	{
		Rect region;
		// Pressed on the button and not released yet.
		bool held = false;
		bool enabled = false;
		bool mouseOver = false;
		// Held while the cursor is over it.
		bool pressed = false;
		// Released over it after a press on it, for one frame.
		bool clicked = false;
	};

	struct WidgetToggleSwitchState
	{
		Rect region;
		// The widget's height.
		int32 knobSize = 0;
		// Width less height.
		int32 travel = 0;
		// 0 or travel.
		int32 knobPos = 0;
		bool held = false;
		bool enabled = false;
		bool on = false;
		// For one frame.
		bool changed = false;
	};

	struct WidgetSliderState
	{
		double min = 0.0;
		double max = 0.0;
		Rect region;
		int32 handleWidth = 0;
		int32 height = 0;
		int32 barLength = 0;
		// Pixels from the bar start.
		int32 handlePos = 0;
		bool dragging = false;
		bool moved = false;
		bool enabled = false;
		// For one frame.
		bool changed = false;
	};

	struct WidgetCheckBoxState
	{
		Rect region;
		std::vector<CheckBoxItem> items;
		Optional<int32> pressedItem;
		int32 gap = 0;
		int32 boxSize = 0;
		int32 margin = 0;
		bool enabled = false;
		bool changed = false;
	};

	struct WidgetRadioButtonState
	{
		Rect region;
		std::vector<RadioButtonItem> items;
		Optional<uint32> selected;
		Optional<int32> pressedItem;
		int32 gap = 0;
		int32 boxSize = 0;
		int32 margin = 0;
		bool enabled = false;
		bool changed = false;
	};

	// The handle position of a value on a bar of the length: the value clamped to the range between
	// min and max (either order); 0 when max = min or when a number is not finite.
	int32 SliderHandlePos(double min, double max, double value, int32 length);

	// The value at the handle position: min at 0, max at the bar length; min for a bar of no length.
	double SliderValue(const WidgetSliderState& state);
}
