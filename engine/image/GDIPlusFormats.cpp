// GIF and TIFF in the format dispatch: the GDI+ component reads and writes them.
#include "engine/core/OrvexEngine.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	Image decodeByGDIPlus(const FilePath& path)
	{
		IOrvexGDIPlus* gdiplus = OrvexEngine::GetGDIPlus();
		return gdiplus ? gdiplus->load(path) : Image();
	}

	bool saveTIFF(const Image& image, const FilePath& path)
	{
		IOrvexGDIPlus* gdiplus = OrvexEngine::GetGDIPlus();
		return gdiplus && gdiplus->saveTIFF(path, image);
	}

	bool saveGIFByGDIPlus(const Image& image, const FilePath& path)
	{
		IOrvexGDIPlus* gdiplus = OrvexEngine::GetGDIPlus();
		return gdiplus && gdiplus->saveGIF(path, image);
	}
}
