// Feeds one fuzz input to Wave::load through a file with the given extension.
#pragma once
#include "FuzzFile.hpp"
#include "engine/audio/Wave.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::fuzz
{
	inline void LoadAsFile(const uint8_t* data, const size_t size, const char* extension)
	{
		static const FuzzFile file(extension);
		if (file.write(data, size))
		{
			const Wave wave = Wave::load(platform::text::FromUTF8(file.path()));
			// Every frame the reader returns must be initialised: touch them all.
			volatile int32_t sum = 0;
			for (uint32_t i = 0; i < wave.lengthSample(); ++i)
			{
				sum = sum + wave[i].left + wave[i].right;
			}
		}
	}
}
