// GUI: the public handle of one GUI window of the GUI component, with its widgets.
#pragma once
#include <vector>
#include "engine/api/GUIStyle.hpp"
#include "engine/api/GUIWidgetState.hpp"
#include "engine/api/Texture.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/Rect.hpp"
#include "engine/base/String.hpp"
#include "engine/core/OrvexHandle.hpp"

namespace orx
{
	class IOrvexGUI;

	class GUI
	{
	public:
		struct Handle
		{
			static IOrvexGUI* GetOwner();
		};

		// The Null GUI (id 0): empty and hidden.
		GUI();

		// A visible, enabled GUI at (0, 0) with the default font.
		explicit GUI(const GUIStyle& style);

		virtual ~GUI() = default;

		GUI(const GUI&) = default;
		GUI& operator=(const GUI&) = default;

		uint32 id() const { return m_handle->id(); }

		bool isEmpty() const { return id() == 0; }

		explicit operator bool() const { return !isEmpty(); }

		void setEnabled(bool enabled) const;

		void setVisible(bool visible) const;

		void setPos(const Point& pos) const;

		// Lower orders are drawn first, higher ones on top.
		void setDrawOrder(int32 order) const;

		void setStyle(const GUIStyle& style) const;

		void setPadding(int32 top, int32 right, int32 bottom, int32 left) const;

		void setSpacing(int32 horizontal, int32 vertical) const;

		// The window, laid out first when widgets or settings changed.
		Rect getRect() const;

		GUIStyle getStyle() const;

		GUIProperties getProperties() const;

		// As the last layout placed it; a zero Rect when there is no such widget.
		Rect getWidgetRect(GUIWidgetType type, const String& name) const;

		// alignment: 0 left, 1 centre, 2 right (within the width when it is wider than the text).
		void addText(const String& name, const String& text, const Optional<int32>& width = none,
			int32 alignment = 0) const;

		// Ends the row.
		void addNewLine(const String& name = String()) const;

		void addTexture(const String& name, const TextureRegion& region, const Optional<int32>& width = none,
			int32 alignment = 0) const;

		void addSpace(const String& name, const Point& size) const;

		// A row of its own; without a width it spans the content area.
		void addHorizontalLine(const String& name, const Optional<int32>& width = none, int32 height = 1) const;

		void addButton(const String& name, const String& label, const Optional<int32>& width = none,
			bool enabled = true) const;

		void addToggleSwitch(const String& name, const String& offLabel, const String& onLabel, bool on = false,
			bool enabled = true, const Optional<int32>& width = none) const;

		void addSlider(const String& name, double min, double max, double value,
			const Optional<int32>& length = none, bool enabled = true) const;

		void addCheckBox(const String& name, const std::vector<CheckBoxItem>& items,
			const Optional<int32>& width = none, bool enabled = true) const;

		void addRadioButton(const String& name, const std::vector<RadioButtonItem>& items,
			const Optional<uint32>& selected = none, const Optional<int32>& width = none, bool enabled = true) const;

		// The setters find the widget by type and name and do nothing when there is none; their
		// values take effect at the widget's next update.
		void setWidgetEnabled(GUIWidgetType type, const String& name, bool enabled) const;

		void setItemEnabled(GUIWidgetType type, const String& name, uint32 index, bool enabled) const;

		void setText(GUIWidgetType type, const String& name, const String& text) const;

		String getText(GUIWidgetType type, const String& name) const;

		// A slider's handle position in pixels; a switch is on for any value but 0.
		void setValue(GUIWidgetType type, const String& name, int32 value) const;

		void setItemChecked(GUIWidgetType type, const String& name, uint32 index, bool checked) const;

		// An index beyond the items clears the selection.
		void setSelectedIndex(GUIWidgetType type, const String& name, const Optional<uint32>& index) const;

		// All zero when there is no widget of that kind and name.
		WidgetButtonState getButtonState(const String& name) const;

		WidgetToggleSwitchState getToggleSwitchState(const String& name) const;

		WidgetSliderState getSliderState(const String& name) const;

		WidgetCheckBoxState getCheckBoxState(const String& name) const;

		WidgetRadioButtonState getRadioButtonState(const String& name) const;

		// The slider's value at its handle: min at the bar start, max at its end.
		double getSliderValue(const String& name) const;

		// Moves the handle to the value, held within min and max; NaN is refused.
		void setSliderValue(const String& name, double value) const;

		// With a region, the system cursor is hidden and the region drawn at the cursor less the hot
		// spot, over every GUI; without one, the system cursor comes back.
		static void SetCursorTexture(const Optional<TextureRegion>& region, const Point& hotSpot = Point(0, 0));

	private:
		SharedHandle<Handle> m_handle;
	};
}
