// What the device and the swap chain write to the log: the adapter as the driver describes it,
// and GL errors the frame left behind, which a present reports and survives.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <epoxy/gl.h>
#include "GraphicsFixture.hpp"
#include "engine/base/Format.hpp"
#include "window/XServer.hpp"
#include "engine/core/interfaces/IOrvexLogger.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::test
{
	namespace
	{
		// Records the debug output of the graphics component in one static list and checks the
		// lines that start-up, presents and screen mode changes leave there. beforeInit() empties
		// the list and installs the recorder ahead of start-up, and TearDown() takes it off before
		// the base fixture closes down. The tests search the list by substring, counting the lines
		// that match or comparing their positions. Two derived fixtures change what start-up
		// finds: one has the software renderer taken for hardware, the other points SDL at an X
		// server through environment variables, which have to be set before the base SetUp() runs.
		std::vector<std::u16string>& LogLines()
		{
			static std::vector<std::u16string> lines;
			return lines;
		}

		size_t CountLines(const std::u16string& text)
		{
			size_t n = 0;
			for (const std::u16string& line : LogLines())
			{
				// The bool adds 0 or 1, so this counts lines and not occurrences: a line holding
				// the text twice still counts once.
				n += line.find(text) != std::u16string::npos;
			}
			return n;
		}
	}

	// The graphics component with its log recorded from before its start-up.
	class LoggedGraphics : public GraphicsFixture
	{
	protected:
		void beforeInit() override
		{
			// The list is static and outlives each test, so lines of an earlier test would spoil
			// the exact counts if they stayed.
			LogLines().clear();
			OrvexEngine::GetLogger()->open();
			platform::debug::SetDebugOutputRecorder([](const std::u16string& text) { LogLines().push_back(text); });
		}

		void TearDown() override
		{
			// Taking the recorder off first keeps what the base tear-down logs out of the list.
			platform::debug::SetDebugOutputRecorder(nullptr);
			GraphicsFixture::TearDown();
		}
	};

	TEST_F(LoggedGraphics, AStrayGLErrorIsLoggedOnceWithItsCallAndFramesGoOn)
	{
		SDL_ShowWindow(window); // a hidden window is occluded and never swapped
		graphics->clear();
		ASSERT_TRUE(graphics->present());
		// The control: a clean frame logs no GL error, so the line counted further down comes from
		// the glEnable calls.
		EXPECT_EQ(CountLines(u"OpenGL エラー"), 0u);
		for (int frame = 0; frame < 3; ++frame)
		{
			SCOPED_TRACE(frame);
			glEnable(0xFFFF); // GL_INVALID_ENUM, left pending as a careless draw would
			graphics->clear();
			EXPECT_TRUE(graphics->present());
		}
		// Three frames raised the same error through the same call, yet one line is expected: a
		// repeat is taken without being logged again.
		EXPECT_EQ(CountLines(u"OpenGL エラー: GL_INVALID_ENUM in glEnable"), 1u);
		// glGetError clears the flag it returns, so GL_NO_ERROR here means the last frame had
		// already consumed its error.
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the pending error was taken";
		EXPECT_EQ(CountLines(u"m_swapChain->Present() Failed"), 0u);
	}

	TEST_F(LoggedGraphics, WithoutARendererQueryTheAdapterSizesAreUnknown)
	{
		// SDL's offscreen driver runs on EGL, which has no renderer query.
		ASSERT_EQ(CountLines(u"1 個のグラフィックスアダプターを検出しました。"), 1u);
		EXPECT_EQ(CountLines(u"[0] llvmpipe"), 1u);
		EXPECT_EQ(CountLines(u" (VRAM 不明 System 不明 Shared 不明)"), 2u) << "the list and the swap chain";
		EXPECT_EQ(CountLines(u"使用するグラフィックスアダプター: llvmpipe"), 1u);
		// FormatDataSize(0) is the text a size of zero would print, so finding it would mean an
		// unknown size was passed off as zero.
		EXPECT_EQ(CountLines(u"(VRAM " + FormatDataSize(0)), 0u) << "no size is made up";
	}

	// The software rasterizer is the WARP device: the device lines end with its driver type, and
	// the warning comes after them.
	TEST_F(LoggedGraphics, TheSoftwareRasterizerIsLoggedAsTheWarpDevice)
	{
		// Gives the index of the first line holding the text, or -1 when there is none. The result
		// is signed so that a missing line sorts below index 0.
		const auto lineOf = [](const std::u16string& text) {
			const auto& lines = LogLines();
			for (size_t i = 0; i < lines.size(); ++i)
			{
				if (lines[i].find(text) != std::u16string::npos)
				{
					return static_cast<ptrdiff_t>(i);
				}
			}
			return ptrdiff_t{ -1 };
		};
		const ptrdiff_t adapters = lineOf(u"1 個のグラフィックスアダプターを検出しました。");
		const ptrdiff_t creating = lineOf(u"デフォルトのグラフィックスアダプターのグラフィックスデバイスを作成します。");
		const ptrdiff_t warp = lineOf(u"Direct3D 11 driver type: WARP ( feature level 11_0 )");
		// Checking this one position against -1 is enough: the two strict comparisons below then
		// fail if either of the later lines is missing.
		ASSERT_GE(adapters, 0);
		EXPECT_LT(adapters, creating);
		EXPECT_LT(creating, warp);
		EXPECT_EQ(CountLines(u"Direct3D 11 driver type: WARP ( feature level 11_0 )"), 1u);
		EXPECT_EQ(CountLines(u"Direct3D 11 driver type: Hardware"), 0u);
		EXPECT_EQ(CountLines(u"D3D_DRIVER_TYPE_WARP"), 0u) << "WARP was not asked for";
		EXPECT_EQ(Boxes().size(), 1u);
	}

	// Repeats the start-up with the renderer taken for hardware. The switch is a free function and
	// not a member of the fixture, so it has to be turned back in TearDown() or it would carry
	// over into later tests.
	class LoggedGpuDriver : public LoggedGraphics
	{
	protected:
		void beforeInit() override
		{
			LoggedGraphics::beforeInit();
			gpu::SetRendererTakenForHardware(true);
		}

		void TearDown() override
		{
			// The switch is turned back after the base tear-down, so the device sees one answer
			// for its whole life.
			LoggedGraphics::TearDown();
			gpu::SetRendererTakenForHardware(false);
		}
	};

	TEST_F(LoggedGpuDriver, IsLoggedAsTheHardwareDevice)
	{
		EXPECT_EQ(CountLines(u"Direct3D 11 driver type: Hardware ( feature level 11_0 )"), 1u);
		EXPECT_EQ(CountLines(u"Direct3D 11 driver type: WARP"), 0u);
	}

	// The same on an Xvfb display through GLX, whose renderer query tells the memory.
	class GlxLoggedGraphics : public LoggedGraphics
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(m_x.running()) << "Xvfb did not start";
			// Both values are read before the setenv calls below, which would otherwise be what
			// gets restored. TearDown() relies on this order: index 0 is DISPLAY, index 1 is
			// SDL_VIDEODRIVER.
			m_saved = { Saved("DISPLAY"), Saved("SDL_VIDEODRIVER") };
			// The last argument lets setenv replace a value that is already set; with 0 a
			// desktop's own DISPLAY would stay in force.
			setenv("DISPLAY", m_x.display().c_str(), 1);
			setenv("SDL_VIDEODRIVER", "x11", 1);
			LoggedGraphics::SetUp();
		}

		void TearDown() override
		{
			LoggedGraphics::TearDown();
			Restore("DISPLAY", m_saved[0]);
			Restore("SDL_VIDEODRIVER", m_saved[1]);
		}

	private:
		// Copies the text, because the pointer from getenv may go stale once setenv changes the
		// variable. An unset variable gives nullopt, which keeps it apart from one set to an empty
		// string, so that Restore() can unset it again.
		static std::optional<std::string> Saved(const char* name)
		{
			const char* value = std::getenv(name);
			return value ? std::optional<std::string>(value) : std::nullopt;
		}

		static void Restore(const char* name, const std::optional<std::string>& value)
		{
			if (value)
			{
				setenv(name, value->c_str(), 1);
			}
			else
			{
				unsetenv(name);
			}
		}

		// As a member, the server lives until the fixture is destroyed and so outlasts the
		// tear-down of the window that is shown on it.
		XServer m_x;
		std::vector<std::optional<std::string>> m_saved;
	};

	TEST_F(GlxLoggedGraphics, TheSoftwareRasterizerSharesTheSystemMemory)
	{
		// llvmpipe reports the machine's memory, in whole MiB, as memory shared with the CPU.
		uint64_t kib = 0;
		std::ifstream meminfo("/proc/meminfo");
		std::string key;
		meminfo >> key >> kib;
		ASSERT_EQ(key, "MemTotal:");
		// The division drops the part below a whole MiB before the shift turns MiB into bytes:
		// 16,303,428 kiB gives 15,921 MiB, which is 16,694,378,496 bytes.
		const String shared = FormatDataSize(static_cast<int64>((kib / 1024) << 20));
		// With a renderer query the VRAM is a known zero and is printed as a size, while the
		// System part stays unknown.
		const String sizes = u" (VRAM " + FormatDataSize(0) + u" System 不明 Shared " + shared + u")";
		EXPECT_EQ(CountLines(u"[0] llvmpipe"), 1u);
		std::string log;
		for (const std::u16string& line : LogLines())
		{
			log += platform::text::ToUTF8(line);
		}
		EXPECT_EQ(CountLines(sizes), 2u) << platform::text::ToUTF8(sizes) << "\n" << log;
		EXPECT_EQ(CountLines(u"使用するグラフィックスアダプター: llvmpipe"), 1u);
	}

	TEST_F(LoggedGraphics, ScreenModeChangesRebuildTheTargetsAtTheNewSize)
	{
		using Mode = gpu::ModeDesc;
		struct Case
		{
			bool fullscreen;
			Point size;
			const char16_t* line;
		};
		// The sizes go up and then below the first one, so a target that merely grew when needed
		// would fail the last case.
		const Case cases[] = {
			{ false, { 320, 200 }, u"解像度を 320x200(Windowed) に変更しました。" },
			{ true, { 640, 480 }, u"解像度を 640x480(Fullscreen) に変更しました。" },
			{ false, { 96, 80 }, u"解像度を 96x80(Windowed) に変更しました。" },
		};
		D3D11SwapChain& chain = graphics->swapChain();
		// Puts the three sizes used above in place of the display's own modes, so the outcome does
		// not hang on the machine's monitor.
		chain.setDisplayModes({ Mode{ 320, 200, 60, 1 }, Mode{ 640, 480, 60, 1 }, Mode{ 96, 80, 60, 1 } });
		graphics->setClearColor(u"Main", ColorF(Color(10, 200, 30)));
		for (const Case& c : cases)
		{
			SCOPED_TRACE(platform::text::ToUTF8(c.line));
			ASSERT_TRUE(graphics->changeScreenMode(c.fullscreen, c.size.x, c.size.y));
			EXPECT_EQ(CountLines(c.line), 1u);
			EXPECT_EQ(graphics->getRenderTargetSize(), c.size);
			for (const char16_t* name : { u"Main", u"G-Buffer.Albedo", u"G-Buffer.Depth", u"G-Buffer.Normal",
				u"LightAccumulation", u"Finalized" })
			{
				ASSERT_NE(graphics->renderTargets().target(name), nullptr);
				EXPECT_EQ(graphics->renderTargets().target(name)->size(), c.size);
			}
			EXPECT_EQ(graphics->renderTargets().depthStencil(u"G-Buffer")->size(), c.size);
			EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0, c.fullscreen);
			if (!c.fullscreen)
			{
				int w = 0, h = 0;
				SDL_GetWindowSize(window, &w, &h);
				EXPECT_EQ(Point(w, h), c.size) << "the window follows";
			}
			graphics->clear();
			ASSERT_TRUE(graphics->swapChain().captureScreen());
			const Image& capture = graphics->getScreenshot();
			ASSERT_EQ(Point(static_cast<int32>(capture.width()), static_cast<int32>(capture.height())), c.size);
			// The last pixel is the bottom right corner, index 63,999 at 320 x 200, which shows
			// that the clear reached the far edge of the new size.
			EXPECT_EQ(capture.data()[capture.width() * capture.height() - 1], Color(10, 200, 30, 255));
		}
	}
}
