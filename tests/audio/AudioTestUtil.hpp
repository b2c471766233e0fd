// Helpers of the audio tests: a temporary directory, fixtures built in memory, levels, and the
// ffmpeg tool run on fixed arguments.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "base/TempDir.hpp"
#include "engine/audio/Wave.hpp"

namespace orx::test
{
	// Little-endian byte string builder for hand-made RIFF files.
	class Bytes
	{
	public:
		Bytes& text(const std::string& s) { m_data += s; return *this; }
		Bytes& u16(uint16_t v) { raw(&v, 2); return *this; }
		Bytes& u32(uint32_t v) { raw(&v, 4); return *this; }
		Bytes& i16(int16_t v) { raw(&v, 2); return *this; }
		Bytes& f32(float v) { raw(&v, 4); return *this; }
		Bytes& u8(uint8_t v) { m_data.push_back(static_cast<char>(v)); return *this; }
		Bytes& fill(size_t n, char c = 0) { m_data.append(n, c); return *this; }
		const std::string& str() const { return m_data; }

		// A "fmt " chunk of 16 bytes.
		Bytes& fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
		{
			const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
			return text("fmt ").u32(16).u16(tag).u16(channels).u32(rate).u32(rate * align).u16(align).u16(bits);
		}

	private:
		void raw(const void* p, size_t n) { m_data.append(static_cast<const char*>(p), n); }
		std::string m_data;
	};

	inline std::string Riff(const std::string& chunks)
	{
		return Bytes().text("RIFF").u32(static_cast<uint32_t>(chunks.size() + 4)).text("WAVE").str() + chunks;
	}

	// Root mean square of one channel over frames [first, last).
	inline double Rms(const Wave& wave, size_t first, size_t last, bool right = false)
	{
		double sum = 0;
		last = std::min<size_t>(last, wave.lengthSample());
		for (size_t i = first; i < last; ++i)
		{
			const double v = right ? wave[i].right : wave[i].left;
			sum += v * v;
		}
		return last > first ? std::sqrt(sum / double(last - first)) : 0.0;
	}

	// Runs ffmpeg quietly with the given arguments; true on exit code 0.
	inline bool Ffmpeg(const std::string& arguments)
	{
		const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " >/dev/null 2>&1";
		return std::system(command.c_str()) == 0;
	}

	inline std::string Quote(const std::string& path)
	{
		return "'" + path + "'";
	}
}
