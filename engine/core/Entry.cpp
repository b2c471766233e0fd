// The process entry: sets the locale, builds the registry, starts the engine and the main
// thread, then serves the window thread until the main thread has ended.
#include "engine/core/Entry.hpp"
#include <atomic>
#include <clocale>
#include <locale>
#include <memory>
#include <system_error>
#include <thread>
#include "engine/api/Log.hpp"
#include "engine/core/EngineFolder.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/desktop/Gtk.hpp"
#include "engine/platform/time/Clock.hpp"
#include "engine/platform/window/Events.hpp"
#include "engine/platform/window/MessageBox.hpp"
#include "engine/platform/window/Video.hpp"

namespace orx
{
	namespace
	{
		constexpr char16_t StartupCaption[] = u"Orvex 初期化エラー";

		std::atomic<bool> g_mainThreadRunning{ false };

		// Every category "japanese" but the numeric one, which stays "C".
		void SetupLocale()
		{
			for (const char* name : { "ja_JP.UTF-8", "ja_JP.utf8", "ja_JP" })
			{
				if (std::setlocale(LC_ALL, name))
				{
					break;
				}
			}
			std::setlocale(LC_NUMERIC, "C");
		}

		// Window messages, then GTK's own work (other programs asking for the clipboard).
		bool PumpMessage()
		{
			const bool running = platform::window::PumpMessages();
			platform::desktop::PumpDesktopEvents();
			return running;
		}

		void MainThreadProc(ApplicationMain applicationMain)
		{
			Log(5, u"メインスレッドを開始しました");
			LogRaw(u"<hr width=\"76%\">");
			// The GL context came up on the primary thread; frames are built here.
			OrvexEngine::GetGraphics()->makeContextCurrent();
			applicationMain();
			OrvexEngine::GetGraphics()->releaseContext();
			platform::window::ReleaseThreadState();
			g_mainThreadRunning.store(false);
		}

		void WaitWindowClose()
		{
			OrvexEngine::GetSystem()->closeWindows();
			Log(5, u"ウィンドウメッセージの終了を待機中です。");
			for (int i = 0; i < 16; ++i)
			{
				if (!PumpMessage())
				{
					break;
				}
				Log(5, u".");
			}
			Log(5, u"ウィンドウ表示を終了しました。");
		}
	}

	namespace detail
	{
		void DispatchNotifierRequest()
		{
			IOrvexNotifier* notifier = OrvexEngine::GetNotifier();
			const int32 code = notifier->getRequest();
			if (code == 0)
			{
				return;
			}
			switch (static_cast<NotifierRequest>(code))
			{
			case NotifierRequest::CloseSplash:
				OrvexEngine::GetSplash()->close(true);
				break;
			case NotifierRequest::OpenFileDialog:
				OrvexEngine::GetDialog()->runOpenFileDialog();
				break;
			case NotifierRequest::SaveFileDialog:
				OrvexEngine::GetDialog()->runSaveFileDialog();
				break;
			case NotifierRequest::ColorDialog:
				OrvexEngine::GetDialog()->runColorDialog();
				break;
			case NotifierRequest::FolderDialog:
				OrvexEngine::GetDialog()->runFolderDialog();
				break;
			case NotifierRequest::FontDialog:
				OrvexEngine::GetDialog()->runFontDialog();
				break;
			case NotifierRequest::InitWebcam:
				OrvexEngine::GetWebcam()->init();
				break;
			default:
				break;
			}
			notifier->complete(false);
		}
	}

	int32 RunEngine(const ApplicationMain applicationMain)
	{
		SetupLocale();
		UseProgramFolderForEngine();

		auto engine = std::make_unique<OrvexEngine>();
		OrvexEngine::GetLogger()->open();

		if (!OrvexEngine::GetSystem()->init())
		{
			Log(0, u"エンジンの初期化に失敗したため、アプリケーションを終了します。");
			platform::window::ShowMessageBox(u"エンジンの初期化に失敗しました。詳細は生成されたログファイルを確認してください。", StartupCaption);
			engine.reset();
			platform::window::ShutdownVideo();
			return -1;
		}

		OrvexEngine::GetGraphics()->releaseContext();
		std::thread mainThread;
		g_mainThreadRunning.store(true);
		try
		{
			mainThread = std::thread(MainThreadProc, applicationMain);
		}
		catch (const std::system_error&)
		{
			g_mainThreadRunning.store(false);
			Log(0, u"メインスレッドの作成に失敗したため、アプリケーションを終了します。");
			platform::window::ShowMessageBox(u"インスレッドの作成に失敗したため、アプリケーションを終了します。", StartupCaption);
			OrvexEngine::GetGraphics()->makeContextCurrent();
			engine.reset();
			platform::window::ShutdownVideo();
			return -1;
		}

		// The registry must outlive the main thread, so a quit message does not end this loop:
		// a quit from the window system (SIGTERM, the session ending) becomes the exit request,
		// which no exit-event mask hides, and requests are still served until the main thread
		// has returned.
		for (;;)
		{
			detail::DispatchNotifierRequest();
			const bool running = g_mainThreadRunning.load();
			if (!PumpMessage())
			{
				OrvexEngine::GetSystem()->exit();
			}
			if (!running)
			{
				break;
			}
			// Sleeps 1 ms, waking early to serve a window call from the main thread.
			platform::window::WaitMessages(1);
		}
		mainThread.join();
		// Back on this thread, so that GPU objects are freed with the registry.
		OrvexEngine::GetGraphics()->makeContextCurrent();

		LogRaw(u"<hr width=\"76%\">");
		Log(5, u"メインスレッドを終了しました");
		WaitWindowClose();
		engine.reset();
		// The windows outlive the registry, so that GPU objects are freed with a live context.
		platform::window::ShutdownVideo();
		return 0;
	}
}
