// Events delivered to the main window as SDL would deliver them: exit events, resize requests
// and dropped files reach the components through the window procedure.
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include "engine/api/Input.hpp"
#include "engine/api/Mouse.hpp"
#include "engine/api/System.hpp"
#include "engine/api/Window.hpp"
#include "engine/core/Entry.hpp"
#include "StartedWindow.hpp"

using namespace orx;
using orx::test::StartedWindow;

TEST_F(StartedWindow, EventsBecomeExitEvents)
{
	// The event is a function rather than a value because building it reads the main window's id.
	// It is called after start() and the first update, when that window exists.
	struct Case { const char* name; SDL_Event (*event)(); bool keepsRunning; uint32 lastExitEvent; };
	// A plain key gives 0x20 and Escape adds 0x02 to that, hence 0x22. Of these events only the
	// close button and Escape stop the loop; clicks and lost focus are recorded without ending it.
	const Case cases[] = {
		{ "close button", [] { return WindowEvent(SDL_WINDOWEVENT_CLOSE); }, false, 0x01 },
		{ "escape", [] { return KeyDown(SDLK_ESCAPE); }, false, 0x22 },
		{ "letter", [] { return KeyDown(SDLK_a); }, true, 0x20 },
		{ "space", [] { return KeyDown(SDLK_SPACE); }, true, 0x20 },
		{ "left click", [] { return ButtonDown(SDL_BUTTON_LEFT); }, true, 0x04 },
		{ "right click", [] { return ButtonDown(SDL_BUTTON_RIGHT); }, true, 0x08 },
		{ "middle click", [] { return ButtonDown(SDL_BUTTON_MIDDLE); }, true, 0x00 },
		{ "focus lost", [] { return WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }, true, 0x10 },
		// System keys post nothing.
		{ "left alt", [] { return KeyDown(SDLK_LALT, KMOD_LALT); }, true, 0x00 },
		{ "right alt", [] { return KeyDown(SDLK_RALT, KMOD_RALT); }, true, 0x00 },
		{ "f10", [] { return KeyDown(SDLK_F10); }, true, 0x00 },
		{ "alt with a letter", [] { return KeyDown(SDLK_a, KMOD_LALT); }, true, 0x00 },
		{ "alt with escape", [] { return KeyDown(SDLK_ESCAPE, KMOD_RALT); }, true, 0x00 },
		// With Control held the keys are ordinary ones.
		{ "control and alt with a letter", [] { return KeyDown(SDLK_a, KMOD_LCTRL | KMOD_RALT); }, true, 0x20 },
		{ "f9", [] { return KeyDown(SDLK_F9); }, true, 0x20 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		start();
		ASSERT_TRUE(System::Update()) << "the first update only shows the window";
		Deliver(c.event());
		// The return value and the recorded bits are checked separately, because an event can be
		// recorded and still leave the loop running.
		EXPECT_EQ(System::Update(), c.keepsRunning);
		EXPECT_EQ(OrvexEngine::GetSystem()->getLastExitEvent(), c.lastExitEvent);
		// Discarded events are gone by the next frame; watched ones stay.
		EXPECT_EQ(System::Update(), c.keepsRunning);
	}
}

TEST_F(StartedWindow, SystemKeysDoNotEndALoopWatchingAnyKey)
{
	ASSERT_TRUE(System::Update());
	// With any key watched, a system key that was posted by mistake would make the update below
	// return false. The plain x at the end does so, which proves the mask was in force and the
	// earlier result was not an empty pass.
	System::SetExitEventMask(ExitEvent::AnyKey);
	Deliver(KeyDown(SDLK_LALT, KMOD_LALT));
	Deliver(KeyDown(SDLK_F10));
	Deliver(KeyDown(SDLK_x, KMOD_LALT));
	EXPECT_TRUE(System::Update());
	Deliver(KeyDown(SDLK_x));
	EXPECT_FALSE(System::Update());
	EXPECT_NE(log().find("System::Update() : ExitEvent AnyKey"), std::string::npos);
}

TEST_F(StartedWindow, EventsOfOtherWindowsAreIgnored)
{
	ASSERT_TRUE(System::Update());
	SDL_Event event = WindowEvent(SDL_WINDOWEVENT_CLOSE);
	// The offset gives an id different from the main window's; no second window has to be created.
	event.window.windowID = platform::window::MainWindowID() + 100;
	Deliver(event);
	SDL_Event key = KeyDown(SDLK_ESCAPE);
	// Zero is the id SDL uses when no window is concerned, as for a key pressed while none has the
	// focus.
	key.key.windowID = 0;
	Deliver(key);
	EXPECT_TRUE(System::Update());
	// A zero here shows that the foreign events were not even recorded, which is stronger than
	// their not ending the loop.
	EXPECT_EQ(OrvexEngine::GetSystem()->getLastExitEvent(), 0u);
}

TEST_F(StartedWindow, ResizeFromOutsideReachesStateAtNextUpdate)
{
	ASSERT_TRUE(System::Update());
	// SDL queues its own size event for this call, so none is built by hand. Pumping leaves the
	// state at 640 x 480, and the next update brings it to 800 x 450.
	SDL_SetWindowSize(static_cast<SDL_Window*>(platform::window::MainWindowHandle()), 800, 450);
	platform::window::PumpMessages();
	EXPECT_EQ(Window::Size(), Point(640, 480));
	ASSERT_TRUE(System::Update());
	EXPECT_EQ(Window::Size(), Point(800, 450));
}

TEST_F(StartedWindow, DroppedFilesAreWaitingInDropOrder)
{
	IOrvexDragdrop* dragdrop = OrvexEngine::GetDragdrop();
	EXPECT_TRUE(dragdrop->isAcceptingFiles());
	Deliver(Drop(SDL_DROPBEGIN));
	Deliver(Drop(SDL_DROPFILE, "/data/one.png"));
	Deliver(Drop(SDL_DROPFILE, "/data/二.txt"));
	EXPECT_FALSE(dragdrop->hasNewFilePaths()) << "nothing until the drop is complete";
	Deliver(Drop(SDL_DROPFILE, "/data/three"));
	Deliver(Drop(SDL_DROPCOMPLETE));

	ASSERT_TRUE(dragdrop->hasNewFilePaths());
	// Taking hands over the whole list in the order of the drop and empties it, so the flag is
	// cleared and a second take returns nothing.
	EXPECT_EQ(dragdrop->takeFilePaths(), (std::vector<FilePath>{ u"/data/one.png", u"/data/二.txt", u"/data/three" }));
	EXPECT_FALSE(dragdrop->hasNewFilePaths());
	EXPECT_TRUE(dragdrop->takeFilePaths().empty());

	// A new drop replaces one not taken yet.
	for (const char* file : { "/a", "/b" })
	{
		Deliver(Drop(SDL_DROPBEGIN));
		Deliver(Drop(SDL_DROPFILE, file));
		Deliver(Drop(SDL_DROPCOMPLETE));
	}
	EXPECT_EQ(dragdrop->takeFilePaths(), (std::vector<FilePath>{ u"/b" }));

	// Files dropped on another window are not the main window's.
	const Uint32 other = platform::window::MainWindowID() + 100;
	// The begin and complete events carry the foreign id as well, so the whole sequence belongs to
	// the other window.
	Deliver(Drop(SDL_DROPBEGIN, nullptr, other));
	Deliver(Drop(SDL_DROPFILE, "/elsewhere", other));
	Deliver(Drop(SDL_DROPCOMPLETE, nullptr, other));
	EXPECT_FALSE(dragdrop->hasNewFilePaths());
}

TEST_F(StartedWindow, NotAcceptingDiscardsWaitingFiles)
{
	IOrvexDragdrop* dragdrop = OrvexEngine::GetDragdrop();
	Deliver(Drop(SDL_DROPBEGIN));
	Deliver(Drop(SDL_DROPFILE, "/waiting"));
	Deliver(Drop(SDL_DROPCOMPLETE));
	ASSERT_TRUE(dragdrop->hasNewFilePaths());

	// Turning acceptance off also throws away the files already waiting, not just later drops.
	dragdrop->acceptFiles(false);
	EXPECT_FALSE(dragdrop->isAcceptingFiles());
	EXPECT_FALSE(dragdrop->hasNewFilePaths());
	// The component is called directly, past the event pump, to show that it does the refusing
	// itself.
	dragdrop->onDropFiles({ u"/refused" }, { 1, 2 });
	EXPECT_FALSE(dragdrop->hasNewFilePaths());

	dragdrop->acceptFiles(true);
	// A negative coordinate is kept as given: the position reads back as (30, -4).
	dragdrop->onDropFiles({ u"/taken" }, { 30, -4 });
	EXPECT_EQ(dragdrop->getDropPos(), Point(30, -4));
	EXPECT_EQ(dragdrop->takeFilePaths(), (std::vector<FilePath>{ u"/taken" }));
}

namespace
{
	// Atomic because the application's thread writes these results and the test reads them after
	// the engine has returned.
	std::atomic<int> g_frames{ 0 };
	std::atomic<bool> g_resizedOnPrimary{ false };

	// An application that resizes and titles the window and asks for it to close, all from its
	// own thread, then runs its frame loop until the engine reports the exit event.
	void CloseFromMainThread()
	{
		Window::Resize(1280, 600);
		Window::SetTitle(u"Hue Duel");
		// The calls have run on the primary thread by the time they return.
		const platform::window::MainWindowInfo info = platform::window::QueryMainWindow();
		// Title and client size are read back from the platform layer rather than from the
		// component's state, so this shows the real window was changed.
		g_resizedOnPrimary = info.clientW == 1280 && info.clientH == 600 && platform::window::MainWindowTitle() == u"Hue Duel";
		SDL_Event event{};
		event.type = SDL_WINDOWEVENT;
		event.window.event = SDL_WINDOWEVENT_CLOSE;
		event.window.windowID = platform::window::MainWindowID();
		while (System::Update())
		{
			// The close is pushed once, during the third frame. Further updates may succeed before
			// the primary thread pumps it, which is why the test asks for at least three frames
			// and not exactly three.
			if (++g_frames == 3)
			{
				// SDL copies the event into its queue and allows pushing from any thread, so the
				// local variable can be used here.
				SDL_PushEvent(&event);
			}
		}
	}
}

TEST(WindowProcedure, CloseEndsTheApplicationLoopAcrossThreads)
{
	test::WorkingDir dir;
	ASSERT_TRUE(dir.entered());
	test::LinkEngineFolder(".");
	// The settings have to be on disk before RunEngine starts the engine.
	std::ofstream("engine/config.ini", std::ios::binary) << "[Window]\nbDisplaySplash = false\n";
	platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
	// The counter outlives the test, so it is cleared in case the test is repeated in one process.
	g_frames = 0;

	EXPECT_EQ(RunEngine(&CloseFromMainThread), 0);
	EXPECT_GE(g_frames.load(), 3);
	EXPECT_TRUE(g_resizedOnPrimary.load());
	EXPECT_EQ(platform::window::MainWindowHandle(), nullptr) << "the window goes after the registry";
	platform::window::SetMessageBoxRecorder(nullptr);
}

namespace
{
	// Tells the two ways out of the loop apart: an update that returned false sets it, running
	// into the deadline does not.
	std::atomic<bool> g_endedByUpdate{ false };

	// An application that watches no exit event, then is sent SIGTERM: only the exit request
	// that no mask hides can end its loop.
	void TerminatedWithMaskZero()
	{
		System::SetExitEventMask(0);
		// The limit turns a lost signal into a failed expectation instead of a test that hangs.
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		bool sent = false;
		while (std::chrono::steady_clock::now() < deadline)
		{
			// The update comes before the signal is raised, so the loop has run at least one
			// successful frame when the request arrives.
			if (!System::Update())
			{
				g_endedByUpdate = true;
				return;
			}
			if (!sent)
			{
				// raise signals the calling thread, which here is the application's own, and
				// returns after the handler has run. The flag keeps it to one signal.
				std::raise(SIGTERM);
				sent = true;
			}
			SDL_Delay(5);
		}
	}
}

TEST(WindowProcedure, TerminateSignalEndsALoopThatWatchesNothing)
{
	test::WorkingDir dir;
	ASSERT_TRUE(dir.entered());
	test::LinkEngineFolder(".");
	std::ofstream("engine/config.ini", std::ios::binary) << "[Window]\nbDisplaySplash = false\n";
	platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
	g_endedByUpdate = false;

	EXPECT_EQ(RunEngine(&TerminatedWithMaskZero), 0);
	EXPECT_TRUE(g_endedByUpdate.load()) << "the loop ran until its deadline";
	// The log is named after the running executable and is read once RunEngine has returned. It
	// must give the exit request as the reason, so an end for another cause would not pass.
	const std::string log = dir.dir().readBytes(std::string(program_invocation_short_name) + "_log.html");
	EXPECT_NE(log.find("System::Update() : ExitEvent System::Exit() called"), std::string::npos);
	platform::window::SetMessageBoxRecorder(nullptr);
}

namespace
{
	// Positive y is away from the user and positive x is to the right, in SDL's normal direction.
	// With the flipped direction SDL's values have the opposite meaning.
	SDL_Event Wheel(const Sint32 x, const Sint32 y, const Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
	{
		SDL_Event event{};
		event.type = SDL_MOUSEWHEEL;
		event.wheel.windowID = platform::window::MainWindowID();
		event.wheel.x = x;
		event.wheel.y = y;
		event.wheel.direction = direction;
		return event;
	}

	SDL_Event Text(const char* utf8)
	{
		SDL_Event event{};
		event.type = SDL_TEXTINPUT;
		event.text.windowID = platform::window::MainWindowID();
		// The event holds its text in a small fixed array. A longer string would be cut to fit
		// with its terminator, so the strings used here must be short.
		SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
		return event;
	}
}

TEST_F(StartedWindow, WheelStepsOnePerEventTowardUserPositive)
{
	ASSERT_TRUE(System::Update());
	// Toward the user (SDL y < 0) is +1 whatever the amount; away is -1; a flipped wheel
	// reports the other way round. Horizontal: right +1, left -1.
	Deliver(Wheel(0, -1));
	Deliver(Wheel(0, -4));
	Deliver(Wheel(0, 3));
	Deliver(Wheel(0, 1, SDL_MOUSEWHEEL_FLIPPED));
	Deliver(Wheel(2, 0));
	Deliver(Wheel(-1, 0));
	Deliver(Wheel(-5, 0));
	ASSERT_TRUE(System::Update());
	// The vertical events add up as +1 +1 -1 +1 = 2, the last one because the flipped wheel turns
	// y = 1 into a step toward the user. The horizontal ones give +1 -1 -1 = -1.
	EXPECT_EQ(Mouse::Wheel(), 2);
	EXPECT_EQ(Mouse::WheelH(), -1);
	// The steps belong to a single frame: an update without new wheel events brings both back to
	// zero.
	ASSERT_TRUE(System::Update());
	EXPECT_EQ(Mouse::Wheel(), 0);
	EXPECT_EQ(Mouse::WheelH(), 0);
}

TEST_F(StartedWindow, TypedTextAndControlKeysBecomeCharacters)
{
	ASSERT_TRUE(System::Update());
	Deliver(Text("a"));
	Deliver(Text("あ😀"));
	Deliver(KeyDown(SDLK_BACKSPACE));
	Deliver(KeyDown(SDLK_RETURN));
	// A letter key itself types nothing: its character comes as text input.
	Deliver(KeyDown(SDLK_b));
	// Ctrl with a letter types its control character; Ctrl+Alt and Ctrl with a digit type nothing.
	Deliver(KeyDown(SDLK_a, KMOD_LCTRL));
	// Control characters follow the alphabet, so a is 0x01 and z, the 26th letter, is 0x1a. Either
	// Control key works.
	Deliver(KeyDown(SDLK_z, KMOD_RCTRL));
	Deliver(KeyDown(SDLK_c, KMOD_LCTRL | KMOD_LALT));
	Deliver(KeyDown(SDLK_1, KMOD_LCTRL));
	ASSERT_TRUE(System::Update());
	// The characters keep the order of their events. The emoji takes two UTF-16 units, a surrogate
	// pair, while Backspace and Return arrive as \b and \r.
	EXPECT_EQ(Input::GetCharacters(), u"aあ\xD83D\xDE00\b\r\x01\x1a");
}

TEST_F(StartedWindow, FullscreenRefusesSizesNoDisplayOffers)
{
	ASSERT_TRUE(System::Update());
	// The list is a copy, so adding impossible sizes to it does not touch what the graphics
	// component reports.
	std::vector<Point> sizes = OrvexEngine::GetGraphics()->getFullscreenResolutions();
	sizes.push_back({ 0, 0 });
	sizes.push_back({ -1280, 600 });
	for (const Point& size : sizes)
	{
		// Sizes with two positive sides are skipped, since they may be real modes. What remains is
		// the two added sizes and any listed one with a zero or negative side.
		if (size.x > 0 && size.y > 0)
		{
			continue;
		}
		SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
		EXPECT_FALSE(OrvexEngine::GetWindow()->setFullscreen(true, size));
		EXPECT_FALSE(Window::IsFullscreen());
		EXPECT_EQ(Window::Size(), Point(640, 480));
	}
	EXPECT_NE(log().find("スクリーンモードの切り替えに対応していない解像度です。: 0x0"), std::string::npos);
}

TEST_F(StartedWindow, MaximizeOnFixedWindowIsRefusedWithOneMessage)
{
	const std::string message = "ウィンドウを最大化するには、ウィドウタイプが WindowType::Sizeable でなければいけません。";
	// Two refused calls must leave a single message. The second search below starts one character
	// after the first match, so it would find a repeat.
	OrvexEngine::GetWindow()->maximize();
	OrvexEngine::GetWindow()->maximize();
	ASSERT_TRUE(System::Update());
	EXPECT_FALSE(Window::IsMaximized());
	const std::string text = log();
	const size_t first = text.find(message);
	ASSERT_NE(first, std::string::npos);
	EXPECT_EQ(text.find(message, first + 1), std::string::npos);
}
