// CMP3: the MP3 decoder library.
// Placeholder until the component is built: its first operation succeeds and it does nothing else.
#pragma once
#include "engine/core/interfaces/IOrvexMP3.hpp"

namespace orx
{
	class CMP3 final : public IOrvexMP3
	{
	public:
		bool init() override { return true; }
	};
}
