// CMF: media decoding and encoding.
#include "engine/audio/MF.hpp"

namespace orx
{
	template <>
	IOrvexMF* createComponent<IOrvexMF>()
	{
		return new CMF();
	}
}
