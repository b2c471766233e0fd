// A tiny Standard MIDI File writer for the tests: well-formed pieces by default, any byte by hand.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace orx::test
{
	using MidiBytes = std::vector<std::uint8_t>;

	inline void Append(MidiBytes& out, const MidiBytes& more)
	{
		out.insert(out.end(), more.begin(), more.end());
	}

	// Shifts write the most significant byte first whatever the host's byte order: 480 gives 00 00
	// 01 E0.
	inline MidiBytes Big32(const std::uint32_t v)
	{
		return { std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v) };
	}

	inline MidiBytes Big16(const std::uint16_t v)
	{
		return { std::uint8_t(v >> 8), std::uint8_t(v) };
	}

	// A variable-length quantity, most significant group first.
	inline MidiBytes Vlq(std::uint32_t v)
	{
		// The lowest seven bits form the last byte, without the continuation bit; each higher
		// group goes in front with 0x80 set. 200 is 0x48 with 1 left over, so it becomes 81 48.
		// Zero skips the loop and still gives one byte.
		MidiBytes groups{ std::uint8_t(v & 0x7F) };
		while (v >>= 7)
		{
			groups.insert(groups.begin(), std::uint8_t(0x80 | (v & 0x7F)));
		}
		return groups;
	}

	// Six bytes of fields are written whatever the length says. A length above 6 is filled up with
	// zeros; one below 6 changes just the number, which gives a malformed header on purpose.
	inline MidiBytes Header(const std::uint16_t format, const std::uint16_t tracks, const std::uint16_t division, const std::uint32_t length = 6)
	{
		MidiBytes out{ 'M', 'T', 'h', 'd' };
		Append(out, Big32(length));
		Append(out, Big16(format));
		Append(out, Big16(tracks));
		Append(out, Big16(division));
		for (std::uint32_t i = 6; i < length; ++i)
		{
			out.push_back(0);
		}
		return out;
	}

	// The events of one track, each a delta and its bytes.
	class TrackEvents
	{
	public:
		// Adds bytes with no delta in front, so a test can place broken or unusual data between
		// proper events.
		TrackEvents& raw(const MidiBytes& bytes)
		{
			Append(m_bytes, bytes);
			return *this;
		}

		TrackEvents& event(const std::uint32_t delta, const MidiBytes& bytes)
		{
			Append(m_bytes, Vlq(delta));
			return raw(bytes);
		}

		// The channel is or-ed into the status byte, so it must be 0 to 15; a larger one would
		// change the kind of event.
		TrackEvents& noteOn(const std::uint32_t delta, const std::uint8_t channel, const std::uint8_t note, const std::uint8_t velocity)
		{
			return event(delta, { std::uint8_t(0x90 | channel), note, velocity });
		}

		TrackEvents& noteOff(const std::uint32_t delta, const std::uint8_t channel, const std::uint8_t note)
		{
			return event(delta, { std::uint8_t(0x80 | channel), note, 0 });
		}

		TrackEvents& controller(const std::uint32_t delta, const std::uint8_t channel, const std::uint8_t number, const std::uint8_t value)
		{
			return event(delta, { std::uint8_t(0xB0 | channel), number, value });
		}

		TrackEvents& meta(const std::uint32_t delta, const std::uint8_t type, const MidiBytes& data)
		{
			MidiBytes bytes{ 0xFF, type };
			Append(bytes, Vlq(std::uint32_t(data.size())));
			Append(bytes, data);
			return event(delta, bytes);
		}

		// The tempo takes three bytes, so bits above the 24th are dropped. 480000 is 0x075300 and
		// is written as 07 53 00.
		TrackEvents& tempo(const std::uint32_t delta, const std::uint32_t microsecondsPerQuarter)
		{
			return meta(delta, 0x51, { std::uint8_t(microsecondsPerQuarter >> 16), std::uint8_t(microsecondsPerQuarter >> 8), std::uint8_t(microsecondsPerQuarter) });
		}

		// Track does not add this event itself, so a well-formed track needs the call last.
		TrackEvents& end(const std::uint32_t delta = 0)
		{
			return meta(delta, 0x2F, {});
		}

		const MidiBytes& bytes() const { return m_bytes; }

	private:
		MidiBytes m_bytes;
	};

	// "MTrk", the length (the events' own unless given) and the events.
	inline MidiBytes Track(const TrackEvents& events, const std::int64_t length = -1)
	{
		MidiBytes out{ 'M', 'T', 'r', 'k' };
		// A negative length asks for the real one, and the wider signed type leaves every 32-bit
		// value free to be given. A given length is written as it is, even where it disagrees with
		// the events that follow.
		Append(out, Big32(length < 0 ? std::uint32_t(events.bytes().size()) : std::uint32_t(length)));
		Append(out, events.bytes());
		return out;
	}

	inline MidiBytes Concat(std::initializer_list<MidiBytes> parts)
	{
		MidiBytes out;
		for (const MidiBytes& part : parts)
		{
			Append(out, part);
		}
		return out;
	}

	// Binary mode keeps bytes such as 0x0A from being translated. A path that cannot be opened
	// leaves the stream failed, so the result is false.
	inline bool WriteFile(const std::string& path, const MidiBytes& bytes)
	{
		std::ofstream file(path, std::ios::binary);
		file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
		return bool(file);
	}
}
