// CDragdrop: dropped files.
#include "engine/services/Dragdrop.hpp"

namespace orx
{
	template <>
	IOrvexDragdrop* createComponent<IOrvexDragdrop>()
	{
		return new CDragdrop();
	}
}
