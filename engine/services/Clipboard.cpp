// CClipboard: the clipboard.
#include "engine/services/Clipboard.hpp"

namespace orx
{
	template <>
	IOrvexClipboard* createComponent<IOrvexClipboard>()
	{
		return new CClipboard();
	}
}
