// The GUI widgets behind WidgetBase: text, row break, texture, space, horizontal line, button,
// toggle switch, slider, check-box list and radio-button group. Each reports its size to the
// layout, takes its position from it, updates from the left mouse button and draws itself.
#pragma once
#include <vector>
#include "engine/api/GUIStyle.hpp"
#include "engine/api/GUIWidgetState.hpp"
#include "engine/api/Texture.hpp"
#include "engine/base/Circle.hpp"

namespace orx
{
	// Puts widgets of very different kinds behind one interface: the base answers each optional
	// call with an empty body or a default value, and a widget overrides just the calls that mean
	// something for it. The constructor fixes the size, setPos() supplies the position later, and
	// rect() joins the two. The button, switch, slider, check-box and radio widgets keep a state
	// struct, handed out as a copy by the getter of their kind. Calling the getter of another kind
	// yields a value-initialised state, so check typeId() before trusting a result.
	class WidgetBase
	{
	public:
		WidgetBase(bool enabled, const Point& size)
			: m_enabled(enabled), m_size(size)
		{
		}

		// Virtual so that deleting a widget through a WidgetBase pointer also destroys the
		// strings, items and state of the derived class.
		virtual ~WidgetBase() = default;

		virtual GUIWidgetType typeId() const = 0;

		// True for the row break and the horizontal line, which both close the row they stand in.
		virtual bool endsRow() const { return false; }

		virtual Point getSize() const { return m_size; }

		virtual Point getPos() const { return m_pos; }

		virtual void setPos(const Point& pos) { m_pos = pos; }

		// guiEnabled is a switch for the whole GUI and is separate from m_enabled, the widget's
		// own flag. Text, row break, texture, space and line keep this empty body.
		virtual void update(bool guiEnabled) {}

		// The row break and the space keep this empty body, as they take part in the layout
		// without showing anything.
		virtual void draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const {}

		virtual void setItemEnabled(uint32 index, bool enabled) {}

		virtual void setText(const String& text) {}

		// The meaning depends on the widget: the slider, for one, takes the number as its handle
		// position and not as a value between min and max.
		virtual void setValue(int32 value) {}

		virtual void setItemChecked(uint32 index, bool checked) {}

		// An empty index stands for no selection, which a plain integer could not express.
		virtual void setSelectedIndex(const Optional<uint32>& index) {}

		virtual String getText() const { return String(); }

		virtual WidgetButtonState getButtonState() const { return {}; }

		virtual WidgetToggleSwitchState getToggleSwitchState() const { return {}; }

		virtual WidgetSliderState getSliderState() const { return {}; }

		virtual WidgetCheckBoxState getCheckBoxState() const { return {}; }

		virtual WidgetRadioButtonState getRadioButtonState() const { return {}; }

		// Changes the widget's own flag alone; the enabled flags of single items go through
		// setItemEnabled().
		void setEnabled(bool enabled) { m_enabled = enabled; }

		bool isEnabled() const { return m_enabled; }

		// Built from the stored fields and not from the virtual getters, so overriding getPos() or
		// getSize() does not change it. With m_pos (10, 20) and m_size (80, 30) it starts at (10,
		// 20) and is 80 wide and 30 high.
		Rect rect() const { return Rect(m_pos, m_size); }

	protected:
		bool m_enabled;
		// The constructor takes no position, so this means something only after setPos().
		Point m_pos;
		Point m_size;
	};

	class WidgetText final : public WidgetBase
	{
	public:
		WidgetText(const String& text, int32 alignment, const Point& size)
			: WidgetBase(true, size), m_text(text), m_alignment(alignment)
		{
		}

		GUIWidgetType typeId() const override { return GUIWidgetType::Text; }
		void draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const override;
		// Replaces the string but leaves m_size as constructed, so a longer text does not claim
		// more room in the layout.
		void setText(const String& text) override { m_text = text; }
		String getText() const override { return m_text; }

	private:
		String m_text;
		int32 m_alignment;
	};

	class WidgetNewLine final : public WidgetBase
	{
	public:
		WidgetNewLine()
			: WidgetBase(true, Point(0, 0))
		{
		}

		GUIWidgetType typeId() const override { return GUIWidgetType::NewLine; }
		bool endsRow() const override { return true; }
		Point getSize() const override { return Point(0, 0); }
		Point getPos() const override { return Point(0, 0); }
		// Drops the position, in keeping with getPos(), which reports (0, 0) whatever the layout
		// assigns.
		void setPos(const Point&) override {}
	};

	class WidgetTexture final : public WidgetBase
	{
	public:
		WidgetTexture(const TextureRegion& region, int32 alignment, const Point& size)
			: WidgetBase(true, size), m_region(region), m_alignment(alignment)
		{
		}

		GUIWidgetType typeId() const override { return GUIWidgetType::Texture; }
		void draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const override;

	private:
		TextureRegion m_region;
		int32 m_alignment;
	};

	class WidgetSpace final : public WidgetBase
	{
	public:
		explicit WidgetSpace(const Point& size)
			: WidgetBase(true, size)
		{
		}

		GUIWidgetType typeId() const override { return GUIWidgetType::Space; }
	};

	// Reports a width of 0 so that a long line cannot widen the layout: a line made with width 200
	// and height 6 has the size (0, 6), and the 200 lives on in m_width for drawing.
	class WidgetHorizontalLine final : public WidgetBase
	{
	public:
		WidgetHorizontalLine(const Optional<int32>& width, int32 height)
			: WidgetBase(true, Point(0, height)), m_width(width), m_height(height)
		{
		}

		GUIWidgetType typeId() const override { return GUIWidgetType::HorizontalLine; }
		bool endsRow() const override { return true; }
		Point getSize() const override { return Point(0, m_height); }
		void draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const override;

	private:
		Optional<int32> m_width;
		int32 m_height;
	};

	class WidgetButton final : public WidgetBase
	{
	public:
		WidgetButton(const String& label, bool enabled, const Point& size);

		GUIWidgetType typeId() const override { return GUIWidgetType::Button; }
		void update(bool guiEnabled) override;
		void draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const override;
		WidgetButtonState getButtonState() const override { return m_state; }

	private:
		String m_label;
		WidgetButtonState m_state;
	};

	class WidgetToggleSwitch final : public WidgetBase
	{
	public:
		WidgetToggleSwitch(const String& offLabel, const String& onLabel, bool on, bool enabled, const Point& size);

		GUIWidgetType typeId() const override { return GUIWidgetType::ToggleSwitch; }
		void update(bool guiEnabled) override;
		void draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const override;
		void setValue(int32 value) override;
		WidgetToggleSwitchState getToggleSwitchState() const override { return m_state; }

	private:
		RectF knob() const;

		String m_offLabel;
		String m_onLabel;
		WidgetToggleSwitchState m_state;
	};

	class WidgetSlider final : public WidgetBase
	{
	public:
		// Takes the bar length and row height in place of a finished size, unlike the button and
		// the toggle switch.
		WidgetSlider(double min, double max, double value, int32 barLength, int32 rowHeight, bool enabled);

		GUIWidgetType typeId() const override { return GUIWidgetType::Slider; }
		void update(bool guiEnabled) override;
		void draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const override;
		// Stores the position as given, with no clamp to the bar, so the caller must pass one that
		// lies on it.
		void setValue(int32 value) override { m_state.handlePos = value; }
		WidgetSliderState getSliderState() const override { return m_state; }

		Rect barRect() const;
		RectF handleRect() const;

	private:
		WidgetSliderState m_state;
	};

	class WidgetCheckBox final : public WidgetBase
	{
	public:
		WidgetCheckBox(const std::vector<CheckBoxItem>& items, const Optional<int32>& width, int32 rowHeight,
			bool enabled);

		GUIWidgetType typeId() const override { return GUIWidgetType::CheckBox; }
		void update(bool guiEnabled) override;
		void draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const override;
		void setItemEnabled(uint32 index, bool enabled) override;
		void setItemChecked(uint32 index, bool checked) override;
		WidgetCheckBoxState getCheckBoxState() const override { return m_state; }

		Rect itemRect(size_t i) const;

	private:
		WidgetCheckBoxState m_state;
	};

	class WidgetRadioButton final : public WidgetBase
	{
	public:
		// The selection is one optional index beside the items, so at most one item is chosen; the
		// check-box list sets its marks item by item instead.
		WidgetRadioButton(const std::vector<RadioButtonItem>& items, const Optional<uint32>& selected,
			const Optional<int32>& width, int32 rowHeight, bool enabled);

		GUIWidgetType typeId() const override { return GUIWidgetType::RadioButton; }
		void update(bool guiEnabled) override;
		void draw(const GUIStyle& style, const GUIProperties& properties, const Point& windowSize) const override;
		void setItemEnabled(uint32 index, bool enabled) override;
		void setSelectedIndex(const Optional<uint32>& index) override;
		WidgetRadioButtonState getRadioButtonState() const override { return m_state; }

		Rect itemRect(size_t i) const;
		Circle itemCircle(size_t i) const;

	private:
		WidgetRadioButtonState m_state;
	};
}
