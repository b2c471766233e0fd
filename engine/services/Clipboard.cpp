// CClipboard: the clipboard through the desktop layer. Text goes through the process code page
// both ways, so characters it lacks read back as '?'.
#include "engine/services/Clipboard.hpp"
#include <cstring>
#include "engine/api/Log.hpp"
#include "engine/base/TextConversion.hpp"
#include "engine/platform/desktop/Clipboard.hpp"
#include "engine/platform/desktop/Gtk.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		namespace desktop = platform::desktop;

		// Every picture the engine holds stays within 2^28 pixels.
		constexpr uint64 MaxPixels = uint64{ 1 } << 28;

		// The text as the code page keeps it, up to its first NUL.
		String ThroughCodePage(const String& text)
		{
			// Without a NUL, find returns npos and substr keeps the whole text; "ab", NUL, "cd"
			// becomes "ab".
			return ToWide(ToNarrow(StringView(text).substr(0, text.find(u'\0'))));
		}
	}

	template <>
	IOrvexClipboard* createComponent<IOrvexClipboard>()
	{
		return new CClipboard();
	}

	CClipboard::~CClipboard()
	{
		desktop::KeepClipboardAfterExit();
	}

	void CClipboard::setWindow(const WindowHandle hWnd)
	{
		m_hWnd = hWnd;
		desktop::StartDesktop();
	}

	// Content offered in several forms is reported as one kind: text wins over a picture, a
	// picture over a file list. The getters do not consult this order, so getImage still asks for
	// a picture when the answer here is Text.
	ClipboardContent CClipboard::getContentType()
	{
		const desktop::ClipboardFormats formats = desktop::QueryClipboard();
		if (formats.text)
		{
			return ClipboardContent::Text;
		}
		if (formats.image)
		{
			return ClipboardContent::Image;
		}
		if (formats.fileList)
		{
			return ClipboardContent::FilePaths;
		}
		return ClipboardContent::None;
	}

	String CClipboard::getText()
	{
		std::string utf8;
		if (!desktop::ReadClipboardText(utf8))
		{
			return {};
		}
		return ThroughCodePage(platform::text::FromUTF8(utf8));
	}

	Image CClipboard::getImage()
	{
		using Status = desktop::ClipboardPicture::Status;
		const desktop::ClipboardPicture picture = desktop::ReadClipboardPicture(MaxPixels);
		const String format = platform::text::FromUTF8(picture.format);
		switch (picture.status)
		{
		case Status::None:
			return {};
		case Status::UnknownFormat:
			Log(1, u"クリップボードの画像は読み込めない形式です (" + format + u")。");
			return {};
		case Status::Damaged:
			Log(1, u"クリップボードの画像が壊れているため読み込めません (" + format + u")。");
			return {};
		case Status::TooLarge:
			Log(1, u"クリップボードの画像が大きすぎるため読み込めません (" + format + u")。");
			return {};
		case Status::Read:
			break;
		}
		Image image(static_cast<uint32>(picture.width), static_cast<uint32>(picture.height));
		// Copies the image's full byte size, so picture.rgba must hold at least that many bytes,
		// in the channel order of Color.
		std::memcpy(image.data(), picture.rgba.data(), image.sizeBytes());
		// The 32-bit product cannot wrap while the picture keeps to MaxPixels, 2^28.
		for (uint32 i = 0; i < image.width() * image.height(); ++i)
		{
			// The alpha that came with the picture is dropped and each pixel made opaque; setImage
			// likewise sends no alpha.
			image.data()[i].a = 255;
		}
		return image;
	}

	std::vector<FilePath> CClipboard::getFilePaths()
	{
		m_filePaths.clear();
		for (const std::string& path : desktop::ReadClipboardFiles())
		{
			m_filePaths.push_back(platform::text::FromNativePath(path));
		}
		// The caller gets a copy, so the clear in a later call does not touch lists already
		// returned.
		return m_filePaths;
	}

	void CClipboard::setText(const String& text)
	{
		desktop::WriteClipboardText(platform::text::ToUTF8(ThroughCodePage(text)));
	}

	void CClipboard::setImage(const Image& image)
	{
		// An empty image leaves the clipboard as it is instead of clearing it.
		if (!image)
		{
			return;
		}
		// Three packed bytes per pixel without alpha: pixel 2 fills bytes 6 to 8. The width is
		// widened first so that the product is formed in size_t, not in 32 bits.
		std::vector<uint8> rgb(static_cast<size_t>(image.width()) * image.height() * 3);
		for (size_t i = 0, n = static_cast<size_t>(image.width()) * image.height(); i < n; ++i)
		{
			const Color& c = image.data()[i];
			rgb[i * 3] = c.r;
			rgb[i * 3 + 1] = c.g;
			rgb[i * 3 + 2] = c.b;
		}
		desktop::WriteClipboardPicture(rgb, static_cast<int32>(image.width()), static_cast<int32>(image.height()));
	}

	void CClipboard::clear()
	{
		desktop::ClearClipboard();
	}
}
