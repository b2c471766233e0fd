// With the graphics component up: PrintScreen asks for a screenshot when the configuration allows
// it, and the mouse ray comes from the scene camera through the cursor.
#include <SDL.h>
#include <cmath>
#include <filesystem>
#include <set>
#include "InputTestSupport.hpp"
#include "engine/api/Image.hpp"
#include "engine/api/Key.hpp"
#include "engine/api/Mouse.hpp"
#include "engine/api/Scene3D.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/window/MessageBox.hpp"

using namespace orx;
namespace fs = std::filesystem;

namespace
{
	// The folder screenshots with a default name go to.
	fs::path ScreenshotFolder()
	{
		return fs::path(platform::text::ToNativePath(FileSystem::InitialPath())) / "Screenshot";
	}

	std::set<fs::path> Screenshots()
	{
		std::set<fs::path> files;
		std::error_code ec;
		for (const auto& entry : fs::directory_iterator(ScreenshotFolder(), ec))
		{
			files.insert(entry.path());
		}
		return files;
	}

	class WithGraphics : public test::InputFixture
	{
	protected:
		void TearDown() override
		{
			engine.reset();
			if (m_window)
			{
				SDL_DestroyWindow(m_window);
			}
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
			platform::window::SetMessageBoxRecorder(nullptr);
			if (!m_watching)
			{
				test::InputFixture::TearDown();
				return;
			}
			// Only what this test made is removed.
			for (const fs::path& file : Screenshots())
			{
				if (!m_before.contains(file))
				{
					fs::remove(file);
				}
			}
			if (!m_folderExisted)
			{
				std::error_code ec;
				fs::remove(ScreenshotFolder(), ec);
			}
			test::InputFixture::TearDown();
		}

		// A registry whose graphics draw into a small hidden window, with this configuration.
		void startWith(const std::string& config)
		{
			fs::create_directories("engine");
			fs::copy(std::string(ORVEX_SOURCE_DIR) + "/resources/engine", "engine", fs::copy_options::recursive);
			workingDir.dir().writeBytes("engine/config.ini", config);
			platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
			ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
			platform::gpu::SetContextAttributes();
			m_window = SDL_CreateWindow("screenshot", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			ASSERT_NE(m_window, nullptr) << SDL_GetError();
			log.start();
			engine = std::make_unique<OrvexEngine>();
			ASSERT_TRUE(OrvexEngine::GetConfig()->load());
			ASSERT_TRUE(OrvexEngine::GetGraphics()->init(m_window, { 64, 48 }, true));
			input().init(nullptr);
		}

		// One frame: input is sampled, then the frame is presented (which takes the screenshot).
		void frame()
		{
			input().update();
			ASSERT_TRUE(OrvexEngine::GetGraphics()->present());
		}

		// Notes what the folder holds, so that the pictures this test makes can be told (and removed).
		void watchFolder()
		{
			m_watching = true;
			m_folderExisted = fs::exists(ScreenshotFolder());
			m_before = Screenshots();
		}

		std::set<fs::path> made() const
		{
			std::set<fs::path> files;
			for (const fs::path& file : Screenshots())
			{
				if (!m_before.contains(file))
				{
					files.insert(file);
				}
			}
			return files;
		}

	private:
		SDL_Window* m_window = nullptr;
		bool m_watching = false;
		bool m_folderExisted = false;
		std::set<fs::path> m_before;
	};
}

TEST_F(WithGraphics, PrintScreenClickedSavesOnePicture)
{
	watchFolder();
	startWith("[Window]\nbSaveScreenshot = true\n");
	frame();
	EXPECT_TRUE(made().empty());
	press(44);
	frame();
	const std::set<fs::path> files = made();
	ASSERT_EQ(files.size(), 1u);
	const fs::path file = *files.begin();
	EXPECT_EQ(file.extension(), ".png");
	EXPECT_EQ(file.stem().string().size(), std::string("yyyyMMdd-HHmmss-SSS").size()) << file;
	EXPECT_GT(fs::file_size(file), 0u);
	EXPECT_EQ(OrvexEngine::GetGraphics()->getScreenshot().width(), 64u);
	frame(); // still held: no second picture
	frame();
	EXPECT_EQ(made().size(), 1u);
}

class ScreenshotOff : public WithGraphics, public testing::WithParamInterface<const char*>
{
};

TEST_P(ScreenshotOff, PrintScreenDoesNothing)
{
	startWith(GetParam());
	frame();
	press(44);
	frame();
	EXPECT_TRUE(Input::KeyPrintScreen.clicked()); // the key was seen; only the picture is missing
	// Nothing was captured (the folder itself may be shared with a test running beside this one).
	EXPECT_EQ(OrvexEngine::GetGraphics()->getScreenshot().width(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Configurations, ScreenshotOff,
	testing::Values("[Window]\nbSaveScreenshot = false\n", "[Window]\n", "[Window]\nbSaveScreenshot = yes\n"));

TEST_F(WithGraphics, TheMouseRayGoesFromTheEyeThroughTheCursor)
{
	desktop.cursor = { 32, 24 }; // the centre of the 64 x 48 target
	startWith("[Window]\n");
	EXPECT_EQ(Mouse::GetState().ray.origin, Vec3(0, 4, -16)); // already at init
	input().update();
	const Ray ray = Mouse::GetState().ray;
	EXPECT_EQ(ray.origin, Vec3(0, 4, -16));
	const double length = std::sqrt(3.0 * 3.0 + 16.0 * 16.0);
	EXPECT_NEAR(ray.direction.x, 0.0, 1e-5);
	EXPECT_NEAR(ray.direction.y, -3.0 / length, 1e-5);
	EXPECT_NEAR(ray.direction.z, 16.0 / length, 1e-5);

	desktop.cursor = { 0, 0 };
	Scene3D::SetCamera(Camera{ { 1, 2, 3 }, { 1, 2, 10 }, { 0, 1, 0 }, 60, 0.1, 100 });
	input().update();
	EXPECT_EQ(Mouse::GetState().ray, Scene3D::ScreenToRay(Vec2(0, 0)));
	EXPECT_EQ(Mouse::GetState().ray.origin, Vec3(1, 2, 3));
	EXPECT_LT(Mouse::GetState().ray.direction.x, 0.0); // up and to the left of the view
	EXPECT_GT(Mouse::GetState().ray.direction.y, 0.0);
}
