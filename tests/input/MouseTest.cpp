// The cursor record, the point between two frames' positions, and the mouse tests of shapes.
#include <SDL.h>
#include "InputTestSupport.hpp"
#include "engine/api/Key.hpp"
#include "engine/api/Mouse.hpp"
#include "engine/base/Circle.hpp"
#include "engine/base/Rect.hpp"

using namespace orx;
using orx::test::InputFixture;

namespace
{
	// A motion event as the window thread's pump delivers it (no window: screen = event point).
	void Move(const int x, const int y)
	{
		SDL_Event event{};
		event.type = SDL_MOUSEMOTION;
		event.motion.x = x;
		event.motion.y = y;
		// SDL returns 1 for a queued event, 0 for a filtered one and a negative value on error, so
		// only an error fails here. A failed ASSERT leaves this helper, not the test that called
		// it.
		ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError();
	}

	// Adds SDL's event queue, which carries the move history, and a desktop whose client area
	// starts at screen point (100, 50). The cursor at (500, 400) is therefore client point (400,
	// 350). Both are set before a test calls start(), because init already reads the cursor.
	class MouseFixture : public InputFixture
	{
	protected:
		void SetUp() override
		{
			InputFixture::SetUp();
			ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
			desktop.clientOrigin = { 100, 50 };
			desktop.cursor = { 500, 400 };
		}

		void TearDown() override
		{
			// Destroys the engine while SDL's event subsystem is still up.
			InputFixture::TearDown();
			// Drops motion events that Move queued and nobody took, so that none reaches a later
			// test's history.
			SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
			SDL_QuitSubSystem(SDL_INIT_EVENTS);
		}
	};
}

TEST_F(MouseFixture, PositionsAndDelta)
{
	start();
	EXPECT_EQ(Mouse::GetState().pos, Point(400, 350)); // already at init
	input().update();
	EXPECT_EQ(Mouse::Pos(), Point(400, 350));
	// The position read at init serves as the previous one, so the first frame shows no jump from
	// (0, 0).
	EXPECT_EQ(Mouse::Delta(), Point(0, 0));

	// 20 right and 20 up: 520 - 100 = 420 and 380 - 50 = 330, and the delta is negative in y
	// because y grows downwards.
	desktop.cursor = { 520, 380 };
	input().update();
	const MouseState& mouse = Mouse::GetState();
	EXPECT_EQ(mouse.screenPos, Point(520, 380));
	EXPECT_EQ(mouse.previousScreenPos, Point(500, 400));
	EXPECT_EQ(mouse.pos, Point(420, 330));
	EXPECT_EQ(mouse.previousPos, Point(400, 350));
	EXPECT_EQ(Mouse::Delta(), Point(20, -20));

	// 90 - 100 and 40 - 50 give (-10, -10): client coordinates are not clamped at the edge.
	desktop.cursor = { 90, 40 }; // outside the client area
	input().update();
	EXPECT_EQ(Mouse::Pos(), Point(-10, -10));
}

TEST_F(MouseFixture, IntermediatePointComesFromTheMoveHistory)
{
	start();
	input().update();
	struct Case
	{
		const char* name;
		std::vector<Point> moves; // screen points the system saw since the last frame
		Point cursor;
		Point intermediate; // client coordinates
	};
	// Row one takes the history point just before the cursor: (510 - 100, 390 - 50) = (410, 340).
	// In row two that point is the previous position itself, so the middle is used instead: (420 +
	// 430) / 2 = 425. In row three (430 + 441) / 2 = 435.5 becomes 435, and in row four (441 -
	// 444) / 2 = -1.5 becomes -1, where rounding down would give -2.
	const Case cases[] = {
		{ "the older of the last two points", { { 505, 395 }, { 510, 390 }, { 520, 380 } }, { 520, 380 }, { 410, 340 } },
		{ "one step only: the older point is the previous position", { { 530, 380 } }, { 530, 380 }, { 425, 330 } },
		{ "the cursor is not in the history: the middle", {}, { 541, 391 }, { 435, 335 } },
		{ "the middle rounds toward zero", {}, { -344, -294 }, { -1, -1 } },
		{ "the latest visit of the cursor's point counts", { { 90, 50 }, { 60, 60 }, { 90, 50 }, { 95, 55 } }, { 95, 55 },
			{ -10, 0 } },
	};
	// Before each case the cursor is where the previous case left it.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		for (const Point& p : c.moves)
		{
			Move(p.x, p.y);
		}
		// Move only queues history; the cursor is set separately, so the two can disagree, as in
		// the rows without moves.
		desktop.cursor = c.cursor;
		input().update();
		EXPECT_EQ(Mouse::GetState().intermediatePos, c.intermediate);
	}
}

TEST_F(MouseFixture, ShapesUnderTheCursor)
{
	desktop.cursor = { 110, 70 }; // client (10, 20)
	start();
	input().update();
	// The flag rect selects which of r and rf is tested. Right and bottom edges are exclusive:
	// Rect(5, 15, 5, 10) ends at x = 10, so the cursor at x = 10 is outside, and an empty
	// rectangle does not even contain its own corner.
	const struct { const char* name; bool rect; bool over; Rect r; RectF rf; } rects[] = {
		{ "top-left corner is inside", true, true, Rect(10, 20, 5, 5), {} },
		{ "right edge is outside", true, false, Rect(5, 15, 5, 10), {} },
		{ "bottom edge is outside", true, false, Rect(5, 15, 10, 5), {} },
		{ "empty", true, false, Rect(10, 20, 0, 0), {} },
		{ "RectF containing", false, true, {}, RectF(9.5, 19.5, 1, 1) },
		{ "RectF ending at the cursor", false, false, {}, RectF(9.5, 19.5, 0.5, 0.5) },
	};
	for (const auto& c : rects)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.rect ? c.r.mouseOver() : c.rf.mouseOver(), c.over);
	}
	// The centre is 3 right of and 4 below the cursor, so the distance is exactly 5 and the
	// boundary counts as inside.
	EXPECT_TRUE(Circle(13, 24, 5).mouseOver()); // on the boundary
	EXPECT_FALSE(Circle(13, 24, 4.99).mouseOver());
}

TEST_F(MouseFixture, LeftButtonOverShapes)
{
	desktop.cursor = { 110, 70 }; // client (10, 20)
	start();
	input().update();
	const Rect inside(0, 0, 20, 30);
	const RectF insideF(0, 0, 20, 30);
	const Circle insideC(10, 20, 1);
	const Rect outside(50, 50, 10, 10);

	// Code 1 is the left button. A shape's result needs both the button's state and the cursor
	// inside it, so the shape named outside stays false through click, hold and release.
	press(1);
	input().update();
	EXPECT_TRUE(inside.leftClicked());
	EXPECT_TRUE(insideF.leftClicked());
	EXPECT_TRUE(insideC.leftClicked());
	EXPECT_TRUE(inside.leftPressed());
	EXPECT_FALSE(outside.leftClicked());
	EXPECT_FALSE(outside.leftPressed());

	input().update();
	EXPECT_FALSE(inside.leftClicked());
	EXPECT_TRUE(inside.leftPressed());
	EXPECT_TRUE(insideF.leftPressed());

	lift(1);
	input().update();
	EXPECT_TRUE(inside.leftReleased());
	EXPECT_TRUE(insideF.leftReleased());
	EXPECT_TRUE(insideC.leftReleased());
	EXPECT_FALSE(inside.leftPressed());
	EXPECT_FALSE(outside.leftReleased());

	press(2); // the right button does not count
	input().update();
	EXPECT_FALSE(inside.leftClicked());
}
