// The row layout of a GUI window: widget positions and the window size from the frame thickness,
// padding and spacing.
#include <gtest/gtest.h>
#include "engine/graphics/GUI.hpp"

using namespace orx;

namespace
{
	// Compares window rectangles and widget positions with numbers worked out by hand, without
	// drawing anything. A table of cases turns its items into widgets through Make, adds them to a
	// fresh GUIData, runs layout() and checks the window and each widget. Another test changes one
	// input at a time to see when layout() computes anew, and the last looks widgets up by type
	// and name. Rectangles are read only after layout() has run.
	struct Item
	{
		GUIWidgetType type;
		Point size;
		Point expectedPos;
	};

	// A row break ignores the item's size and a line takes only its height, as its width is not
	// the item's to give. Types without a case of their own become a space.
	std::shared_ptr<WidgetBase> Make(const Item& item)
	{
		switch (item.type)
		{
		case GUIWidgetType::NewLine:
			return std::make_shared<WidgetNewLine>();
		case GUIWidgetType::HorizontalLine:
			return std::make_shared<WidgetHorizontalLine>(none, item.size.y);
		case GUIWidgetType::Button:
			return std::make_shared<WidgetButton>(u"", true, item.size);
		default:
			return std::make_shared<WidgetSpace>(item.size);
		}
	}

	constexpr auto Space = GUIWidgetType::Space;
	constexpr auto NewLine = GUIWidgetType::NewLine;
	constexpr auto Line = GUIWidgetType::HorizontalLine;
	constexpr auto Button = GUIWidgetType::Button;
}

TEST(GUILayout, RowsAndWindowSize)
{
	// Window sizes include a frame of 5 on each side, so with the default padding content starts
	// at 15.
	struct Case
	{
		const char* name;
		Point pos;
		std::vector<Item> items;
		Rect window;
		// padding top, right, bottom, left and spacing h, v; empty for the defaults (10 each).
		std::vector<int32> settings;
	};
	// In the line case the first row ends at 15 + 20 = 35, one spacing gives 45 and the extra one
	// 55; the space below the line sits at 55 + 2 + 10 = 67. With no widgets the width is 30 less
	// one spacing of 10, hence 20, while the height stays 30.
	const Case cases[] = {
		{ "one button 100x30: F 5 + padding 10 on each side", { 0, 0 },
			{ { Button, { 100, 30 }, { 15, 15 } } }, Rect(0, 0, 130, 60) },
		{ "40 and 60, a row break, 80: W = 120 - 10", { 0, 0 },
			{ { Space, { 40, 20 }, { 15, 15 } }, { Space, { 60, 20 }, { 65, 15 } }, { NewLine, { 0, 0 }, { 0, 0 } },
				{ Space, { 80, 20 }, { 15, 45 } } },
			Rect(0, 0, 140, 80) },
		{ "a line after a row break adds one more spacing above itself", { 0, 0 },
			{ { Space, { 50, 20 }, { 15, 15 } }, { NewLine, { 0, 0 }, { 0, 0 } }, { Line, { 0, 2 }, { 15, 55 } },
				{ Space, { 30, 20 }, { 15, 67 } } },
			Rect(0, 0, 80, 102) },
		{ "a line that comes first adds no spacing", { 0, 0 },
			{ { Line, { 0, 4 }, { 15, 15 } }, { Space, { 30, 20 }, { 15, 29 } } }, Rect(0, 0, 60, 64) },
		{ "the tallest widget sets the row height", { 0, 0 },
			{ { Space, { 10, 8 }, { 15, 15 } }, { Space, { 10, 25 }, { 35, 15 } }, { NewLine, { 0, 0 }, { 0, 0 } },
				{ Space, { 10, 8 }, { 15, 50 } } },
			Rect(0, 0, 60, 73) },
		{ "position, padding and spacing of their own", { 100, 50 },
			{ { Space, { 10, 10 }, { 109, 56 } }, { Space, { 20, 5 }, { 124, 56 } } }, Rect(100, 50, 51, 24),
			{ 1, 2, 3, 4, 5, 6 } },
		{ "no widgets", { 0, 0 }, {}, Rect(0, 0, 20, 30) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		GUIData gui(GUIStyle::fromColor(Color(0, 140, 220)), Font(), false);
		gui.setPos(c.pos);
		if (!c.settings.empty())
		{
			gui.setPadding(c.settings[0], c.settings[1], c.settings[2], c.settings[3]);
			gui.setSpacing(c.settings[4], c.settings[5]);
		}
		// The widgets are kept here because they all share the name "w" and could not be told
		// apart by findWidget.
		std::vector<std::shared_ptr<WidgetBase>> widgets;
		for (const Item& item : c.items)
		{
			widgets.push_back(Make(item));
			gui.addWidget(u"w", widgets.back());
		}
		gui.layout();
		EXPECT_EQ(gui.rect, c.window);
		for (size_t i = 0; i < c.items.size(); ++i)
		{
			SCOPED_TRACE(i);
			// Row breaks are compared too: they stay at (0, 0).
			EXPECT_EQ(widgets[i]->getPos(), c.items[i].expectedPos);
		}
	}
}

TEST(GUILayout, RunsAgainOnlyAfterAChange)
{
	GUIData gui(GUIStyle::fromColor(Color(0, 140, 220)), Font(), false);
	auto first = std::make_shared<WidgetSpace>(Point(40, 20));
	gui.addWidget(u"a", first);
	gui.layout();
	ASSERT_EQ(gui.rect, Rect(0, 0, 70, 50));

	// The window rect is the layout's own: touched from outside, it stays until something changes.
	gui.rect.w = 1;
	gui.layout();
	EXPECT_EQ(gui.rect.w, 1);

	gui.addWidget(u"b", std::make_shared<WidgetSpace>(Point(30, 20)));
	gui.layout();
	// 5 + 10 + 40 + 10 + 30 + 10 + 5 = 110.
	EXPECT_EQ(gui.rect, Rect(0, 0, 110, 50));

	gui.setPos(Point(7, 9));
	gui.layout();
	EXPECT_EQ(gui.rect, Rect(7, 9, 110, 50));
	EXPECT_EQ(first->getPos(), Point(22, 24));

	gui.setSpacing(0, 0);
	gui.layout();
	// Only the gap of 10 between the two widgets goes: 110 - 10.
	EXPECT_EQ(gui.rect.w, 100);

	gui.setPadding(0, 0, 0, 0);
	gui.layout();
	// The frame alone is left around the content: 70 + 10 by 20 + 10.
	EXPECT_EQ(gui.rect, Rect(7, 9, 80, 30));
}

TEST(GUILayout, FindWidgetByTypeAndName)
{
	GUIData gui(GUIStyle::fromColor(Color(0, 140, 220)), Font(), false);
	auto space = std::make_shared<WidgetSpace>(Point(1, 1));
	auto first = std::make_shared<WidgetButton>(u"", true, Point(1, 1));
	auto second = std::make_shared<WidgetButton>(u"", true, Point(2, 2));
	gui.addWidget(u"x", space);
	gui.addWidget(u"x", first);
	gui.addWidget(u"x", second);
	EXPECT_EQ(gui.findWidget(GUIWidgetType::Button, u"x"), first); // the first of the name and type
	EXPECT_EQ(gui.findWidget(GUIWidgetType::Space, u"x"), space);
	EXPECT_EQ(gui.findWidget(GUIWidgetType::Slider, u"x"), nullptr);
	EXPECT_EQ(gui.findWidget(GUIWidgetType::Button, u"y"), nullptr);
}
