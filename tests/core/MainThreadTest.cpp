// The main thread that runs the program: what SDL keeps for it is freed when it ends.
#include <atomic>
#include <fstream>
#include <SDL.h>
#include <gtest/gtest.h>
#include "core/EngineLinks.hpp"
#include "core/WorkingDir.hpp"
#include "engine/core/Entry.hpp"
#include "engine/platform/window/MessageBox.hpp"

using namespace orx;

namespace
{
	std::atomic<int> g_freed{ 0 };
	std::atomic<bool> g_set{ false };

	// SDL's per-thread block holds this value with a destructor, as it holds the current GL
	// context; the block goes only when the thread's state is released.
	void ProgramHoldingThreadState()
	{
		const SDL_TLSID id = SDL_TLSCreate();
		g_set = SDL_TLSSet(id, &g_freed, [](void* freed) { ++*static_cast<std::atomic<int>*>(freed); }) == 0;
	}
}

TEST(MainThread, SDLsStateOfTheThreadIsFreedWhenItEnds)
{
	test::WorkingDir dir;
	ASSERT_TRUE(dir.entered());
	test::LinkEngineFolder(".");
	std::ofstream("engine/config.ini", std::ios::binary) << "[Window]\nbDisplaySplash = false\n";
	platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
	g_freed = 0;
	EXPECT_EQ(RunEngine(&ProgramHoldingThreadState), 0);
	ASSERT_TRUE(g_set.load());
	EXPECT_EQ(g_freed.load(), 1);
	platform::window::SetMessageBoxRecorder(nullptr);
}
