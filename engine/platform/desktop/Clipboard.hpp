// The desktop clipboard (X11's CLIPBOARD selection) through GTK. Every call runs on the primary
// thread (calls from other threads wait for it there). Text is UTF-8, paths are native.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orx::platform::desktop
{
	// What the clipboard offers.
	struct ClipboardFormats
	{
		bool text = false;
		// Some picture type ("image/..."), readable or not.
		bool image = false;
		bool fileList = false;
	};

	// All false when the clipboard cannot be read (no display, or no owner).
	ClipboardFormats QueryClipboard();

	// False when the clipboard holds no text.
	bool ReadClipboardText(std::string& utf8);

	struct ClipboardPicture
	{
		enum class Status
		{
			// No picture on the clipboard.
			None,
			Read,
			// A picture type no decoder here knows.
			UnknownFormat,
			// The data does not decode as its type says.
			Damaged,
			// More pixels than an Image may hold.
			TooLarge,
		};

		Status status = Status::None;
		// The type that was read, such as "image/png".
		std::string format;
		std::int32_t width = 0;
		std::int32_t height = 0;
		// width x height RGBA pixels, rows from the top; alpha as the picture has it.
		std::vector<std::uint8_t> rgba;
	};

	ClipboardPicture ReadClipboardPicture(std::uint64_t maxPixels);

	// The local files of a file list, in list order (other addresses are left out).
	std::vector<std::string> ReadClipboardFiles();

	// This program owns the clipboard with the text until another program takes it.
	bool WriteClipboardText(const std::string& utf8);

	// An opaque picture: width x height RGB pixels, rows from the top.
	bool WriteClipboardPicture(const std::vector<std::uint8_t>& rgb, std::int32_t width, std::int32_t height);

	// Empties the clipboard for every program.
	void ClearClipboard();

	// Hands what this program put on the clipboard to the desktop's clipboard manager, where
	// one runs, so that other programs can still paste it after this one has ended.
	void KeepClipboardAfterExit();
}
