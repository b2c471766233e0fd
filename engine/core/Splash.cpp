// CSplash over the platform's splash window.
#include "engine/core/Splash.hpp"
#include "engine/api/Image.hpp"
#include "engine/api/Log.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/time/Clock.hpp"
#include "engine/platform/window/Events.hpp"
#include "engine/platform/window/SplashWindow.hpp"
#include "engine/platform/window/Video.hpp"

namespace orx
{
	namespace
	{
		// Loads the picture, opens the platform window almost transparent and leaves it to callers
		// to raise the opacity through setAlpha, which also pumps window messages. m_shown gates
		// both setAlpha and close: before show succeeds, and again after close, they return
		// without touching the platform.
		constexpr char16_t SplashPath[] = u"engine/splash.png";
	}

	CSplash::~CSplash()
	{
		// Immediate, so destruction neither fades nor sleeps.
		close(true);
	}

	bool CSplash::show()
	{
		if (!FileSystem::Exists(SplashPath))
		{
			return false;
		}
		const Image image = Image::load(SplashPath);
		if (!image)
		{
			Log(1, u"スプラッシュ画像のロードに失敗しました。");
			return false;
		}
		m_size[0] = static_cast<int32>(image.width());
		m_size[1] = static_cast<int32>(image.height());

		m_className = u"Orvex App Splash Window";
		if (!platform::window::InitVideo())
		{
			m_className.clear();
			Log(0, u"スプラッシュウィンドウクラスの登録に失敗しました。");
			return false;
		}
		if (!platform::window::OpenSplashWindow(reinterpret_cast<const uint8*>(image.data()), m_size[0], m_size[1]))
		{
			return false;
		}
		// Has to be set before setAlpha, which does nothing while it is false.
		m_shown = true;
		setAlpha(0, 20);
		return true;
	}

	void CSplash::setAlpha(const int32 sleepMs, const uint8 alpha)
	{
		if (!m_shown)
		{
			return;
		}
		platform::window::SetSplashOpacity(alpha);
		// Let the window manager map and paint it while start-up goes on. A quit from the
		// window system (SIGTERM, the session ending) is the exit request no mask hides.
		if (!platform::window::PumpMessages())
		{
			OrvexEngine::GetSystem()->exit();
		}
		if (sleepMs > 0)
		{
			platform::time::SleepMilliseconds(static_cast<uint32>(sleepMs));
		}
	}

	void CSplash::close(const bool immediate)
	{
		if (!m_shown)
		{
			return;
		}
		if (!immediate)
		{
			// Runs 25 steps, 250 down to 10, each with an 8 ms sleep, about 200 ms in all. m_shown
			// must still be true here, or no step would take effect.
			for (int32 a = 250; a >= 10; a -= 10)
			{
				setAlpha(8, static_cast<uint8>(a));
			}
		}
		m_shown = false;
		platform::window::CloseSplashWindow();
		m_className.clear();
		if (!immediate)
		{
			platform::time::SleepMilliseconds(50);
		}
	}

	template <>
	IOrvexSplash* createComponent<IOrvexSplash>()
	{
		return new CSplash();
	}
}
