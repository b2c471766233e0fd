// The common dialogs as GTK 3 dialogs run modally on the primary thread.
#include "engine/platform/desktop/Dialogs.hpp"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <pango/pangocairo.h>
#include "engine/platform/desktop/Gtk.hpp"
#include "engine/platform/text/Unicode.hpp"
// Last: the X11 headers behind it define short macro names.
#include <SDL.h>
#include <SDL_syswm.h>

namespace orx::platform::desktop
{
	namespace
	{
		// Atomic because it may be set on another thread than the one running the dialogs.
		// RunModal reads it once per dialog, so a change reaches the next dialog and not the one
		// on screen. Null leaves dialogs to the user.
		std::atomic<DialogResponder> g_responder{ nullptr };

		// How long a scripted answer waits for the chooser to show the path it was given.
		constexpr int ScriptedSelectionMs = 10000;

		// Both the timer interval and the amount added to waitedMs at each tick, so the waits
		// count ticks and not measured time. ScriptReapplyMs must stay a multiple of it for the
		// remainder test in RunScript: 500 / 20 is every 25th tick.
		constexpr int ScriptPollMs = 20;

		// A chooser asked to select a file before its first folder has loaded may drop the
		// request when that folder finishes; the answer is set again this often until it shows.
		constexpr int ScriptReapplyMs = 500;

		// The limit for the Leave answer, reached after 3000 ticks of 20 ms.
		constexpr int LeftToTheUserMs = 60000;

		std::string ToUTF8(const std::u16string& text)
		{
			return text::ToUTF8(text);
		}

		// Accepts null and gives an empty string, so results of GTK and Pango can be passed
		// straight in.
		std::u16string FromUTF8(const char* text)
		{
			return text ? text::FromUTF8(text) : std::u16string{};
		}

		// The X11 window behind an SDL window; 0 for none (no window, another video driver).
		unsigned long X11WindowOf(void* window)
		{
			if (!window)
			{
				return 0;
			}
			SDL_SysWMinfo info;
			// SDL reads the version field to learn which layout of the structure the caller has,
			// so it must be filled in before the query.
			SDL_VERSION(&info.version);
			if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) || info.subsystem != SDL_SYSWM_X11)
			{
				return 0;
			}
			return static_cast<unsigned long>(info.info.x11.window);
		}

		// Keeps the dialog above the owner; true when it has one.
		bool SetOwner(GtkWidget* dialog, void* owner)
		{
			// The dialog is not shown yet, and realizing it creates the GdkWindow that the
			// transient link below needs. RunScript relies on it too when it reads the window id.
			// It is done even without an owner.
			gtk_widget_realize(dialog);
			const unsigned long xid = X11WindowOf(owner);
			GdkDisplay* display = gdk_display_get_default();
			if (xid == 0 || !GDK_IS_X11_DISPLAY(display))
			{
				return false;
			}
			GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, xid);
			if (!foreign)
			{
				return false;
			}
			gdk_window_set_transient_for(gtk_widget_get_window(dialog), foreign);
			// Ties our reference on the wrapped owner window to the dialog, so the wrapper lasts
			// as long as the dialog and is released with it.
			g_object_set_data_full(G_OBJECT(dialog), "orvex-owner", foreign, g_object_unref);
			return true;
		}

		// Red goes into the lowest byte: red 1.0, green 0.5, blue 0.0 give 255, 128 and 0, so
		// 0x000080FF. Clamping keeps a channel from spilling into its neighbour, and rounding lets
		// a colour from FromColorRef come back unchanged.
		std::uint32_t ToColorRef(const GdkRGBA& rgba)
		{
			const auto byte = [](const double v) {
				return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
			};
			return byte(rgba.red) | (byte(rgba.green) << 8) | (byte(rgba.blue) << 16);
		}

		// The top byte is ignored and alpha is always 1.0, since the packed form has no room for
		// it.
		GdkRGBA FromColorRef(const std::uint32_t color)
		{
			return GdkRGBA{ (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0, 1.0 };
		}

		// One scripted answer in progress (test seam).
		struct Script
		{
			// Lives on RunModal's stack, and the timer holds a bare pointer to it, so it must not
			// outlast that call. source is nonzero exactly while the timer is still installed, and
			// expectedPath stays empty for dialogs that choose no path.
			GtkWidget* dialog = nullptr;
			ShownDialog shown;
			DialogResponder responder = nullptr;
			bool asked = false;
			DialogAnswer answer;
			std::string expectedPath;
			int waitedMs = 0;
			guint source = 0;
		};

		int ConfirmResponse(const DialogKind kind)
		{
			// GTK's own colour and font dialogs confirm with OK, while the file choosers here are
			// built with ACCEPT on their button. Each caller of RunModal compares against the same
			// code, so the two must stay in step.
			return (kind == DialogKind::Color || kind == DialogKind::Font) ? GTK_RESPONSE_OK : GTK_RESPONSE_ACCEPT;
		}

		// Sets in the dialog what the answer chooses.
		void ApplyAnswer(Script& script)
		{
			// RunScript may call this again and again for the same answer, so it only sets values
			// and never presses a button.
			GtkWidget* dialog = script.dialog;
			const DialogAnswer& answer = script.answer;
			switch (script.shown.kind)
			{
			case DialogKind::OpenFile:
			case DialogKind::Folder:
				script.expectedPath = text::ToNativePath(answer.path);
				gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(dialog), script.expectedPath.c_str());
				break;
			case DialogKind::SaveFile:
			{
				// A file to be saved need not exist yet and so cannot be selected like one to
				// open. The path is split instead: "/tmp/a/pic.png" sets the folder "/tmp/a" and
				// the name "pic.png".
				script.expectedPath = text::ToNativePath(answer.path);
				gchar* folder = g_path_get_dirname(script.expectedPath.c_str());
				gchar* name = g_path_get_basename(script.expectedPath.c_str());
				gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder);
				gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name);
				g_free(folder);
				g_free(name);
				break;
			}
			case DialogKind::Color:
			{
				const GdkRGBA rgba = FromColorRef(answer.color);
				gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
				break;
			}
			case DialogKind::Font:
				gtk_font_chooser_set_font(GTK_FONT_CHOOSER(dialog), ToUTF8(answer.font).c_str());
				break;
			}
		}

		bool ChooserShowsExpected(const Script& script)
		{
			// Colour and font answers set no path, so they count as shown at once and are
			// confirmed on the first tick.
			if (script.expectedPath.empty())
			{
				return true;
			}
			gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(script.dialog));
			const bool shown = chosen && script.expectedPath == chosen;
			g_free(chosen);
			return shown;
		}

		// Runs at each tick inside the dialog's own loop. The first tick asks the responder, and
		// later ticks only work on the stored answer. Returning G_SOURCE_CONTINUE waits for
		// another tick; any other way out ends the script.
		gboolean RunScript(gpointer data)
		{
			Script& script = *static_cast<Script*>(data);
			if (!script.asked)
			{
				script.asked = true;
				script.shown.windowId = GDK_WINDOW_XID(gtk_widget_get_window(script.dialog));
				if (script.shown.kind == DialogKind::Folder)
				{
					// Read back from the chooser and not from the request, so the responder learns
					// where the dialog really opened.
					gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(script.dialog));
					script.shown.folder = folder ? text::FromNativePath(folder) : std::u16string{};
					g_free(folder);
				}
				// Called once per dialog, on the first tick, when gtk_dialog_run has already shown
				// the window.
				script.answer = script.responder(script.shown);
				if (script.answer.action == DialogAnswer::Action::Confirm)
				{
					ApplyAnswer(script);
				}
			}
			switch (script.answer.action)
			{
			case DialogAnswer::Action::Leave:
				// Closed after a while, so that a test never waits for ever.
				script.waitedMs += ScriptPollMs;
				if (script.waitedMs < LeftToTheUserMs)
				{
					return G_SOURCE_CONTINUE;
				}
				// Closing makes gtk_dialog_run return a delete response, which matches neither
				// confirming code, so the caller reports that nothing was chosen.
				gtk_window_close(GTK_WINDOW(script.dialog));
				break;
			case DialogAnswer::Action::Cancel:
				gtk_dialog_response(GTK_DIALOG(script.dialog), GTK_RESPONSE_CANCEL);
				break;
			case DialogAnswer::Action::Close:
				gtk_window_close(GTK_WINDOW(script.dialog));
				break;
			case DialogAnswer::Action::Confirm:
				// A chooser selects a path once its folder has loaded.
				script.waitedMs += ScriptPollMs;
				// When the time runs out the button is pressed all the same, and the caller works
				// with whatever the chooser then holds. waitedMs starts at 20 on the first tick,
				// so the answer is first set again at 500.
				if (!ChooserShowsExpected(script) && script.waitedMs < ScriptedSelectionMs)
				{
					if (script.waitedMs % ScriptReapplyMs == 0)
					{
						ApplyAnswer(script);
					}
					return G_SOURCE_CONTINUE;
				}
				gtk_dialog_response(GTK_DIALOG(script.dialog), ConfirmResponse(script.shown.kind));
				break;
			}
			// Returning G_SOURCE_REMOVE makes the main loop drop the timer. Clearing the id tells
			// RunModal that there is nothing left to remove, as removing a dead id would draw a
			// warning from GLib.
			script.source = 0;
			return G_SOURCE_REMOVE;
		}

		// Runs the dialog until it is answered, closed or destroyed; the response.
		int RunModal(GtkWidget* dialog, void* owner, ShownDialog shown)
		{
			// Modality and position are set before SetOwner realizes the window. Centring on the
			// screen is the placement for a dialog that gets no owner.
			gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
			gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
			shown.hasOwner = SetOwner(dialog, owner);
			Script script;
			script.dialog = dialog;
			script.shown = std::move(shown);
			script.responder = g_responder.load();
			if (script.responder)
			{
				// The timer can first fire once gtk_dialog_run enters its loop. The address of the
				// local script stays valid because this function does not return before that loop
				// has ended.
				script.source = g_timeout_add(ScriptPollMs, RunScript, &script);
			}
			const int response = gtk_dialog_run(GTK_DIALOG(dialog));
			if (script.source != 0)
			{
				// Reached when the dialog was answered or destroyed before the script was done.
				// Without it the timer would fire later on a Script that no longer exists.
				g_source_remove(script.source);
			}
			return response;
		}

		// Destroys the dialog (also when something else already did) and lets it go from
		// the screen.
		void Finish(GtkWidget* dialog)
		{
			// Destroying gives up GTK's hold on the window, and the unref gives back the reference
			// taken by Keep, so a dialog must go through Keep exactly once. That reference also
			// makes the destroy call valid on a dialog already destroyed.
			gtk_widget_destroy(dialog);
			g_object_unref(dialog);
			// Pending events are handled without blocking, so the window disappears even if the
			// caller does not return to a main loop soon. The cap of 64 keeps a steady stream of
			// events from holding the caller here.
			for (int i = 0; i < 64 && gtk_events_pending(); ++i)
			{
				gtk_main_iteration_do(FALSE);
			}
		}

		GtkWidget* Keep(GtkWidget* dialog)
		{
			// GTK owns a toplevel; this reference outlives a destruction from outside.
			g_object_ref(dialog);
			return dialog;
		}

		const char* Gtk(const char* text)
		{
			// Looks the label up in GTK's own translations, so the buttons follow the user's
			// language. The underscore in the label marks the mnemonic key.
			return g_dgettext("gtk30", text);
		}

		// Matches a file's display name against a pattern, ignoring case as Windows does.
		gboolean MatchPattern(const GtkFileFilterInfo* info, gpointer pattern)
		{
			// Only the name is folded here; the pattern must already be folded, which AddFilters
			// does. "PHOTO.PNG" becomes "photo.png" and so matches "*.png".
			if (!info->display_name)
			{
				return FALSE;
			}
			gchar* name = g_utf8_casefold(info->display_name, -1);
			const gboolean match = g_pattern_match_simple(static_cast<const gchar*>(pattern), name);
			g_free(name);
			return match;
		}

		struct Filter
		{
			// Borrowed: the chooser owns the filter once it is added. RunFileDialog only compares
			// this pointer with the current filter, and does so before Finish.
			GtkFileFilter* filter = nullptr;
			// The extension of the first pattern ("png" for "*.png"), empty when it has none.
			std::string firstExtension;
		};

		// Description, patterns, ... from the NUL-separated list.
		std::vector<Filter> AddFilters(GtkFileChooser* chooser, const std::u16string& list, std::vector<std::u16string>& names)
		{
			// Splits at each NUL and stops at the first empty part, which is the list's end mark.
			// "Images\0*.png;*.jpg\0\0" gives the parts "Images" and "*.png;*.jpg". A list that
			// ends without a NUL still yields its last part.
			std::vector<std::u16string> parts;
			size_t begin = 0;
			while (begin < list.size())
			{
				const size_t end = list.find(u'\0', begin);
				const std::u16string part = list.substr(begin, end == std::u16string::npos ? std::u16string::npos : end - begin);
				if (part.empty())
				{
					break;
				}
				parts.push_back(part);
				if (end == std::u16string::npos)
				{
					break;
				}
				begin = end + 1;
			}
			std::vector<Filter> filters;
			// Takes the parts in pairs. A last description without patterns is left out, as i + 1
			// would point past the end.
			for (size_t i = 0; i + 1 < parts.size(); i += 2)
			{
				Filter f;
				f.filter = gtk_file_filter_new();
				gtk_file_filter_set_name(f.filter, ToUTF8(parts[i]).c_str());
				names.push_back(parts[i]);
				const std::string patterns = ToUTF8(parts[i + 1]);
				gchar** split = g_strsplit(patterns.c_str(), ";", -1);
				for (gchar** p = split; p && *p; ++p)
				{
					// g_strstrip works in place, so the trimmed text still belongs to split and is
					// freed with it. An empty pattern, as from a trailing ";", is skipped.
					gchar* trimmed = g_strstrip(*p);
					if (!*trimmed)
					{
						continue;
					}
					// "*.*" takes every file, names without a dot too.
					gchar* pattern = g_str_equal(trimmed, "*.*") ? g_strdup("*") : g_utf8_casefold(trimmed, -1);
					// Only the first pattern counts, and it must be "*." followed by plain text.
					// "*.PNG" gives "png" after folding and "*.tar.gz" gives "tar.gz". "*.jp?g"
					// gives nothing, nor does "*.*", which has become "*".
					if (f.firstExtension.empty() && p == split && g_str_has_prefix(pattern, "*.")
						&& !std::strpbrk(pattern + 2, "*?[]"))
					{
						f.firstExtension = pattern + 2;
					}
					// The filter takes over the pattern string and frees it with g_free, so each
					// pattern needs its own allocation and must not be freed here.
					gtk_file_filter_add_custom(f.filter, GTK_FILE_FILTER_DISPLAY_NAME, MatchPattern, pattern, g_free);
				}
				g_strfreev(split);
				gtk_file_chooser_add_filter(chooser, f.filter);
				filters.push_back(f);
			}
			return filters;
		}

		// Serves both open and save. ofn.file is written only when the result is true, so a
		// cancelled dialog leaves the earlier path in place.
		bool RunFileDialog(OpenFileName& ofn, const bool save)
		{
			if (!DesktopStarted())
			{
				return false;
			}
			const std::u16string title = !ofn.title.empty() ? ofn.title : save ? u"名前を付けて保存" : u"開く";
			GtkWidget* dialog = Keep(gtk_file_chooser_dialog_new(ToUTF8(title).c_str(), nullptr,
				save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
				Gtk("_Cancel"), GTK_RESPONSE_CANCEL, save ? Gtk("_Save") : Gtk("_Open"), GTK_RESPONSE_ACCEPT, nullptr));
			GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
			gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
			// Limits the choice to local files, since the result is read as a file name and not as
			// a URI.
			gtk_file_chooser_set_local_only(chooser, TRUE);
			gtk_file_chooser_set_do_overwrite_confirmation(chooser, (ofn.flags & OFN_OVERWRITEPROMPT) != 0);
			ShownDialog shown;
			shown.kind = save ? DialogKind::SaveFile : DialogKind::OpenFile;
			shown.title = title;
			// Filled before shown is moved into RunModal, because this call also adds the filter
			// names to it. The returned list is kept for working out the extension afterwards.
			const std::vector<Filter> filters = AddFilters(chooser, ofn.filter, shown.filterNames);

			const int response = RunModal(dialog, ofn.owner, std::move(shown));
			bool chosen = false;
			if (response == GTK_RESPONSE_ACCEPT)
			{
				if (gchar* file = gtk_file_chooser_get_filename(chooser))
				{
					std::string path = file;
					g_free(file);
					if (save && ofn.defaultExtension)
					{
						std::string extension = ToUTF8(*ofn.defaultExtension);
						GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
						// A given default extension wins. Only an empty one is replaced by that of
						// the filter selected when the dialog was confirmed, and once filled it is
						// not replaced again.
						for (const Filter& f : filters)
						{
							if (extension.empty() && f.filter == current)
							{
								extension = f.firstExtension;
							}
						}
						gchar* base = g_path_get_basename(path.c_str());
						// Looks at the last part of the path only, so a dot in a folder name does
						// not count: "/data.d/pic" becomes "/data.d/pic.png". Any dot in the name
						// itself counts as an extension, so "pic.v2" stays as it is.
						if (!extension.empty() && !std::strchr(base, '.'))
						{
							path += "." + extension;
						}
						g_free(base);
					}
					// Applies to opening only, and a folder does not pass as an existing file. On
					// failure the dialog is not shown again; the call returns false.
					const bool mustExist = !save && (ofn.flags & OFN_FILEMUSTEXIST);
					chosen = !mustExist || g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR);
					if (chosen)
					{
						ofn.file = text::FromNativePath(path);
					}
				}
			}
			// Comes after everything has been read from the chooser, and runs for every response
			// so that the window and its reference are always released.
			Finish(dialog);
			return chosen;
		}

		// A basic palette above the custom colours: six hues in three shades, and greys.
		void AddPalettes(GtkColorChooser* chooser, const std::array<std::uint32_t, 16>* custom)
		{
			std::vector<GdkRGBA> basic;
			// Makes 18 colours, six hues 60 degrees apart at three brightness levels. The greys
			// add six more from black to white in steps of 0.2, so the palette fills four rows of
			// six.
			for (const double shade : { 1.0, 0.7, 0.4 })
			{
				for (int hue = 0; hue < 6; ++hue)
				{
					double r = 0, g = 0, b = 0;
					gtk_hsv_to_rgb(hue / 6.0, 1.0, shade, &r, &g, &b);
					basic.push_back(GdkRGBA{ r, g, b, 1.0 });
				}
			}
			for (int grey = 0; grey < 6; ++grey)
			{
				const double v = grey / 5.0;
				basic.push_back(GdkRGBA{ v, v, v, 1.0 });
			}
			// The first palette added replaces GTK's default one, so from here on only the
			// palettes added in this function are shown.
			gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 6, static_cast<gint>(basic.size()), basic.data());
			if (custom)
			{
				GdkRGBA colors[16];
				for (size_t i = 0; i < 16; ++i)
				{
					colors[i] = FromColorRef((*custom)[i]);
				}
				gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, 16, colors);
			}
		}
	}

	bool GetOpenFileName(OpenFileName& ofn)
	{
		return RunFileDialog(ofn, false);
	}

	bool GetSaveFileName(OpenFileName& ofn)
	{
		return RunFileDialog(ofn, true);
	}

	// On any response but OK both rgbResult and the custom colours stay as they were.
	bool ChooseColor(ChooseColorParams& cc)
	{
		if (!DesktopStarted())
		{
			return false;
		}
		GtkWidget* dialog = Keep(gtk_color_chooser_dialog_new("色の設定", nullptr));
		GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
		// The result is packed without alpha, so the dialog does not offer it.
		gtk_color_chooser_set_use_alpha(chooser, FALSE);
		AddPalettes(chooser, cc.customColors);
		const GdkRGBA initial = FromColorRef(cc.rgbResult);
		gtk_color_chooser_set_rgba(chooser, &initial);
		ShownDialog shown;
		shown.kind = DialogKind::Color;
		shown.title = u"色の設定";
		shown.color = cc.rgbResult;
		if (cc.customColors)
		{
			shown.customColors = *cc.customColors;
		}

		const int response = RunModal(dialog, cc.owner, std::move(shown));
		const bool chosen = response == GTK_RESPONSE_OK;
		if (chosen)
		{
			GdkRGBA rgba{};
			gtk_color_chooser_get_rgba(chooser, &rgba);
			cc.rgbResult = ToColorRef(rgba);
			// The array keeps its 16 entries: a new colour moves the others back by one and the
			// last drops out. A, B, ..., P with X chosen becomes X, A, ..., O. A colour already
			// present leaves the order alone.
			if (cc.customColors && std::find(cc.customColors->begin(), cc.customColors->end(), cc.rgbResult) == cc.customColors->end())
			{
				// Copied from the end because source and target overlap; copying from the front
				// would spread the first entry over the whole array.
				std::copy_backward(cc.customColors->begin(), cc.customColors->end() - 1, cc.customColors->end());
				cc.customColors->front() = cc.rgbResult;
			}
		}
		Finish(dialog);
		return chosen;
	}

	bool BrowseForFolder(BrowseInfo& bi)
	{
		if (!DesktopStarted())
		{
			return false;
		}
		const std::u16string title = bi.title.empty() ? u"フォルダーの参照" : bi.title;
		GtkWidget* dialog = Keep(gtk_file_chooser_dialog_new(ToUTF8(title).c_str(), nullptr,
			GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, Gtk("_Cancel"), GTK_RESPONSE_CANCEL, Gtk("_Select"), GTK_RESPONSE_ACCEPT, nullptr));
		GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
		gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
		gtk_file_chooser_set_local_only(chooser, TRUE);
		const std::string initial = text::ToNativePath(bi.initialFolder);
		// Without a usable folder nothing is set and the chooser opens where it would by itself.
		if (!initial.empty() && g_file_test(initial.c_str(), G_FILE_TEST_IS_DIR))
		{
			gtk_file_chooser_set_current_folder(chooser, initial.c_str());
		}
		ShownDialog shown;
		shown.kind = DialogKind::Folder;
		shown.title = title;

		const int response = RunModal(dialog, bi.owner, std::move(shown));
		bool chosen = false;
		if (response == GTK_RESPONSE_ACCEPT)
		{
			if (gchar* folder = gtk_file_chooser_get_filename(chooser))
			{
				// path is written only here, so it keeps its old value when the dialog is
				// cancelled or gives no local folder.
				bi.path = text::FromNativePath(folder);
				g_free(folder);
				chosen = true;
			}
		}
		Finish(dialog);
		return chosen;
	}

	bool ChooseFont(ChooseFontParams& cf)
	{
		if (!DesktopStarted())
		{
			return false;
		}
		GtkWidget* dialog = Keep(gtk_font_chooser_dialog_new("フォント", nullptr));
		GtkFontChooser* chooser = GTK_FONT_CHOOSER(dialog);
		// A height in pixels at 96 per inch, as points.
		const std::int32_t pixels = cf.logFont.height < 0 ? -cf.logFont.height : cf.logFont.height;
		// An inch has 72 points, and adding 48, half of 96, rounds to the nearest: 16 pixels give
		// 1200 / 96 = 12, and 18 pixels, exactly 13.5 points, give 14. A height of 0 falls back to
		// 12 points.
		const std::int32_t points = pixels > 0 ? (pixels * 72 + 48) / 96 : 12;
		PangoFontDescription* initial = pango_font_description_new();
		pango_font_description_set_family(initial, ToUTF8(cf.logFont.faceName).c_str());
		// Pango counts sizes in units of 1/1024 point, hence the factor PANGO_SCALE.
		pango_font_description_set_size(initial, points * PANGO_SCALE);
		gtk_font_chooser_set_font_desc(chooser, initial);
		ShownDialog shown;
		shown.kind = DialogKind::Font;
		shown.title = u"フォント";
		// The text is copied into shown before both it and the description are freed.
		gchar* described = pango_font_description_to_string(initial);
		shown.font = FromUTF8(described);
		g_free(described);
		pango_font_description_free(initial);

		const int response = RunModal(dialog, cf.owner, std::move(shown));
		bool chosen = false;
		if (response == GTK_RESPONSE_OK)
		{
			PangoFontDescription* desc = gtk_font_chooser_get_font_desc(chooser);
			// The family belongs to the chooser and is not released here, whereas desc is our own
			// copy and is freed at the end of this block.
			PangoFontFamily* family = gtk_font_chooser_get_font_family(chooser);
			std::string face = family ? pango_font_family_get_name(family) : "";
			if (face.empty() && desc)
			{
				// No family picked in the list: the face the description actually loads.
				PangoFontMap* map = pango_cairo_font_map_get_default();
				PangoContext* context = pango_font_map_create_context(map);
				if (PangoFont* font = pango_font_map_load_font(map, context, desc))
				{
					PangoFontDescription* loaded = pango_font_describe(font);
					const char* name = pango_font_description_get_family(loaded);
					// The name points into loaded, so it is copied before that description is
					// freed.
					face = name ? name : "";
					pango_font_description_free(loaded);
					g_object_unref(font);
				}
				g_object_unref(context);
			}
			const gint size = gtk_font_chooser_get_font_size(chooser);
			// Both a face and a positive size are needed. Otherwise the call returns false and
			// changes nothing, even though OK was pressed.
			if (!face.empty() && size > 0)
			{
				cf.logFont.faceName = FromUTF8(face.c_str());
				// Turns Pango units into tenths of a point: 10.5 points are 10752 units, and
				// 107520 / 1024 gives 105. The 64-bit step keeps the multiplication from
				// overflowing. logFont.height is not updated, so the new size is found only in
				// pointSize.
				cf.pointSize = static_cast<std::int32_t>(static_cast<std::int64_t>(size) * 10 / PANGO_SCALE);
				chosen = true;
			}
			if (desc)
			{
				pango_font_description_free(desc);
			}
		}
		Finish(dialog);
		return chosen;
	}

	void ShowMessageDialog(const std::u16string& text, const std::u16string& caption)
	{
		// Starts GTK itself instead of only asking whether it runs, so a message can be shown
		// before any other desktop call.
		if (!StartDesktop())
		{
			return;
		}
		// The text goes in through "%s", so a percent sign in it is shown and not taken as a
		// format.
		GtkWidget* dialog = Keep(gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s",
			ToUTF8(text).c_str()));
		gtk_window_set_title(GTK_WINDOW(dialog), ToUTF8(caption).c_str());
		gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
		// Without an owner it could open behind a fullscreen game, which waits for it.
		gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
		// Return presses OK; Escape closes the dialog, which answers it as well.
		gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
		if (GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK))
		{
			gtk_widget_grab_focus(ok);
		}
		// Run directly and not through RunModal, so a responder that is set does not answer this
		// dialog. The response is ignored, as every way of closing it means the same.
		gtk_dialog_run(GTK_DIALOG(dialog));
		Finish(dialog);
	}

	void SetDialogResponder(const DialogResponder responder)
	{
		// Passing null gives later dialogs back to the user.
		g_responder.store(responder);
	}
}
