// IOrvexGUI: the component interface for GUI windows and widgets.
#pragma once
#include <vector>
#include "engine/api/GUIWidgetState.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/Rect.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class Font;
	class GUI;
	struct GUIProperties;
	struct GUIStyle;
	struct TextureRegion;

	// GUIs are named by id, or by their GUI handle where the argument says so. An id the table does
	// not hold reads as the Null GUI and changes nothing.
	class IOrvexGUI
	{
	public:
		virtual ~IOrvexGUI() = default;

		virtual bool init() = 0;

		// The default font when none is given; 0 on failure.
		virtual uint32 create(const GUIStyle& style, const Optional<Font>& font) = 0;

		virtual void release(uint32 id) = 0;

		// Every GUI updates its widgets; every visible one draws into the 2D batch.
		virtual void updateAndDraw() = 0;

		// With a region, the system cursor is hidden and the region drawn at the cursor instead.
		virtual void setCursorTexture(const Optional<TextureRegion>& region, const Point& hotSpot) = 0;

		virtual void setEnabled(uint32 id, bool enabled) = 0;

		virtual void setVisible(uint32 id, bool visible) = 0;

		virtual void setPos(uint32 id, const Point& pos) = 0;

		// Lower orders are drawn first.
		virtual void setDrawOrder(uint32 id, int32 order) = 0;

		virtual void setStyle(uint32 id, const GUIStyle& style) = 0;

		virtual void setPadding(uint32 id, int32 top, int32 right, int32 bottom, int32 left) = 0;

		virtual void setSpacing(uint32 id, int32 horizontal, int32 vertical) = 0;

		// As the last layout left it; a zero Rect when there is no such widget.
		virtual Rect getWidgetRect(const GUI& gui, GUIWidgetType type, const String& name) = 0;

		// Lays the GUI out first when needed.
		virtual Rect getRect(uint32 id) = 0;

		virtual GUIStyle getStyle(uint32 id) = 0;

		virtual GUIProperties getProperties(uint32 id) = 0;

		// alignment: 0 left, 1 centre, 2 right.
		virtual void addText(uint32 id, const String& name, const String& text, const Optional<int32>& width,
			int32 alignment) = 0;

		virtual void addNewLine(uint32 id, const String& name) = 0;

		virtual void addTexture(uint32 id, const String& name, const TextureRegion& region,
			const Optional<int32>& width, int32 alignment) = 0;

		virtual void addSpace(uint32 id, const String& name, const Point& size) = 0;

		// Without a width the line spans the content area.
		virtual void addHorizontalLine(uint32 id, const String& name, const Optional<int32>& width, int32 height) = 0;

		virtual void addButton(uint32 id, const String& name, const String& label, const Optional<int32>& width,
			bool enabled) = 0;

		virtual void addToggleSwitch(uint32 id, const String& name, const String& offLabel, const String& onLabel,
			bool on, bool enabled, const Optional<int32>& width) = 0;

		virtual void addSlider(uint32 id, const String& name, double min, double max, double value,
			const Optional<int32>& length, bool enabled) = 0;

		virtual void addCheckBox(uint32 id, const String& name, const std::vector<CheckBoxItem>& items,
			const Optional<int32>& width, bool enabled) = 0;

		virtual void addRadioButton(uint32 id, const String& name, const std::vector<RadioButtonItem>& items,
			const Optional<uint32>& selected, const Optional<int32>& width, bool enabled) = 0;

		// The setters find the widget by type and name and do nothing when there is none; what they
		// write takes effect at the widget's next update.
		virtual void setWidgetEnabled(const GUI& gui, GUIWidgetType type, const String& name, bool enabled) = 0;

		virtual void setItemEnabled(const GUI& gui, GUIWidgetType type, const String& name, uint32 index,
			bool enabled) = 0;

		virtual void setText(const GUI& gui, GUIWidgetType type, const String& name, const String& text) = 0;

		virtual String getText(const GUI& gui, GUIWidgetType type, const String& name) = 0;

		// A slider's handle position in pixels; a switch is on for any value but 0.
		virtual void setValue(const GUI& gui, GUIWidgetType type, const String& name, int32 value) = 0;

		virtual void setItemChecked(const GUI& gui, GUIWidgetType type, const String& name, uint32 index,
			bool checked) = 0;

		// An index beyond the items clears the selection.
		virtual void setSelectedIndex(const GUI& gui, GUIWidgetType type, const String& name,
			const Optional<uint32>& index) = 0;

		// All zero when the GUI has no widget of that kind and name.
		virtual WidgetButtonState getButtonState(const GUI& gui, const String& name) = 0;

		virtual WidgetToggleSwitchState getToggleSwitchState(const GUI& gui, const String& name) = 0;

		virtual WidgetSliderState getSliderState(const GUI& gui, const String& name) = 0;

		virtual WidgetCheckBoxState getCheckBoxState(const GUI& gui, const String& name) = 0;

		virtual WidgetRadioButtonState getRadioButtonState(const GUI& gui, const String& name) = 0;
	};

	template <>
	IOrvexGUI* createComponent<IOrvexGUI>();
}
