// IOrvexMP3: the component interface for the MP3 decoder library.
#pragma once
#include "engine/audio/Wave.hpp"
#include "engine/base/String.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexMP3
	{
	public:
		virtual ~IOrvexMP3() = default;

		virtual bool init() = 0;

		virtual Wave decode(const FilePath& path) = 0;
	};

	template <>
	IOrvexMP3* createComponent<IOrvexMP3>();
}
