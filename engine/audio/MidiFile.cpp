// Standard MIDI File parsing: big-endian chunks, variable-length quantities, running status,
// System Exclusive and meta events; every read is checked against the end of its chunk.
#include "engine/audio/MidiFile.hpp"
#include <queue>
#include "engine/api/Log.hpp"

namespace orx
{
	namespace
	{
		constexpr uint8 MetaEndOfTrack = 0x2F;
		constexpr uint8 MetaTempo = 0x51;

		// The data length a meta type must have; -1: any length.
		int32 ExpectedMetaLength(const uint8 type)
		{
			switch (type)
			{
			case 0x00:
			case 0x59:
				return 2;
			case 0x20:
			case 0x21:
				return 1;
			case 0x2F:
				return 0;
			case 0x51:
				return 3;
			case 0x54:
				return 5;
			case 0x58:
				return 4;
			default:
				// Text events, sequencer-specific data and types the format may add later.
				return -1;
			}
		}

		class ByteCursor
		{
		public:
			ByteCursor(const uint8* bytes, const std::size_t begin, const std::size_t end)
				: m_bytes(bytes), m_pos(begin), m_end(end)
			{
			}

			bool byte(uint8& value)
			{
				if (m_pos >= m_end)
				{
					return false;
				}
				value = m_bytes[m_pos++];
				return true;
			}

			void unread()
			{
				--m_pos;
			}

			bool big16(uint16& value)
			{
				uint8 a, b;
				if (!byte(a) || !byte(b))
				{
					return false;
				}
				value = static_cast<uint16>((a << 8) | b);
				return true;
			}

			bool big32(uint32& value)
			{
				uint16 a, b;
				if (!big16(a) || !big16(b))
				{
					return false;
				}
				value = (uint32(a) << 16) | b;
				return true;
			}

			// At most 4 bytes of 7 bits each, most significant first.
			bool variable(uint32& value)
			{
				value = 0;
				for (int i = 0; i < 4; ++i)
				{
					uint8 b;
					if (!byte(b))
					{
						return false;
					}
					value = (value << 7) | (b & 0x7F);
					if (!(b & 0x80))
					{
						return true;
					}
				}
				return false;
			}

			bool tag(const char (&name)[5])
			{
				for (int i = 0; i < 4; ++i)
				{
					uint8 b;
					if (!byte(b) || b != uint8(name[i]))
					{
						return false;
					}
				}
				return true;
			}

			bool skip(const std::size_t count)
			{
				if (count > m_end - m_pos)
				{
					return false;
				}
				m_pos += count;
				return true;
			}

			std::size_t pos() const { return m_pos; }

			std::size_t left() const { return m_end - m_pos; }

		private:
			const uint8* m_bytes;
			std::size_t m_pos;
			std::size_t m_end;
		};

		struct Track
		{
			std::vector<MidiEvent> events;	// ends with its End-of-Track event
		};

		// Copies count bytes (with an optional first byte) into the song's data block.
		uint32 StoreData(MidiSong& song, const int first, const uint8* bytes, const std::size_t count)
		{
			const uint32 offset = static_cast<uint32>(song.data.size());
			if (first >= 0)
			{
				song.data.push_back(static_cast<uint8>(first));
			}
			song.data.insert(song.data.end(), bytes, bytes + count);
			return offset;
		}

		bool ReadTrack(const uint8* bytes, ByteCursor& file, MidiSong& song, Track& track)
		{
			uint32 chunkLength = 0;
			if (!file.tag("MTrk") || !file.big32(chunkLength))
			{
				return false;
			}
			const std::size_t begin = file.pos();
			// A chunk longer than the file is read as far as the file goes.
			const std::size_t end = begin + std::min<std::size_t>(chunkLength, file.left());
			file.skip(end - begin);
			ByteCursor in(bytes, begin, end);

			uint8 runningStatus = 0;
			for (;;)
			{
				MidiEvent event;
				uint8 status;
				if (!in.variable(event.delta) || !in.byte(status))
				{
					return false;
				}
				if (status < 0x80)
				{
					if (runningStatus == 0)
					{
						Log(2, u"Midi ファイルのステータスバイトが不正です。");
						return false;
					}
					status = runningStatus;
					in.unread();
				}
				event.status = status;

				if (status < 0xF0)
				{
					const bool oneByte = status >= 0xC0 && status <= 0xDF;
					if (!in.byte(event.data1) || (!oneByte && !in.byte(event.data2)))
					{
						return false;
					}
					if (event.data1 >= 0x80 || event.data2 >= 0x80)
					{
						Log(2, u"Midi ファイルのデータバイトが不正です。");
						return false;
					}
				}
				else if (status == 0xF0 || status == 0xF7)
				{
					// SysEx keeps its 0xF0 first; an escape is read as the format gives it, with its bytes.
					uint32 count = 0;
					if (!in.variable(count) || count > in.left())
					{
						return false;
					}
					const uint8* message = bytes + in.pos();
					event.dataOffset = StoreData(song, status == 0xF0 ? 0xF0 : -1, message, count);
					event.length = count + (status == 0xF0 ? 1 : 0);
					in.skip(count);
				}
				else if (status == 0xFF)
				{
					uint32 count = 0;
					if (!in.byte(event.metaType) || !in.variable(count) || count > in.left())
					{
						return false;
					}
					const int32 expected = ExpectedMetaLength(event.metaType);
					if (expected >= 0 && uint32(expected) != count)
					{
						Log(2, u"Midi ファイルの固定長メタイベントのデータ長が不正です。");
						return false;
					}
					event.dataOffset = StoreData(song, -1, bytes + in.pos(), count);
					event.length = count;
					in.skip(count);
				}
				// 0xF1..0xFE other than 0xF7: a status without data.

				runningStatus = status;
				track.events.push_back(event);
				if (status == 0xFF && event.metaType == MetaEndOfTrack)
				{
					return true;
				}
			}
		}

		// Skips chunks of other kinds up to the next track; false when the file ends first.
		bool SeekTrack(ByteCursor& file)
		{
			for (;;)
			{
				ByteCursor probe = file;
				uint32 length = 0;
				if (probe.tag("MTrk"))
				{
					return true;
				}
				probe = file;
				if (!probe.skip(4) || !probe.big32(length) || !probe.skip(length))
				{
					return false;
				}
				file = probe;
			}
		}

		// The tracks in one list by absolute time, the lower track first at the same time; the
		// End-of-Track events are left out and one zeroed event ends the list.
		std::vector<MidiEvent> Merge(const std::vector<Track>& tracks)
		{
			struct Cursor
			{
				uint64 time;	// absolute ticks of the current event
				std::size_t track;
				std::size_t index;

				bool operator>(const Cursor& other) const
				{
					return time != other.time ? time > other.time : track > other.track;
				}
			};

			std::size_t total = 1;
			std::priority_queue<Cursor, std::vector<Cursor>, std::greater<Cursor>> queue;
			for (std::size_t t = 0; t < tracks.size(); ++t)
			{
				total += tracks[t].events.size() - 1;
				if (tracks[t].events.size() > 1)
				{
					queue.push(Cursor{ tracks[t].events[0].delta, t, 0 });
				}
			}

			std::vector<MidiEvent> merged;
			merged.reserve(total);
			uint64 lastTime = 0;
			while (!queue.empty())
			{
				Cursor cursor = queue.top();
				queue.pop();
				const std::vector<MidiEvent>& events = tracks[cursor.track].events;
				MidiEvent event = events[cursor.index];
				// No larger than the event's own delta in its track.
				event.delta = static_cast<uint32>(cursor.time - lastTime);
				lastTime = cursor.time;
				merged.push_back(event);
				if (++cursor.index + 1 < events.size())
				{
					cursor.time += events[cursor.index].delta;
					queue.push(cursor);
				}
			}
			merged.push_back(MidiEvent{});
			return merged;
		}
	}

	bool ParseMidi(const uint8* bytes, const std::size_t size, MidiSong& song)
	{
		song = MidiSong{};
		ByteCursor file(bytes, 0, size);
		uint32 headerLength = 0;
		if (!file.tag("MThd") || !file.big32(headerLength) || headerLength != 6
			|| !file.big16(song.format) || !file.big16(song.trackCount) || !file.big16(song.division))
		{
			return false;
		}
		// Tempo-based timing only: ticks per quarter note, at least one.
		if (song.division == 0)
		{
			Log(1, u"Midi ファイルの分解能が 0 です。");
			return false;
		}
		if (song.division & 0x8000)
		{
			Log(1, u"SMPTE 形式の時間単位の Midi ファイルには対応していません。");
			return false;
		}
		if (song.trackCount == 0)
		{
			Log(1, u"Midi ファイルにトラックがありません。");
			return false;
		}

		std::vector<Track> tracks(song.trackCount);
		for (Track& track : tracks)
		{
			if (!SeekTrack(file) || !ReadTrack(bytes, file, song, track))
			{
				Log(1, u"Midi ファイルに不正なトラックが存在します。");
				song = MidiSong{};
				return false;
			}
		}

		if (song.format == 0)
		{
			song.events = std::move(tracks[0].events);
		}
		else
		{
			song.events = Merge(tracks);
		}
		return true;
	}

	double MidiTicksToMillisec(const uint32 ticks, const uint32 tempo, const uint16 division, const double speed)
	{
		if (division == 0 || !(speed > 0.0))
		{
			return 0.0;
		}
		return double(tempo) / 1000.0 * double(ticks) / double(division) * (1.0 / speed);
	}

	uint32 MidiTempoOf(const MidiSong& song, const MidiEvent& event)
	{
		const uint8* p = song.dataOf(event);
		return (uint32(p[0]) << 16) | (uint32(p[1]) << 8) | p[2];
	}

	double MidiSongLength(const MidiSong& song)
	{
		uint32 tempo = DefaultMidiTempo;
		double length = 0;
		for (const MidiEvent& event : song.events)
		{
			length += MidiTicksToMillisec(event.delta, tempo, song.division, 1.0);
			if (event.status == 0xFF && event.metaType == MetaTempo)
			{
				tempo = MidiTempoOf(song, event);
			}
		}
		return length;
	}
}
