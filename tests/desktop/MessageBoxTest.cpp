// Message boxes on a private X display: a modal GTK box titled with the caption shows the text
// with one OK button; Return or Escape typed into it by xdotool answers it and the caller goes
// on. A box asked for on another thread is shown by the primary thread.
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include "DesktopSupport.hpp"
#include "engine/platform/window/CallQueue.hpp"
#include "engine/platform/window/MessageBox.hpp"
#include "window/XvfbScreenshots.hpp"
// Last: the X11 headers behind it define short macro names.
#include <gdk/gdkx.h>

namespace orx::test
{
	namespace
	{
		// What the box looked like to GTK, read on the thread that runs it.
		struct SeenBox
		{
			std::string title;
			std::string text;
			bool modal = false;
			bool okButton = false;
			bool otherButton = false;
			std::thread::id thread;
			std::uint64_t windowId = 0;
		};

		// Looks for the box among GTK's windows while it runs; closes it when nobody answered
		// it in a minute, so that a failing test ends.
		struct Inspector
		{
			std::mutex mutex;
			std::optional<SeenBox> seen;
			std::atomic<std::uint64_t> windowId{ 0 };
			int ticks = 0;
			guint source = 0;

			static gboolean Tick(gpointer data)
			{
				Inspector& self = *static_cast<Inspector*>(data);
				GList* windows = gtk_window_list_toplevels();
				for (GList* w = windows; w; w = w->next)
				{
					GtkWidget* widget = GTK_WIDGET(w->data);
					if (!GTK_IS_MESSAGE_DIALOG(widget) || !gtk_widget_get_mapped(widget))
					{
						continue;
					}
					if (self.windowId.load() == 0)
					{
						SeenBox box;
						box.title = gtk_window_get_title(GTK_WINDOW(widget)) ? gtk_window_get_title(GTK_WINDOW(widget)) : "";
						gchar* text = nullptr;
						g_object_get(widget, "text", &text, nullptr);
						box.text = text ? text : "";
						g_free(text);
						box.modal = gtk_window_get_modal(GTK_WINDOW(widget));
						box.okButton = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), GTK_RESPONSE_OK) != nullptr;
						for (const int other : { GTK_RESPONSE_CANCEL, GTK_RESPONSE_CLOSE, GTK_RESPONSE_YES, GTK_RESPONSE_NO })
						{
							box.otherButton = box.otherButton || gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), other);
						}
						box.thread = std::this_thread::get_id();
						box.windowId = GDK_WINDOW_XID(gtk_widget_get_window(widget));
						{
							std::lock_guard lock{ self.mutex };
							self.seen = box;
						}
						self.windowId.store(box.windowId);
					}
					if (++self.ticks > 3000)
					{
						gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
					}
				}
				g_list_free(windows);
				return G_SOURCE_CONTINUE;
			}

			Inspector() { source = g_timeout_add(20, &Tick, this); }

			~Inspector() { g_source_remove(source); }
		};

		constexpr char16_t Text[] = u"GPU が Direct3D 11 に対応していないため、WARP ドライバーでグラフィックスを処理します。アプリケーションの動作が遅くなる場合があります。";
		constexpr char16_t Caption[] = u"初期化エラー";

		class MessageBoxTest : public DesktopTest
		{
		protected:
			void SetUp() override
			{
				DesktopTest::SetUp();
				// The tests run under SDL's offscreen driver, for which no box is shown.
				const char* driver = std::getenv("SDL_VIDEODRIVER");
				m_driver = driver ? std::optional<std::string>(driver) : std::nullopt;
				::setenv("SDL_VIDEODRIVER", "x11", 1);
			}

			void TearDown() override
			{
				m_driver ? (void)::setenv("SDL_VIDEODRIVER", m_driver->c_str(), 1) : (void)::unsetenv("SDL_VIDEODRIVER");
				DesktopTest::TearDown();
			}

		private:
			std::optional<std::string> m_driver;
		};
	}

	TEST_F(MessageBoxTest, ABoxTitledWithItsCaptionWaitsForReturnOrEscape)
	{
		struct Case
		{
			const char* key;
			// Asked for on a thread of its own (the application's main thread), else on this one.
			bool fromMainThread;
		};
		const Case cases[] = { { "Return", false }, { "Escape", false }, { "Return", true } };
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::string(c.key) + (c.fromMainThread ? " from the main thread" : ""));
			Inspector inspector;
			std::string found;
			std::atomic<bool> answered{ false };
			std::thread user([&] {
				if (!WaitFor([&] { return inspector.windowId.load() != 0; }, 60s))
				{
					return;
				}
				// The title as the X server has it, which is how the tests that start the program find the box.
				found = FindWindow(x(), platform::text::ToUTF8(Caption), 30s);
				const std::string wid = std::to_string(inspector.windowId.load());
				answered.store(true);
				x().tool("/usr/bin/xdotool", { "windowfocus", "--sync", wid, "key", c.key });
			});
			std::atomic<bool> returned{ false };
			if (c.fromMainThread)
			{
				platform::window::detail::MarkPrimaryThread();
				std::thread main([&] {
					platform::window::ShowMessageBox(Text, Caption);
					returned.store(true);
				});
				while (!returned.load())
				{
					platform::window::detail::WaitAndServeCalls(10);
				}
				main.join();
				platform::window::detail::ClearPrimaryThread();
			}
			else
			{
				platform::window::ShowMessageBox(Text, Caption);
				returned.store(true);
			}
			user.join();
			EXPECT_TRUE(answered.load()) << "the box did not come up";
			std::lock_guard lock{ inspector.mutex };
			ASSERT_TRUE(inspector.seen.has_value());
			const SeenBox& box = *inspector.seen;
			EXPECT_LT(inspector.ticks, 3000) << "the key did not answer the box; it was closed after a minute";
			EXPECT_EQ(box.title, platform::text::ToUTF8(Caption));
			EXPECT_EQ(box.text, platform::text::ToUTF8(Text));
			EXPECT_TRUE(box.modal);
			EXPECT_TRUE(box.okButton);
			EXPECT_FALSE(box.otherButton);
			EXPECT_EQ(box.thread, std::this_thread::get_id()) << "shown by the primary thread";
			EXPECT_EQ(found, std::to_string(box.windowId));
		}
	}
}
