// CGUI: GUI windows of widgets laid out in rows, with their frames, drawn into the 2D batch once
// per frame in draw order. GUIData is one window.
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "engine/api/GUIStyle.hpp"
#include "engine/api/Texture.hpp"
#include "engine/core/HandleManager.hpp"
#include "engine/core/interfaces/IOrvexGUI.hpp"
#include "engine/graphics/GUIWidgets.hpp"

namespace orx
{
	class GUIData
	{
	public:
		struct WidgetEntry
		{
			String name;
			std::shared_ptr<WidgetBase> widget;
		};

		GUIData(const GUIStyle& style, const Font& font, bool hidden);

		// The first widget, in insertion order, of that type and name; nullptr when there is none.
		std::shared_ptr<WidgetBase> findWidget(GUIWidgetType type, const String& name) const;

		void addWidget(const String& name, std::shared_ptr<WidgetBase> widget);

		void setPos(const Point& pos);
		void setPadding(int32 top, int32 right, int32 bottom, int32 left);
		void setSpacing(int32 horizontal, int32 vertical);

		// Places the widgets in rows and sizes the window; nothing while the layout is valid.
		void layout();

		void drawFrame() const;
		void drawDisabledOverlay() const;

		// The layout, the frame, each widget's update and draw, the disabled overlay.
		void updateAndDraw();

		bool isCreated() const { return m_created; }
		bool isHidden() const { return m_hidden; }
		const std::vector<WidgetEntry>& widgets() const { return m_widgets; }

		GUIStyle style;
		GUIProperties properties;
		Rect rect;

	private:
		std::vector<WidgetEntry> m_widgets;
		bool m_layoutValid = false;
		bool m_created = false;
		bool m_hidden = false;
	};

	class CGUI final : public IOrvexGUI
	{
	public:
		CGUI();
		~CGUI() override;

		bool init() override;
		uint32 create(const GUIStyle& style, const Optional<Font>& font) override;
		void release(uint32 id) override;
		void updateAndDraw() override;
		void setCursorTexture(const Optional<TextureRegion>& region, const Point& hotSpot) override;
		void setEnabled(uint32 id, bool enabled) override;
		void setVisible(uint32 id, bool visible) override;
		void setPos(uint32 id, const Point& pos) override;
		void setDrawOrder(uint32 id, int32 order) override;
		void setStyle(uint32 id, const GUIStyle& style) override;
		void setPadding(uint32 id, int32 top, int32 right, int32 bottom, int32 left) override;
		void setSpacing(uint32 id, int32 horizontal, int32 vertical) override;
		Rect getWidgetRect(const GUI& gui, GUIWidgetType type, const String& name) override;
		Rect getRect(uint32 id) override;
		GUIStyle getStyle(uint32 id) override;
		GUIProperties getProperties(uint32 id) override;
		void addText(uint32 id, const String& name, const String& text, const Optional<int32>& width,
			int32 alignment) override;
		void addNewLine(uint32 id, const String& name) override;
		void addTexture(uint32 id, const String& name, const TextureRegion& region, const Optional<int32>& width,
			int32 alignment) override;
		void addSpace(uint32 id, const String& name, const Point& size) override;
		void addHorizontalLine(uint32 id, const String& name, const Optional<int32>& width, int32 height) override;
		void addButton(uint32 id, const String& name, const String& label, const Optional<int32>& width,
			bool enabled) override;
		void addToggleSwitch(uint32 id, const String& name, const String& offLabel, const String& onLabel, bool on,
			bool enabled, const Optional<int32>& width) override;
		void addSlider(uint32 id, const String& name, double min, double max, double value,
			const Optional<int32>& length, bool enabled) override;
		void addCheckBox(uint32 id, const String& name, const std::vector<CheckBoxItem>& items,
			const Optional<int32>& width, bool enabled) override;
		void addRadioButton(uint32 id, const String& name, const std::vector<RadioButtonItem>& items,
			const Optional<uint32>& selected, const Optional<int32>& width, bool enabled) override;
		void setWidgetEnabled(const GUI& gui, GUIWidgetType type, const String& name, bool enabled) override;
		void setItemEnabled(const GUI& gui, GUIWidgetType type, const String& name, uint32 index,
			bool enabled) override;
		void setText(const GUI& gui, GUIWidgetType type, const String& name, const String& text) override;
		String getText(const GUI& gui, GUIWidgetType type, const String& name) override;
		void setValue(const GUI& gui, GUIWidgetType type, const String& name, int32 value) override;
		void setItemChecked(const GUI& gui, GUIWidgetType type, const String& name, uint32 index,
			bool checked) override;
		void setSelectedIndex(const GUI& gui, GUIWidgetType type, const String& name,
			const Optional<uint32>& index) override;
		WidgetButtonState getButtonState(const GUI& gui, const String& name) override;
		WidgetToggleSwitchState getToggleSwitchState(const GUI& gui, const String& name) override;
		WidgetSliderState getSliderState(const GUI& gui, const String& name) override;
		WidgetCheckBoxState getCheckBoxState(const GUI& gui, const String& name) override;
		WidgetRadioButtonState getRadioButtonState(const GUI& gui, const String& name) override;

		// The GUI under the id; nullptr for an id the table does not hold. For tests and tools.
		std::shared_ptr<GUIData> data(uint32 id) const { return m_guis.get(id); }

	private:
		// The GUI under the id that may change; nullptr for id 0 and for an id the table does not hold.
		std::shared_ptr<GUIData> writable(uint32 id) const;

		// The GUI under the id, or the Null GUI for an id the table does not hold.
		std::shared_ptr<GUIData> readable(uint32 id) const;

		// The widget of that type and name in the handle's GUI; nullptr when there is none.
		std::shared_ptr<WidgetBase> widget(const GUI& gui, GUIWidgetType type, const String& name) const;

		void add(uint32 id, const String& name, const std::function<std::shared_ptr<WidgetBase>(const GUIData&)>& make);

		Font m_defaultFont;
		HandleManager<GUIData> m_guis;
		Optional<TextureRegion> m_cursor;
		Point m_cursorHotSpot;
	};
}
