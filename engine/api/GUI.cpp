// GUI: the public handle over the GUI component.
#include "engine/api/GUI.hpp"
#include <cmath>
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	namespace
	{
		// Creates a GUI window in the GUI component and lets callers fill, change and query it
		// through a handle that holds only its id. Window settings and the add methods pass that
		// id, while calls that address an existing widget pass the GUI itself with the widget's
		// type or name. Slider values are the one thing converted on this side, between the
		// slider's range and pixels. While the component is null, creation yields id 0, setters do
		// nothing and getters return default objects.
		uint32 Create(const GUIStyle& style)
		{
			IOrvexGUI* guis = GUI::Handle::GetOwner();
			return guis ? guis->create(style, none) : 0;
		}
	}

	// No pointer is cached, so each call follows what the engine returns at that moment, and
	// callers must test the result for null.
	IOrvexGUI* GUI::Handle::GetOwner()
	{
		return OrvexEngine::GetGUI();
	}

	GUI::GUI()
		: m_handle(MakeHandle<Handle>())
	{
	}

	GUI::GUI(const GUIStyle& style)
		: m_handle(MakeCreatedHandle<Handle>(Create(style)))
	{
	}

	// Const because only the component's record changes, not this handle; copies with the same id
	// act on the same window. Like the other methods it does not test isEmpty(), so a Null GUI
	// sends id 0 on to the component.
	void GUI::setEnabled(const bool enabled) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setEnabled(id(), enabled);
		}
	}

	void GUI::setVisible(const bool visible) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setVisible(id(), visible);
		}
	}

	void GUI::setPos(const Point& pos) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setPos(id(), pos);
		}
	}

	void GUI::setDrawOrder(const int32 order) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setDrawOrder(id(), order);
		}
	}

	void GUI::setStyle(const GUIStyle& style) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setStyle(id(), style);
		}
	}

	// The order runs clockwise from the top. All four are plain int32, so swapped arguments
	// compile without complaint.
	void GUI::setPadding(const int32 top, const int32 right, const int32 bottom, const int32 left) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setPadding(id(), top, right, bottom, left);
		}
	}

	void GUI::setSpacing(const int32 horizontal, const int32 vertical) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setSpacing(id(), horizontal, vertical);
		}
	}

	Rect GUI::getRect() const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getRect(id()) : Rect();
	}

	// The result is a copy: changing it affects nothing until it goes back through setStyle(),
	// which replaces the whole style. To alter one colour, read the style, edit that field and set
	// it again.
	GUIStyle GUI::getStyle() const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getStyle(id()) : GUIStyle();
	}

	// Without a component this is a default GUIProperties, whose visible and enabled are true and
	// whose rowHeight is 0, so the result does not reveal that the component is absent.
	GUIProperties GUI::getProperties() const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getProperties(id()) : GUIProperties();
	}

	// The rect dates from the last layout and can be out of date just after widgets or settings
	// change; getRect() is the call that lays out first.
	Rect GUI::getWidgetRect(const GUIWidgetType type, const String& name) const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getWidgetRect(*this, type, name) : Rect();
	}

	void GUI::addText(const String& name, const String& text, const Optional<int32>& width, const int32 alignment) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addText(id(), name, text, width, alignment);
		}
	}

	void GUI::addNewLine(const String& name) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addNewLine(id(), name);
		}
	}

	void GUI::addTexture(const String& name, const TextureRegion& region, const Optional<int32>& width,
		const int32 alignment) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addTexture(id(), name, region, width, alignment);
		}
	}

	void GUI::addSpace(const String& name, const Point& size) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addSpace(id(), name, size);
		}
	}

	void GUI::addHorizontalLine(const String& name, const Optional<int32>& width, const int32 height) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addHorizontalLine(id(), name, width, height);
		}
	}

	void GUI::addButton(const String& name, const String& label, const Optional<int32>& width, const bool enabled) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addButton(id(), name, label, width, enabled);
		}
	}

	// The two flags come before the width here, whereas addButton(), addCheckBox() and
	// addRadioButton() take the width before enabled.
	void GUI::addToggleSwitch(const String& name, const String& offLabel, const String& onLabel, const bool on,
		const bool enabled, const Optional<int32>& width) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addToggleSwitch(id(), name, offLabel, onLabel, on, enabled, width);
		}
	}

	// The value is given on the same scale as min and max, unlike setValue(), which takes a
	// slider's handle position in pixels.
	void GUI::addSlider(const String& name, const double min, const double max, const double value,
		const Optional<int32>& length, const bool enabled) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addSlider(id(), name, min, max, value, length, enabled);
		}
	}

	void GUI::addCheckBox(const String& name, const std::vector<CheckBoxItem>& items, const Optional<int32>& width,
		const bool enabled) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addCheckBox(id(), name, items, width, enabled);
		}
	}

	void GUI::addRadioButton(const String& name, const std::vector<RadioButtonItem>& items,
		const Optional<uint32>& selected, const Optional<int32>& width, const bool enabled) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->addRadioButton(id(), name, items, selected, width, enabled);
		}
	}

	void GUI::setWidgetEnabled(const GUIWidgetType type, const String& name, const bool enabled) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setWidgetEnabled(*this, type, name, enabled);
		}
	}

	void GUI::setItemEnabled(const GUIWidgetType type, const String& name, const uint32 index, const bool enabled) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setItemEnabled(*this, type, name, index, enabled);
		}
	}

	void GUI::setText(const GUIWidgetType type, const String& name, const String& text) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setText(*this, type, name, text);
		}
	}

	String GUI::getText(const GUIWidgetType type, const String& name) const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getText(*this, type, name) : String();
	}

	// The number is passed on unconverted, so for a slider it must already be a pixel position;
	// setSliderValue() works that out from a value.
	void GUI::setValue(const GUIWidgetType type, const String& name, const int32 value) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setValue(*this, type, name, value);
		}
	}

	void GUI::setItemChecked(const GUIWidgetType type, const String& name, const uint32 index, const bool checked) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setItemChecked(*this, type, name, index, checked);
		}
	}

	void GUI::setSelectedIndex(const GUIWidgetType type, const String& name, const Optional<uint32>& index) const
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setSelectedIndex(*this, type, name, index);
		}
	}

	// Returns a snapshot that does not follow later updates, so fetch it again each frame to catch
	// a click. An absent component and an absent button look alike: both give the zeroed state.
	WidgetButtonState GUI::getButtonState(const String& name) const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getButtonState(*this, name) : WidgetButtonState();
	}

	WidgetToggleSwitchState GUI::getToggleSwitchState(const String& name) const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getToggleSwitchState(*this, name) : WidgetToggleSwitchState();
	}

	WidgetSliderState GUI::getSliderState(const String& name) const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getSliderState(*this, name) : WidgetSliderState();
	}

	// The state carries its own copy of the item list, so keep one result when reading several
	// items instead of calling this for each.
	WidgetCheckBoxState GUI::getCheckBoxState(const String& name) const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getCheckBoxState(*this, name) : WidgetCheckBoxState();
	}

	WidgetRadioButtonState GUI::getRadioButtonState(const String& name) const
	{
		IOrvexGUI* guis = Handle::GetOwner();
		return guis ? guis->getRadioButtonState(*this, name) : WidgetRadioButtonState();
	}

	// Reads the value back from the pixel position, so it is only as fine as the bar: with a range
	// of 0 to 10 on a 100 pixel bar, setting 3.339 puts the handle at 33 and reads back as 3.3.
	double GUI::getSliderValue(const String& name) const
	{
		return SliderValue(getSliderState(name));
	}

	void GUI::setSliderValue(const String& name, const double value) const
	{
		// Without this test NaN would pass through the clamp in SliderHandlePos() and come out as
		// position 0, throwing the handle to the bar start. Infinities need no test, as they clamp
		// to an end of the range.
		if (std::isnan(value))
		{
			return;
		}
		// The range and bar length must come from the live widget, since the handle stores none of
		// them. If the slider is missing, min equals max in the zeroed state, the position becomes
		// 0 and setValue() finds no widget to change.
		const WidgetSliderState state = getSliderState(name);
		// For a range of 0 to 10, a 200 pixel bar and a value of 2.5, the position is 2.5 * 200 /
		// 10 = 50. A bar length of 0 maps every value to 0.
		setValue(GUIWidgetType::Slider, name, SliderHandlePos(state.min, state.max, value, state.barLength));
	}

	// Static, and no id is passed: the cursor belongs to the component as a whole, not to one GUI.
	void GUI::SetCursorTexture(const Optional<TextureRegion>& region, const Point& hotSpot)
	{
		if (IOrvexGUI* guis = Handle::GetOwner())
		{
			guis->setCursorTexture(region, hotSpot);
		}
	}
}
