// Feeds one fuzz input to Wave::load through a file with the given extension.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include "engine/audio/Wave.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::fuzz
{
	// The file of this process, removed when the run ends.
	struct AudioFuzzFile
	{
		std::string path;

		~AudioFuzzFile() { std::remove(path.c_str()); }
	};

	inline void LoadAsFile(const uint8_t* data, const size_t size, const char* extension)
	{
		static const AudioFuzzFile file{ "/tmp/orvex-fuzz-" + std::to_string(::getpid()) + "." + extension };
		const std::string& path = file.path;
		if (FILE* out = std::fopen(path.c_str(), "wb"))
		{
			std::fwrite(data, 1, size, out);
			std::fclose(out);
			const Wave wave = Wave::load(platform::text::FromUTF8(path));
			// Every frame the reader returns must be initialised: touch them all.
			volatile int32_t sum = 0;
			for (uint32_t i = 0; i < wave.lengthSample(); ++i)
			{
				sum = sum + wave[i].left + wave[i].right;
			}
		}
	}
}
