// CFont: fonts and text.
#include "engine/graphics/Font.hpp"

namespace orx
{
	template <>
	IOrvexFont* createComponent<IOrvexFont>()
	{
		return new CFont();
	}
}
