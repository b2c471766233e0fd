// CGDIPlus: GIF and TIFF files.
#include "engine/image/GDIPlus.hpp"

namespace orx
{
	template <>
	IOrvexGDIPlus* createComponent<IOrvexGDIPlus>()
	{
		return new CGDIPlus();
	}
}
