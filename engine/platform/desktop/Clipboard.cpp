// The clipboard through GtkClipboard on the primary thread.
#include "engine/platform/desktop/Clipboard.hpp"
#include <algorithm>
#include <cstring>
#include <gtk/gtk.h>
#include "engine/platform/desktop/Gtk.hpp"
#include "engine/platform/window/CallQueue.hpp"

namespace orx::platform::desktop
{
	namespace
	{
		using window::detail::RunOnPrimary;

		// Asks GTK each time and keeps no pointer, since the clipboard object belongs to the
		// display and must not be freed here. The callers check DesktopStarted first, because the
		// lookup needs an open default display.
		GtkClipboard* Board()
		{
			return gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
		}

		// The targets offered now; empty when there is no owner.
		std::vector<std::string> Targets()
		{
			// The names are copied, so both the target array and each atom name are freed here. An
			// atom without a name still adds an empty entry, which neither the picture test nor
			// the text test matches.
			std::vector<std::string> names;
			GdkAtom* targets = nullptr;
			gint count = 0;
			if (!gtk_clipboard_wait_for_targets(Board(), &targets, &count))
			{
				return names;
			}
			for (gint i = 0; i < count; ++i)
			{
				gchar* name = gdk_atom_name(targets[i]);
				names.emplace_back(name ? name : "");
				g_free(name);
			}
			g_free(targets);
			return names;
		}

		// rfind with a start of 0 can match only at the beginning, so "image/png" passes and
		// "x-image/png" does not. The comparison is case-sensitive.
		bool IsImageTarget(const std::string& name)
		{
			return name.rfind("image/", 0) == 0;
		}

		// The picture types gdk-pixbuf can read.
		bool Readable(const std::string& mime)
		{
			// The found flag ends both loops at the first match, but each list of types is still
			// freed before the outer loop moves on. The formats themselves belong to gdk-pixbuf,
			// so only the list that holds them is freed.
			bool found = false;
			GSList* formats = gdk_pixbuf_get_formats();
			for (GSList* f = formats; f && !found; f = f->next)
			{
				gchar** types = gdk_pixbuf_format_get_mime_types(static_cast<GdkPixbufFormat*>(f->data));
				for (gchar** t = types; t && *t && !found; ++t)
				{
					found = mime == *t;
				}
				g_strfreev(types);
			}
			g_slist_free(formats);
			return found;
		}

		// PNG when offered (lossless, and what most programs put up), else the first readable
		// type, else the first picture type at all.
		std::string ChooseImageTarget(const std::vector<std::string>& targets)
		{
			// One pass is enough: PNG returns at once wherever it stands, while the other two
			// choices are remembered. Offered "text/html", "image/x-foo", "image/jpeg", with only
			// JPEG readable, first becomes "image/x-foo" and readable "image/jpeg", which is
			// returned. Without any picture target the result is empty.
			std::string first;
			std::string readable;
			for (const std::string& t : targets)
			{
				if (!IsImageTarget(t))
				{
					continue;
				}
				if (t == "image/png")
				{
					return t;
				}
				// The first picture type is kept even when unreadable, so that Decode can report
				// UnknownFormat with its name instead of the clipboard seeming to hold no picture.
				if (first.empty())
				{
					first = t;
				}
				if (readable.empty() && Readable(t))
				{
					readable = t;
				}
			}
			return readable.empty() ? first : readable;
		}

		// Carries the limit into the loader's callback and the verdict back out. Decode keeps it
		// on its stack, so the loader must be gone before Decode returns.
		struct SizeCheck
		{
			std::uint64_t maxPixels = 0;
			bool tooLarge = false;
		};

		// Told the size before any pixel is decoded. A picture too large is asked for at size
		// 0 x 0, which the loaders refuse before they allocate its pixels.
		void CheckSize(GdkPixbufLoader* loader, const gint width, const gint height, gpointer data)
		{
			SizeCheck& check = *static_cast<SizeCheck*>(data);
			// The product is taken in 64 bits: 70000 x 70000 is 4,900,000,000, which would wrap in
			// 32 bits and could slip under the limit. A picture of exactly maxPixels is accepted.
			check.tooLarge = width > 0 && height > 0
				&& static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > check.maxPixels;
			if (check.tooLarge)
			{
				gdk_pixbuf_loader_set_size(loader, 0, 0);
			}
		}

		// Expects picture.format to be set, since the loader is picked by that type and not by
		// looking at the bytes. Each way out sets the status, and the size and pixels are filled
		// in only for Read.
		void Decode(const guchar* data, const gsize size, const std::uint64_t maxPixels, ClipboardPicture& picture)
		{
			using Status = ClipboardPicture::Status;
			GError* error = nullptr;
			GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type(picture.format.c_str(), &error);
			if (!loader)
			{
				g_clear_error(&error);
				picture.status = Status::UnknownFormat;
				return;
			}
			SizeCheck check{ maxPixels };
			g_signal_connect(loader, "size-prepared", G_CALLBACK(CheckSize), &check);
			// In pieces, so that a picture too large to hold stops before its pixels are made.
			constexpr gsize Piece = 64 * 1024;
			// Empty data counts as not written, so it ends as Damaged below without reading a
			// byte. A failed write also stops the loop through this flag.
			bool written = size > 0;
			for (gsize at = 0; written && at < size && !check.tooLarge; at += Piece)
			{
				written = gdk_pixbuf_loader_write(loader, data + at, std::min(Piece, size - at), &error);
				// The error must be null again before it is passed to the next call. Only the
				// returned flag decides the status, so the message is dropped.
				g_clear_error(&error);
			}
			// A loader has to be closed before its last reference goes, even after a failed write.
			// Closing also reports data that ended too early.
			const bool closed = gdk_pixbuf_loader_close(loader, &error);
			g_clear_error(&error);
			// Tested before the damage check, because refusing the size makes the write or the
			// close fail too, and the picture would then be reported as Damaged.
			if (check.tooLarge)
			{
				g_object_unref(loader);
				picture.status = Status::TooLarge;
				return;
			}
			// The pixbuf is borrowed from the loader, so the loader is released only after the
			// pixels have been copied. The copy below reads one byte per channel in RGB order,
			// hence the check for 8 bits and RGB.
			GdkPixbuf* pixbuf = (written && closed) ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
			if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB)
			{
				g_object_unref(loader);
				picture.status = Status::Damaged;
				return;
			}
			const int width = gdk_pixbuf_get_width(pixbuf);
			const int height = gdk_pixbuf_get_height(pixbuf);
			// Checks the size of the finished picture as well, so the allocation below is bounded
			// by maxPixels whatever the callback was told.
			if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels)
			{
				g_object_unref(loader);
				picture.status = Status::TooLarge;
				return;
			}
			const int channels = gdk_pixbuf_get_n_channels(pixbuf);
			const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
			const int stride = gdk_pixbuf_get_rowstride(pixbuf);
			const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
			picture.width = width;
			picture.height = height;
			picture.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
			std::uint8_t* out = picture.rgba.data();
			for (int y = 0; y < height; ++y)
			{
				// Rows are found by the stride, because they may end in padding: three RGB pixels
				// take 9 bytes, but the row may take 12. The output has no padding, so out simply
				// runs on.
				const guchar* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
				for (int x = 0; x < width; ++x, out += 4)
				{
					const guchar* p = row + static_cast<size_t>(x) * static_cast<size_t>(channels);
					out[0] = p[0];
					out[1] = p[1];
					out[2] = p[2];
					// With three channels p[3] would belong to the next pixel or lie past the row,
					// so a picture without alpha gets 255, fully opaque.
					out[3] = alpha ? p[3] : 255;
				}
			}
			g_object_unref(loader);
			picture.status = Status::Read;
		}
	}

	// The result is captured by reference, which works because the call waits until the primary
	// thread has run the lambda. An early return leaves all three flags false.
	ClipboardFormats QueryClipboard()
	{
		ClipboardFormats formats;
		RunOnPrimary([&] {
			if (!DesktopStarted())
			{
				return;
			}
			GdkAtom* targets = nullptr;
			gint count = 0;
			if (!gtk_clipboard_wait_for_targets(Board(), &targets, &count))
			{
				return;
			}
			formats.text = gtk_targets_include_text(targets, count);
			formats.fileList = gtk_targets_include_uri(targets, count);
			// Stops at the first picture type. The name is freed in the same pass, after the test
			// has used it.
			for (gint i = 0; i < count && !formats.image; ++i)
			{
				gchar* name = gdk_atom_name(targets[i]);
				formats.image = name && IsImageTarget(name);
				g_free(name);
			}
			g_free(targets);
		});
		return formats;
	}

	// Tries the two UTF-8 targets in the order the owner lists them, then GTK's own conversion for
	// owners that offer text in another form. When nothing can be read, utf8 keeps its old
	// content.
	bool ReadClipboardText(std::string& utf8)
	{
		bool read = false;
		RunOnPrimary([&] {
			if (!DesktopStarted())
			{
				return;
			}
			// UTF-8 as it was put up (GTK's own text reading turns CR LF into LF).
			for (const std::string& target : Targets())
			{
				if (target != "UTF8_STRING" && target != "text/plain;charset=utf-8")
				{
					continue;
				}
				if (GtkSelectionData* data = gtk_clipboard_wait_for_contents(Board(), gdk_atom_intern(target.c_str(), FALSE)))
				{
					const guchar* bytes = gtk_selection_data_get_data(data);
					const gint length = gtk_selection_data_get_length(data);
					// Takes the bytes by length, so a NUL inside the text does not cut it short. A
					// length of zero or less gives an empty string, which still counts as read.
					utf8.assign(reinterpret_cast<const char*>(bytes), length > 0 ? static_cast<size_t>(length) : 0);
					gtk_selection_data_free(data);
					read = true;
					return;
				}
			}
			if (gchar* text = gtk_clipboard_wait_for_text(Board()))
			{
				utf8 = text;
				g_free(text);
				read = true;
			}
		});
		return read;
	}

	// With no desktop or no picture target the status stays None. From there on format names the
	// chosen target, also when the read fails.
	ClipboardPicture ReadClipboardPicture(const std::uint64_t maxPixels)
	{
		ClipboardPicture picture;
		RunOnPrimary([&] {
			if (!DesktopStarted())
			{
				return;
			}
			picture.format = ChooseImageTarget(Targets());
			if (picture.format.empty())
			{
				return;
			}
			GtkSelectionData* data = gtk_clipboard_wait_for_contents(Board(), gdk_atom_intern(picture.format.c_str(), FALSE));
			if (!data)
			{
				// Offered, but the owner gave nothing.
				picture.status = ClipboardPicture::Status::Damaged;
				return;
			}
			const gint length = gtk_selection_data_get_length(data);
			// Decode copies the pixels into picture, so the selection data can be freed right
			// after it.
			Decode(gtk_selection_data_get_data(data), length > 0 ? static_cast<gsize>(length) : 0, maxPixels, picture);
			gtk_selection_data_free(data);
		});
		return picture;
	}

	std::vector<std::string> ReadClipboardFiles()
	{
		std::vector<std::string> paths;
		RunOnPrimary([&] {
			if (!DesktopStarted())
			{
				return;
			}
			gchar** uris = gtk_clipboard_wait_for_uris(Board());
			// A null list, meaning no URIs, skips the loop. An address that is not a local file
			// gives no path and is passed over, so the result can be shorter than the list.
			for (gchar** uri = uris; uri && *uri; ++uri)
			{
				if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr))
				{
					paths.emplace_back(path);
					g_free(path);
				}
			}
			g_strfreev(uris);
		});
		return paths;
	}

	bool WriteClipboardText(const std::string& utf8)
	{
		bool written = false;
		RunOnPrimary([&] {
			if (!DesktopStarted())
			{
				return;
			}
			// The length is passed explicitly, so the text is not measured up to a NUL. GTK takes
			// its own copy, and the caller's string may go afterwards.
			gtk_clipboard_set_text(Board(), utf8.data(), static_cast<gint>(utf8.size()));
			// A null list with count 0 marks every offered type as storable.
			// KeepClipboardAfterExit relies on this mark when it asks for the content to be
			// stored.
			gtk_clipboard_set_can_store(Board(), nullptr, 0);
			written = true;
		});
		return written;
	}

	// The caller must supply at least width * height * 3 bytes, as the size of rgb is not checked
	// here. A width or height of zero or less gives false and leaves the clipboard alone.
	bool WriteClipboardPicture(const std::vector<std::uint8_t>& rgb, const std::int32_t width, const std::int32_t height)
	{
		bool written = false;
		RunOnPrimary([&] {
			if (!DesktopStarted() || width <= 0 || height <= 0)
			{
				return;
			}
			GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
			if (!pixbuf)
			{
				return;
			}
			const int stride = gdk_pixbuf_get_rowstride(pixbuf);
			guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
			const size_t rowBytes = static_cast<size_t>(width) * 3;
			for (std::int32_t y = 0; y < height; ++y)
			{
				// Copied row by row because the source is packed and the pixbuf may pad its rows.
				// At width 3, row 1 comes from offset 9 but may go to offset 12.
				std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(stride), rgb.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
			}
			// The clipboard keeps its own reference and serves the picture in every type
			// gdk-pixbuf writes.
			gtk_clipboard_set_image(Board(), pixbuf);
			gtk_clipboard_set_can_store(Board(), nullptr, 0);
			g_object_unref(pixbuf);
			written = true;
		});
		return written;
	}

	void ClearClipboard()
	{
		RunOnPrimary([&] {
			if (!DesktopStarted())
			{
				return;
			}
			// Clearing gives up ownership only when this program owns the selection, so take
			// it first; then no program owns it.
			gtk_clipboard_set_text(Board(), "", 0);
			gtk_clipboard_clear(Board());
		});
	}

	void KeepClipboardAfterExit()
	{
		RunOnPrimary([&] {
			if (DesktopStarted())
			{
				// Does nothing unless this program owns the clipboard and a clipboard manager runs.
				gtk_clipboard_store(Board());
			}
		});
	}
}
