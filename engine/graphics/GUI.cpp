// CGUI: GUI windows, their row layout and frames, and the component operations.
#include "engine/graphics/GUI.hpp"
#include <algorithm>
#include "engine/api/GUI.hpp"
#include "engine/api/Log.hpp"
#include "engine/api/Mouse.hpp"
#include "engine/api/Window.hpp"

namespace orx
{
	namespace
	{
		// Keeps GUI windows under ids, arranges their widgets in rows and updates and draws them
		// once per updateAndDraw call. init comes first, as it makes the default font and the Null
		// GUI. Changes to a GUI go through writable, which refuses id 0, while its rectangle,
		// style and properties are read through readable, which falls back to the Null GUI.
		// Changes that move widgets only mark the layout as out of date; the next layout() call,
		// from drawing or from getRect, recomputes positions and window size.
		constexpr Color White(255, 255, 255, 255);
	}

	GUIData::GUIData(const GUIStyle& guiStyle, const Font& font, const bool hidden)
		: style(guiStyle), m_hidden(hidden)
	{
		properties.font = font;
		// The row height is 1.275 times the height of one text line, truncated: a line of 20 gives
		// 25. Widgets added later take their default sizes from it.
		properties.rowHeight = static_cast<int32>(font.region(u"A").h * 1.275);
		m_created = true;
	}

	// Both name and type must match, so widgets of different types can share a name. With two
	// widgets of the same type and name, the one added first is found; the other is still laid out
	// and drawn.
	std::shared_ptr<WidgetBase> GUIData::findWidget(const GUIWidgetType type, const String& name) const
	{
		for (const WidgetEntry& entry : m_widgets)
		{
			if (entry.name == name && entry.widget->typeId() == type)
			{
				return entry.widget;
			}
		}
		return nullptr;
	}

	void GUIData::addWidget(const String& name, std::shared_ptr<WidgetBase> widget)
	{
		m_widgets.push_back({ name, std::move(widget) });
		m_layoutValid = false;
	}

	void GUIData::setPos(const Point& pos)
	{
		rect.x = pos.x;
		rect.y = pos.y;
		// Widget positions are absolute and include the window position, so moving the window
		// means placing the widgets again.
		m_layoutValid = false;
	}

	void GUIData::setPadding(const int32 top, const int32 right, const int32 bottom, const int32 left)
	{
		properties.paddingTop = top;
		properties.paddingRight = right;
		properties.paddingBottom = bottom;
		properties.paddingLeft = left;
		m_layoutValid = false;
	}

	void GUIData::setSpacing(const int32 horizontal, const int32 vertical)
	{
		properties.spacingH = horizontal;
		properties.spacingV = vertical;
		m_layoutValid = false;
	}

	// Places the widgets from left to right and derives the window size from them; rect.x and
	// rect.y are input, rect.w and rect.h output. Does nothing while the last result is valid, so
	// it is cheap to call before each use. rowX and rowY are offsets from the inner corner, and
	// rowH is the tallest widget of the current row.
	void GUIData::layout()
	{
		if (m_layoutValid)
		{
			return;
		}
		const GUIProperties& p = properties;
		const int32 F = p.frameThickness;
		const int32 HS = p.spacingH;
		const int32 VS = p.spacingV;
		const int32 left = rect.x + F + p.paddingLeft;
		const int32 top = rect.y + F + p.paddingTop;
		int32 rowX = 0, rowY = 0, rowH = 0, W = 0, H = 0;
		for (size_t i = 0; i < m_widgets.size(); ++i)
		{
			WidgetBase& widget = *m_widgets[i].widget;
			// A horizontal line begins a new row, so the row before it is closed first. As the
			// very first widget it gets no spacing above.
			if (widget.typeId() == GUIWidgetType::HorizontalLine)
			{
				// rowX includes the spacing after the last widget, which is not part of the row's
				// width.
				W = std::max(W, rowX - HS);
				const int32 step = (i == 0 ? 0 : VS) + rowH;
				rowY += step;
				H += step;
				rowX = rowH = 0;
			}
			const Point size = widget.getSize();
			widget.setPos(Point(left + rowX, top + rowY));
			rowH = std::max(rowH, size.y);
			rowX += size.x + HS;
			if (widget.endsRow())
			{
				W = std::max(W, rowX - HS);
				// A closed row adds its height and the vertical spacing; the row still open at the
				// end adds only its height. Rows of 30 and 20 with spacing 8 give 38 + 20 = 58.
				rowY += VS + rowH;
				H += VS + rowH;
				rowX = rowH = 0;
			}
		}
		W = std::max(W, rowX) - HS;
		H += rowH;
		rect.w = W + p.paddingLeft + p.paddingRight + 2 * F;
		// Content of 58 with padding 10 above and below and a frame of 5 gives 58 + 20 + 10 = 88.
		rect.h = H + p.paddingTop + p.paddingBottom + 2 * F;
		m_layoutValid = true;
	}

	void GUIData::drawFrame() const
	{
		if (!properties.visible)
		{
			return;
		}
		const Rect& r = rect;
		const int32 F = properties.frameThickness;
		// A texture takes precedence over a background colour. With neither, the frame is left out
		// as well.
		if (style.backgroundTexture)
		{
			const Texture& texture = *style.backgroundTexture;
			const TextureRegion region = style.tileBackground
				? texture.tiled(Vec2(r.w, r.h)) : TextureRegion(texture);
			r(region).draw(White);
		}
		else if (style.background)
		{
			r.draw(*style.background);
		}
		else
		{
			return;
		}
		// The three bands are 1, F - 2 and 1 thick and together make up the frame thickness: 1, 3
		// and 1 for a frame of 5.
		r.drawFrame(1, 0, style.frameOuter);
		r.stretched(Point(-1, -1)).drawFrame(F - 2, 0, style.frameFill);
		r.stretched(Point(-F, -F)).drawFrame(0, 1, style.frameInner);
		Quad(Vec2(r.x + 1, r.y + 1), Vec2(r.x + r.w - 1, r.y + 1), Vec2(r.x + r.w - F + 1, r.y + F - 2.5),
			Vec2(r.x + F - 1, r.y + F - 1)).draw(style.frameHighlight);
	}

	void GUIData::drawDisabledOverlay() const
	{
		// Drawn after the widgets so that it covers them. A style without an overlay colour shows
		// no such cover on a disabled GUI.
		if (properties.visible && !properties.enabled && style.disabledOverlay)
		{
			rect.draw(*style.disabledOverlay);
		}
	}

	void GUIData::updateAndDraw()
	{
		// Only the Null GUI is made hidden. This differs from the visible property: a hidden GUI
		// is neither laid out nor updated.
		if (m_hidden)
		{
			return;
		}
		// Widgets must have their current positions before they are updated and drawn.
		layout();
		drawFrame();
		for (const WidgetEntry& entry : m_widgets)
		{
			// Widgets of an invisible GUI still follow the mouse.
			entry.widget->update(properties.enabled);
			if (properties.visible)
			{
				entry.widget->draw(style, properties, rect.size());
			}
		}
		drawDisabledOverlay();
	}

	CGUI::CGUI()
		: m_guis(u"GUI")
	{
	}

	CGUI::~CGUI()
	{
		m_guis.clear();
	}

	bool CGUI::init()
	{
		// Needed before the Null GUI, whose constructor measures the row height with it. create
		// also uses it when no font is given.
		m_defaultFont = Font(10, Typeface::Default);
		auto null = std::make_shared<GUIData>(GUIStyle::fromColor(Color(0, 140, 220, 255)), m_defaultFont, true);
		if (!null->isCreated())
		{
			Log(1, u"CGUI: Null GUI の作成に失敗しました。");
			return false;
		}
		m_guis.setNull(std::move(null));
		return true;
	}

	uint32 CGUI::create(const GUIStyle& style, const Optional<Font>& font)
	{
		auto data = std::make_shared<GUIData>(style, font ? *font : m_defaultFont, false);
		// Id 0 reports a failure and is also the Null GUI, so later setters on it do nothing and
		// getters return the Null GUI's values.
		const uint32 id = data->isCreated() ? m_guis.add(std::move(data)) : 0;
		if (id == 0)
		{
			Log(1, u"CGUI: GUI の作成に失敗しました。");
		}
		return id;
	}

	void CGUI::release(const uint32 id)
	{
		m_guis.erase(id);
	}

	void CGUI::updateAndDraw()
	{
		// By draw order; equal orders in creation order.
		std::vector<std::pair<uint32, GUIData*>> guis;
		guis.reserve(m_guis.size());
		for (const auto& [id, data] : m_guis.entries())
		{
			guis.emplace_back(id, data.get());
		}
		// Sorting by id first fixes the order of equals, and the stable sort keeps it. Ids 3, 1
		// and 2 with draw orders 0, 0 and -1 are drawn as 2, 1, 3, so 3 ends up on top.
		std::sort(guis.begin(), guis.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
		std::stable_sort(guis.begin(), guis.end(), [](const auto& a, const auto& b)
			{ return a.second->properties.drawOrder < b.second->properties.drawOrder; });
		for (const auto& entry : guis)
		{
			entry.second->updateAndDraw();
		}
		if (m_cursor)
		{
			// Drawn last to stay above every GUI. The hot spot is the point of the image that sits
			// on the mouse position: mouse (100, 80) and hot spot (4, 2) draw at (96, 78).
			m_cursor->draw(Vec2(Mouse::Pos() - m_cursorHotSpot), White);
		}
	}

	void CGUI::setCursorTexture(const Optional<TextureRegion>& region, const Point& hotSpot)
	{
		// The system cursor is hidden while a texture replaces it and comes back when an empty
		// value is passed.
		Window::ShowCursor(!region.has_value());
		m_cursor = region;
		m_cursorHotSpot = hotSpot;
	}

	std::shared_ptr<GUIData> CGUI::writable(const uint32 id) const
	{
		// The Null GUI stays the empty hidden GUI that every failed handle reads.
		return id == 0 ? nullptr : m_guis.get(id);
	}

	std::shared_ptr<GUIData> CGUI::readable(const uint32 id) const
	{
		// An unknown id reads the Null GUI. The result is null only when that is not set either,
		// so the getters still check it.
		if (std::shared_ptr<GUIData> data = m_guis.get(id))
		{
			return data;
		}
		return m_guis.get(0);
	}

	void CGUI::setEnabled(const uint32 id, const bool enabled)
	{
		// Here and in the other setters an unknown id or id 0 is ignored without a message.
		if (auto data = writable(id))
		{
			data->properties.enabled = enabled;
		}
	}

	void CGUI::setVisible(const uint32 id, const bool visible)
	{
		if (auto data = writable(id))
		{
			data->properties.visible = visible;
		}
	}

	void CGUI::setPos(const uint32 id, const Point& pos)
	{
		if (auto data = writable(id))
		{
			data->setPos(pos);
		}
	}

	void CGUI::setDrawOrder(const uint32 id, const int32 order)
	{
		if (auto data = writable(id))
		{
			// No list needs updating, because the order is sorted afresh on each updateAndDraw.
			data->properties.drawOrder = order;
		}
	}

	void CGUI::setStyle(const uint32 id, const GUIStyle& style)
	{
		if (auto data = writable(id))
		{
			// The layout stays valid: it depends on the properties and the widget sizes, not on
			// the style.
			data->style = style;
		}
	}

	void CGUI::setPadding(const uint32 id, const int32 top, const int32 right, const int32 bottom, const int32 left)
	{
		if (auto data = writable(id))
		{
			data->setPadding(top, right, bottom, left);
		}
	}

	void CGUI::setSpacing(const uint32 id, const int32 horizontal, const int32 vertical)
	{
		if (auto data = writable(id))
		{
			data->setSpacing(horizontal, vertical);
		}
	}

	Rect CGUI::getWidgetRect(const GUI& gui, const GUIWidgetType type, const String& name)
	{
		const auto w = widget(gui, type, name);
		return w ? Rect(w->getPos(), w->getSize()) : Rect();
	}

	Rect CGUI::getRect(const uint32 id)
	{
		const auto data = readable(id);
		if (!data)
		{
			return Rect();
		}
		// Brings the size up to date, so widgets added since the last frame are counted.
		data->layout();
		return data->rect;
	}

	GUIStyle CGUI::getStyle(const uint32 id)
	{
		const auto data = readable(id);
		return data ? data->style : GUIStyle();
	}

	GUIProperties CGUI::getProperties(const uint32 id)
	{
		const auto data = readable(id);
		return data ? data->properties : GUIProperties();
	}

	// Shared path of the add functions. The widget is made only when the GUI can be changed, and
	// make receives that GUI so that it can size the widget from its font and row height.
	void CGUI::add(const uint32 id, const String& name,
		const std::function<std::shared_ptr<WidgetBase>(const GUIData&)>& make)
	{
		if (auto data = writable(id))
		{
			data->addWidget(name, make(*data));
		}
	}

	void CGUI::addText(const uint32 id, const String& name, const String& text, const Optional<int32>& width,
		const int32 alignment)
	{
		add(id, name, [&](const GUIData& gui)
			{
				const Rect t = gui.properties.font.region(text);
				// The given width is a minimum: text 80 wide stays 80 with a width of 60 and
				// becomes 120 with a width of 120. The height is at least one row.
				const int32 w = width ? std::max(t.w, *width) : t.w;
				return std::make_shared<WidgetText>(text, alignment, Point(w, std::max(t.h, gui.properties.rowHeight)));
			});
	}

	void CGUI::addNewLine(const uint32 id, const String& name)
	{
		add(id, name, [](const GUIData&) { return std::make_shared<WidgetNewLine>(); });
	}

	void CGUI::addTexture(const uint32 id, const String& name, const TextureRegion& region,
		const Optional<int32>& width, const int32 alignment)
	{
		add(id, name, [&](const GUIData& gui)
			{
				const int32 rw = static_cast<int32>(region.size.x);
				const int32 rh = static_cast<int32>(region.size.y);
				// As for text, a given width can widen the cell but not make it narrower than the
				// region.
				const int32 w = width ? std::max(rw, *width) : rw;
				return std::make_shared<WidgetTexture>(region, alignment, Point(w, std::max(rh, gui.properties.rowHeight)));
			});
	}

	void CGUI::addSpace(const uint32 id, const String& name, const Point& size)
	{
		add(id, name, [&](const GUIData&) { return std::make_shared<WidgetSpace>(size); });
	}

	void CGUI::addHorizontalLine(const uint32 id, const String& name, const Optional<int32>& width, const int32 height)
	{
		add(id, name, [&](const GUIData&) { return std::make_shared<WidgetHorizontalLine>(width, height); });
	}

	void CGUI::addButton(const uint32 id, const String& name, const String& label, const Optional<int32>& width,
		const bool enabled)
	{
		add(id, name, [&](const GUIData& gui)
			{
				const Rect t = gui.properties.font.region(label);
				const int32 R = gui.properties.rowHeight;
				// The label always keeps 20 extra pixels, and without a given width the button is
				// at least four row heights wide. With a row height of 25, a label of 60 gives 100
				// and one of 90 gives 110; a label of 60 with a width of 70 gives 80.
				const int32 w = std::max(t.w + 20, width ? *width : 4 * R);
				return std::make_shared<WidgetButton>(label, enabled, Point(w, std::max(t.h + 4, R)));
			});
	}

	void CGUI::addToggleSwitch(const uint32 id, const String& name, const String& offLabel, const String& onLabel,
		const bool on, const bool enabled, const Optional<int32>& width)
	{
		add(id, name, [&](const GUIData& gui)
			{
				const Font& font = gui.properties.font;
				const int32 R = gui.properties.rowHeight;
				// The labels do not affect the width; three row heights are the minimum, 75 for a
				// row height of 25. The height fits the taller of both labels, so it suits either
				// state.
				const int32 w = width ? std::max(3 * R, *width) : 3 * R;
				const int32 h = std::max({ font.region(offLabel).h, font.region(onLabel).h, R });
				return std::make_shared<WidgetToggleSwitch>(offLabel, onLabel, on, enabled, Point(w, h));
			});
	}

	void CGUI::addSlider(const uint32 id, const String& name, const double min, const double max, const double value,
		const Optional<int32>& length, const bool enabled)
	{
		add(id, name, [&](const GUIData& gui)
			{
				const int32 R = gui.properties.rowHeight;
				// A given length is used as it is, with no minimum; otherwise it is five row
				// heights, 125 for a row height of 25.
				return std::make_shared<WidgetSlider>(min, max, value, length ? *length : 5 * R, R, enabled);
			});
	}

	void CGUI::addCheckBox(const uint32 id, const String& name, const std::vector<CheckBoxItem>& items,
		const Optional<int32>& width, const bool enabled)
	{
		add(id, name, [&](const GUIData& gui)
			{ return std::make_shared<WidgetCheckBox>(items, width, gui.properties.rowHeight, enabled); });
	}

	void CGUI::addRadioButton(const uint32 id, const String& name, const std::vector<RadioButtonItem>& items,
		const Optional<uint32>& selected, const Optional<int32>& width, const bool enabled)
	{
		add(id, name, [&](const GUIData& gui)
			{ return std::make_shared<WidgetRadioButton>(items, selected, width, gui.properties.rowHeight, enabled); });
	}

	// Looks up through writable and not readable, so a failed handle finds no widget. The result
	// is also null for an unknown name or a name that belongs to another type; the setters then do
	// nothing and the getters return a default value.
	std::shared_ptr<WidgetBase> CGUI::widget(const GUI& gui, const GUIWidgetType type, const String& name) const
	{
		const auto data = writable(gui.id());
		return data ? data->findWidget(type, name) : nullptr;
	}

	void CGUI::setWidgetEnabled(const GUI& gui, const GUIWidgetType type, const String& name, const bool enabled)
	{
		if (auto w = widget(gui, type, name))
		{
			w->setEnabled(enabled);
		}
	}

	void CGUI::setItemEnabled(const GUI& gui, const GUIWidgetType type, const String& name, const uint32 index,
		const bool enabled)
	{
		if (auto w = widget(gui, type, name))
		{
			w->setItemEnabled(index, enabled);
		}
	}

	void CGUI::setText(const GUI& gui, const GUIWidgetType type, const String& name, const String& text)
	{
		if (auto w = widget(gui, type, name))
		{
			w->setText(text);
		}
	}

	String CGUI::getText(const GUI& gui, const GUIWidgetType type, const String& name)
	{
		const auto w = widget(gui, type, name);
		return w ? w->getText() : String();
	}

	void CGUI::setValue(const GUI& gui, const GUIWidgetType type, const String& name, const int32 value)
	{
		if (auto w = widget(gui, type, name))
		{
			w->setValue(value);
		}
	}

	void CGUI::setItemChecked(const GUI& gui, const GUIWidgetType type, const String& name, const uint32 index,
		const bool checked)
	{
		if (auto w = widget(gui, type, name))
		{
			w->setItemChecked(index, checked);
		}
	}

	void CGUI::setSelectedIndex(const GUI& gui, const GUIWidgetType type, const String& name,
		const Optional<uint32>& index)
	{
		if (auto w = widget(gui, type, name))
		{
			w->setSelectedIndex(index);
		}
	}

	WidgetButtonState CGUI::getButtonState(const GUI& gui, const String& name)
	{
		// The type is fixed here and in the other state getters, so a wrong name, or the name of
		// another kind of widget, reads as a default state and not as an error.
		const auto w = widget(gui, GUIWidgetType::Button, name);
		return w ? w->getButtonState() : WidgetButtonState();
	}

	WidgetToggleSwitchState CGUI::getToggleSwitchState(const GUI& gui, const String& name)
	{
		const auto w = widget(gui, GUIWidgetType::ToggleSwitch, name);
		return w ? w->getToggleSwitchState() : WidgetToggleSwitchState();
	}

	WidgetSliderState CGUI::getSliderState(const GUI& gui, const String& name)
	{
		const auto w = widget(gui, GUIWidgetType::Slider, name);
		return w ? w->getSliderState() : WidgetSliderState();
	}

	WidgetCheckBoxState CGUI::getCheckBoxState(const GUI& gui, const String& name)
	{
		const auto w = widget(gui, GUIWidgetType::CheckBox, name);
		return w ? w->getCheckBoxState() : WidgetCheckBoxState();
	}

	WidgetRadioButtonState CGUI::getRadioButtonState(const GUI& gui, const String& name)
	{
		const auto w = widget(gui, GUIWidgetType::RadioButton, name);
		return w ? w->getRadioButtonState() : WidgetRadioButtonState();
	}

	template <>
	IOrvexGUI* createComponent<IOrvexGUI>()
	{
		return new CGUI();
	}
}
