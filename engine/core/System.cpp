// CSystem: start-up in a fixed order on the primary thread, the per-frame update on the main
// thread, exit events, and the engine's end.
#include "engine/core/System.hpp"
#include "engine/api/ExitEvent.hpp"
#include "engine/api/Log.hpp"
#include "engine/base/DateTime.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/core/EngineFolder.hpp"
#include "engine/core/EngineVersion.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/audio/Mixer.hpp"
#include "engine/platform/desktop/Gtk.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/window/CursorClip.hpp"
#include "engine/platform/window/MessageBox.hpp"
#include "engine/platform/window/Video.hpp"

namespace orx
{
	template <>
	IOrvexSystem* createComponent<IOrvexSystem>()
	{
		return new CSystem();
	}

	namespace
	{
		// Written by the window procedure and System::Exit, tested and cleared by the update.
		std::atomic<uint32> g_exitEventWord{ 0 };

		constexpr char16_t DateTimePattern[] = u"yyyy/M/d HH:mm:ss";

		void SplashAlpha(const uint8 alpha)
		{
			OrvexEngine::GetSplash()->setAlpha(0, alpha);
		}

		struct ExitEventMessage
		{
			uint32 bit;
			const char16_t* text;
		};

		constexpr ExitEventMessage ExitEventMessages[] = {
			{ ExitEvent::CloseButton, u"System::Update() : ExitEvent CloseButton" },
			{ ExitEvent::EscapeKey, u"System::Update() : ExitEvent EscapeKey" },
			{ ExitEvent::LeftClick, u"System::Update() : ExitEvent LeftClick" },
			{ ExitEvent::RightClick, u"System::Update() : ExitEvent RightClick" },
			{ ExitEvent::Unfocus, u"System::Update() : ExitEvent Unfocus" },
			{ ExitEvent::AnyKey, u"System::Update() : ExitEvent AnyKey" },
			{ detail::ExitRequestEvent, u"System::Update() : ExitEvent System::Exit() called" },
		};
	}

	namespace detail
	{
		uint32 TakeExitEvents(std::atomic<uint32>& word, const uint32 mask, uint32& sampled,
			void (*const whileTaken)(std::atomic<uint32>&))
		{
			// The exit request stays in the word while the rest is out, so that nothing posted
			// meanwhile is recorded after it.
			sampled = word.fetch_and(ExitRequestEvent);
			if (whileTaken)
			{
				whileTaken(word);
			}
			const uint32 fired = sampled & mask;
			if (fired != 0)
			{
				word.fetch_or(sampled);
			}
			return fired;
		}

		void PostExitEvents(std::atomic<uint32>& word, const uint32 bits)
		{
			uint32 current = word.load();
			while ((current & ExitRequestEvent) == 0 && !word.compare_exchange_weak(current, current | bits))
			{
			}
		}
	}

	CSystem::CSystem()
	{
		g_exitEventWord.store(0);
	}

	CSystem::~CSystem()
	{
		// A start-up that failed before the sound step leaves the device opened ahead to us.
		platform::audio::Mixer::DropDeviceOpenedAhead();
		Log(5, u"エンジンを終了しました。");
		Log(5, DateTime::Now().format(DateTimePattern));
	}

	bool CSystem::init()
	{
		Log(5, u"アプリケーションを開始します。");
		Log(5, DateTime::Now().format(DateTimePattern));
		Log(5, u"エンジンを初期化します。");
		Log(5, u"Orvex Engine version March 2014");

		if (!FileSystem::Exists(u"engine"))
		{
			// The places looked at go on a line of their own; the error and the box keep the sentence.
			constexpr char16_t text[] = u"engine フォルダがありません。";
			Log(5, u"engine フォルダを探した場所: " + EngineFolderPlaces());
			Log(0, text);
			platform::window::ShowMessageBox(text, u"Orvex エラー");
			return false;
		}

		if (!checkEngineVersion())
		{
			return false;
		}

		// COM has no counterpart here.

		if (!OrvexEngine::GetConfig()->load())
		{
			return false;
		}

		// The GL driver has to be chosen before SDL loads GL for the window: "WARP" asks for the
		// software rasterizer, and so does a default driver that cannot serve.
		if (OrvexEngine::GetConfig()->getINIReader().getOr<String>(u"D3D11.eDriverType", u"") == u"WARP")
		{
			platform::gpu::SelectSoftwareRasterizer();
		}
		else if (platform::window::InitVideo())
		{
			// The audio device takes a while to start (SDL tries the sound server, then the
			// driver probes its devices): it opens while the GL driver, the window and the rest
			// come up, and the sound step takes it. Nothing may write the environment while that
			// thread reads it, so a probe that falls back to the software rasterizer waits for it
			// first.
			platform::desktop::PrepareDesktop();
			platform::audio::Mixer::OpenDeviceAhead();
			platform::gpu::ProbeDefaultDriver(&platform::audio::Mixer::FinishOpeningAhead);
		}

		IOrvexSplash* splash = OrvexEngine::GetSplash();
		IOrvexWindow* window = OrvexEngine::GetWindow();

		bool splashMissing = false;
		if (OrvexEngine::GetConfig()->getINIReader().getOr<bool>(u"Window.bDisplaySplash", true))
		{
			splashMissing = !splash->show();
		}

		if (!window->create())
		{
			Log(0, u"ウィンドウの初期化でエラーが発生しました。");
			return false;
		}

		SplashAlpha(40);
		if (splashMissing)
		{
			window->show();
		}

		SplashAlpha(70);
		if (!OrvexEngine::GetGDIPlus()->init())
		{
			Log(0, u"GDI+ の初期化でエラーが発生しました。");
			return false;
		}

		SplashAlpha(100);
		if (!OrvexEngine::GetMP3()->init())
		{
			Log(0, u"MP3 デコーダの初期化でエラーが発生しました。");
			return false;
		}

		SplashAlpha(130);
		if (!OrvexEngine::GetMF()->init())
		{
			Log(2, u"Media Foundation に対応していないため AAC / WMA オーディオファイルを読み込めません。");
		}

		SplashAlpha(160);
		OrvexEngine::GetFFT()->init();

		SplashAlpha(190);
		const WindowHandle hWnd = window->getHWND();
		OrvexEngine::GetClipboard()->setWindow(hWnd);
		OrvexEngine::GetDragdrop()->setWindow(hWnd);
		OrvexEngine::GetDialog()->setWindow(hWnd);
		OrvexEngine::GetProfiler()->init();

		SplashAlpha(220);
		OrvexEngine::GetInput()->init(hWnd);

		if (!OrvexEngine::GetSound()->init())
		{
			return false;
		}

		SplashAlpha(255);
		if (!OrvexEngine::GetGraphics()->init(window->getHWND(), window->getState()->clientSize,
			!window->getState()->fullscreen))
		{
			return false;
		}

		if (!OrvexEngine::GetFont()->init() || !OrvexEngine::GetScreen()->init() || !OrvexEngine::GetGUI()->init())
		{
			return false;
		}

		OrvexEngine::GetAsset()->init();

		m_state = 1;
		Log(5, u"エンジンの初期化が完了しました。");
		return true;
	}

	void CSystem::exit()
	{
		detail::PostExitEvents(g_exitEventWord, detail::ExitRequestEvent);
	}

	bool CSystem::update(const bool waitKeyMode)
	{
		if ((m_state == 2 && waitKeyMode) || (m_state == 3 && !waitKeyMode))
		{
			Log(0, u"WaitKey() と System::Update() は同時に使えません。");
			return false;
		}
		if (m_state == 0)
		{
			// Nothing is up to draw with or present to.
			Log(0, u"System::Update() : エンジンが初期化されていません。");
			return false;
		}

		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		IOrvexWindow* window = OrvexEngine::GetWindow();
		IOrvexProfiler* profiler = OrvexEngine::GetProfiler();

		if (m_state == 1)
		{
			if (!window->getState()->fullscreen)
			{
				OrvexEngine::GetNotifier()->post(static_cast<int32>(NotifierRequest::CloseSplash));
				window->show();
			}
			m_state = waitKeyMode ? 3 : 2;
			if (waitKeyMode)
			{
				graphics->clear();
			}
		}
		else
		{
			graphics->drawGUI();
			OrvexEngine::GetScreen()->draw(!waitKeyMode);
			if (!graphics->render())
			{
				return false;
			}
			profiler->onPresent();
			if (!graphics->present())
			{
				return false;
			}
		}

		const WindowState& state = *window->getState();
		if (state.fullscreen)
		{
			platform::window::ClipCursorToClient(window->getHWND(), state.clientSize.x, state.clientSize.y);
		}
		else
		{
			platform::window::ReleaseCursorClip();
		}

		profiler->tick();
		++m_frameCount;

		if (!checkExitEvent())
		{
			return false;
		}

		OrvexEngine::GetInternet()->update();
		OrvexEngine::GetAsset()->update();
		if (!window->update())
		{
			return false;
		}
		if (!profiler->checkAssetChurn())
		{
			return false;
		}
		if (m_state == 2)
		{
			graphics->clear();
		}
		if (!OrvexEngine::GetAddon()->update())
		{
			return false;
		}
		OrvexEngine::GetKinect()->update();
		OrvexEngine::GetInput()->update();
		return true;
	}

	bool CSystem::checkExitEvent()
	{
		uint32 sampled = 0;
		const uint32 fired = detail::TakeExitEvents(g_exitEventWord, m_exitEventMask | detail::ExitRequestEvent, sampled);
		m_lastExitEvent = sampled;
		if (fired == 0)
		{
			return true;
		}
		for (const ExitEventMessage& message : ExitEventMessages)
		{
			if (fired & message.bit)
			{
				Log(5, message.text);
				break;
			}
		}
		return false;
	}

	void CSystem::postExitEvent(const uint32 bits)
	{
		detail::PostExitEvents(g_exitEventWord, bits);
	}

	void CSystem::setExitEventMask(const uint32 mask)
	{
		m_exitEventMask = mask;
	}

	uint32 CSystem::getLastExitEvent() const
	{
		return m_lastExitEvent;
	}

	void CSystem::closeWindows()
	{
		OrvexEngine::GetSplash()->close(true);
		OrvexEngine::GetWindow()->destroy();
	}

	uint32 CSystem::getFrameCount() const
	{
		return m_frameCount;
	}
}
