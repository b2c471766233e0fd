// CMidi: the whole file is parsed before playback; the playback thread walks the event list with
// precise waits, replays it silently to seek, and parks itself while paused.
#include "engine/audio/Midi.hpp"
#include <algorithm>
#include <cstring>
#include <system_error>
#include "engine/api/Log.hpp"
#include "engine/base/Time.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/time/Clock.hpp"

namespace orx
{
	namespace
	{
		using platform::midi::OpenResult;

		constexpr int Channels = 16;
		constexpr int Notes = 128;

		// A looping pass shorter than this would go round without ever waiting: it plays once.
		constexpr double ShortestLoopMillisec = 1.0;

		// Falling further behind than this (a stalled machine) drops the lost time instead of
		// sending the late events in a burst.
		constexpr double LatestCatchUpMillisec = 50.0;

		const char16_t* OpenFailureMessage(const OpenResult result)
		{
			switch (result)
			{
			case OpenResult::BadDeviceId:
				return u"midiOutOpen Failed: 指定されたデバイス識別子は範囲外です。";
			case OpenResult::Allocated:
				return u"midiOutOpen Failed: Midi デバイスは他のアプリケーションに使用されています。";
			case OpenResult::NoMemory:
				return u"midiOutOpen Failed: システムはメモリを割り当てられないか、またはロックできません。";
			case OpenResult::InvalidParameter:
				return u"midiOutOpen Failed: 指定されたポインタまたは構造体は無効です。";
			case OpenResult::NoDevice:
				return u"midiOutOpen Failed: Midi ポートが見つかりませんでした。";
			default:
				return nullptr;
			}
		}

		bool ReadWholeFile(const FilePath& path, std::vector<uint8>& bytes)
		{
			platform::file::File file;
			if (!file.open(platform::text::ToUTF8(path), platform::file::OpenMode::Read))
			{
				return false;
			}
			const int64 size = file.size();
			if (size < 0)
			{
				return false;
			}
			bytes.resize(static_cast<std::size_t>(size));
			const int64 read = file.read(bytes.data(), size);
			if (read < 0)
			{
				return false;
			}
			bytes.resize(static_cast<std::size_t>(read));
			return true;
		}

		double NowMicroseconds()
		{
			return double(platform::time::Microseconds());
		}

		constexpr uint32 ShortMessage(const uint32 status, const uint32 data1, const uint32 data2)
		{
			return status | (data1 << 8) | (data2 << 16);
		}
	}

	CMidi::CMidi() = default;

	CMidi::~CMidi()
	{
		unload();
		m_output.reset();
	}

	bool CMidi::openPort()
	{
		if (m_opened)
		{
			return true;
		}
		OpenResult result = OpenResult::Other;
		m_output = platform::midi::Open(result);
		if (!m_output || result != OpenResult::Opened)
		{
			m_output.reset();
			if (const char16_t* message = OpenFailureMessage(result))
			{
				Log(1, message);
			}
			return false;
		}
		m_opened = true;
		return true;
	}

	bool CMidi::load(const FilePath& path)
	{
		unload();
		if (!m_opened && !openPort())
		{
			return false;
		}
		std::vector<uint8> bytes;
		if (!ReadWholeFile(path, bytes))
		{
			Log(1, u"Midi ファイルのオープンに失敗しました。");
			return false;
		}
		if (!ParseMidi(bytes.data(), bytes.size(), m_song))
		{
			return false;
		}
		m_division = m_song.division;
		m_length = MidiSongLength(m_song);
		m_loaded = true;
		m_tempo = DefaultMidiTempo;
		m_volume = 1.0;
		m_speed = 1.0;
		m_volumeChanged = true;
		m_position = 0.0;
		return true;
	}

	bool CMidi::play(const bool loop)
	{
		const int32 mode = loop ? Loop : PlayOnce;
		if (m_playing)
		{
			if (!m_paused)
			{
				return false;
			}
			const uint32 wakes = m_wakes;
			m_paused = false;
			m_mode = mode;
			release();
			// Waits for this release to be taken: the thread may park again soon after.
			while (m_thread.joinable() && m_wakes == wakes)
			{
				platform::time::SleepMilliseconds(1);
			}
			return true;
		}
		if (!m_loaded || m_song.events.empty())
		{
			return false;
		}
		m_mode = mode;
		m_parked = false;
		{
			const std::lock_guard lock(m_parkMutex);
			m_released = false;
		}
		m_playing = true;
		try
		{
			m_thread = std::thread(&CMidi::run, this);
		}
		catch (const std::system_error&)
		{
			m_playing = false;
		}
		return m_playing;
	}

	void CMidi::pause()
	{
		if (!m_playing)
		{
			return;
		}
		m_paused = true;
		waitUntilParked();
	}

	void CMidi::stop()
	{
		if (!m_playing)
		{
			return;
		}
		m_paused = true;
		waitUntilParked();
		// Only once the thread is parked: until then its own advance of the position may land last.
		m_position = 0.0;
	}

	bool CMidi::isPlaying()
	{
		return m_playing;
	}

	double CMidi::ticksToMillisec(const uint32 ticks)
	{
		return MidiTicksToMillisec(ticks, m_tempo, m_division, m_speed);
	}

	Optional<double> CMidi::takeVolumeChange()
	{
		if (m_volumeChanged.exchange(false))
		{
			return m_volume.load();
		}
		return none;
	}

	void CMidi::setVolume(const double volume)
	{
		// Also takes NaN as silence.
		const double clamped = volume > 0.0 ? std::min(volume, 1.0) : 0.0;
		if (clamped != m_volume)
		{
			m_volume = clamped;
			m_volumeChanged = true;
		}
	}

	double CMidi::getVolume()
	{
		return m_volume;
	}

	void CMidi::setSpeed(const double speed)
	{
		m_speed = speed > 0.1 ? std::min(speed, 10.0) : 0.1;
	}

	double CMidi::getSpeed()
	{
		return m_speed;
	}

	double CMidi::lengthMillisec()
	{
		return m_length;
	}

	double CMidi::posMillisec()
	{
		return m_position;
	}

	void CMidi::setPosMillisec(const double ms)
	{
		m_position = ms;
	}

	bool CMidi::isPaused()
	{
		return m_paused;
	}

	void CMidi::unload()
	{
		if (m_playing)
		{
			// Released even when not paused: the thread may be about to park at the song's end.
			m_playing = false;
			release();
			m_thread.join();
			m_paused = false;
			allNotesOff();
		}
		m_song = MidiSong{};
		m_loaded = false;
	}

	void CMidi::allNotesOff()
	{
		if (!m_output)
		{
			return;
		}
		for (uint32 channel = 0; channel < Channels; ++channel)
		{
			for (uint32 note = 0; note < Notes; ++note)
			{
				m_output->shortMessage(ShortMessage(0x80 + channel, note, 0));
			}
		}
	}

	void CMidi::waitUntilParked()
	{
		while (m_thread.joinable() && !m_parked)
		{
			platform::time::SleepMilliseconds(1);
		}
	}

	void CMidi::park()
	{
		std::unique_lock lock(m_parkMutex);
		m_parked = true;
		// A release given before the wait begins is kept in the flag.
		m_releasedChanged.wait(lock, [this] { return m_released; });
		m_released = false;
		m_parked = false;
		++m_wakes;
	}

	void CMidi::release()
	{
		{
			const std::lock_guard lock(m_parkMutex);
			m_released = true;
		}
		m_releasedChanged.notify_one();
	}

	double CMidi::waitUntil(const double dueMicroseconds)
	{
		for (;;)
		{
			const double left = dueMicroseconds - NowMicroseconds();
			if (left <= 0.0)
			{
				return 0.0;
			}
			if (m_paused || !m_playing)
			{
				return left / 1000.0;
			}
			// Long waits in short sleeps, so that a pause is not held up; the last stretch precisely.
			if (left > 30000.0)
			{
				platform::time::SleepMilliseconds(10);
			}
			else
			{
				PreciseSleep(left / 1000.0);
				return 0.0;
			}
		}
	}

	void CMidi::run()
	{
		const std::vector<MidiEvent>& events = m_song.events;
		uint8 channelVolume[Channels];
		std::fill(std::begin(channelVolume), std::end(channelVolume), uint8(100));
		double volumeFactor = 1.0;
		uint8 heldNotes[Channels][Notes] = {};
		bool seeking = false;
		double seekElapsed = 0.0;
		std::size_t cur = 0;
		bool started = false;
		double passMillisec = 0.0;
		double due = NowMicroseconds();

		const auto send = [this](const uint32 message) { m_output->shortMessage(message); };

		// Sounds the notes the silent replay found held at the position, then plays on in time.
		const auto finishSeek = [&]() {
			for (uint32 channel = 0; channel < Channels; ++channel)
			{
				for (uint32 note = 0; note < Notes; ++note)
				{
					if (heldNotes[channel][note])
					{
						send(ShortMessage(0x90 + channel, note, heldNotes[channel][note]));
					}
				}
			}
			seeking = false;
			due = NowMicroseconds();
		};

		// Back to the first event after a park: replay silently up to the stored position.
		const auto rewindToSeek = [&]() {
			seeking = true;
			seekElapsed = 0.0;
			std::memset(heldNotes, 0, sizeof(heldNotes));
			cur = 0;
			m_tempo = DefaultMidiTempo;
			passMillisec = 0.0;
		};

		while (m_playing)
		{
			if (!started || cur >= events.size())
			{
				const bool ranOut = started;
				started = true;
				if (ranOut && m_mode == Loop && passMillisec < ShortestLoopMillisec)
				{
					m_mode = StopAtEnd;
				}
				if (m_mode == StopAtEnd)
				{
					// The song has ended: it waits paused at its end.
					allNotesOff();
					m_parked = true;
					m_paused = true;
					park();
					if (!m_playing)
					{
						break;
					}
					rewindToSeek();
				}
				else
				{
					cur = 0;
					m_tempo = DefaultMidiTempo;
					passMillisec = 0.0;
					setPosMillisec(0.0);
				}
				int32 once = PlayOnce;
				m_mode.compare_exchange_strong(once, StopAtEnd);
			}

			if (m_paused)
			{
				allNotesOff();
				park();
				if (!m_playing)
				{
					break;
				}
				rewindToSeek();
				// Resumed to play once: this pass is that one, so the song ends with it.
				int32 once = PlayOnce;
				m_mode.compare_exchange_strong(once, StopAtEnd);
			}

			const MidiEvent& event = events[cur];
			if (event.delta > 0)
			{
				const double ms = ticksToMillisec(event.delta);
				passMillisec += ms;
				double wait = ms;
				if (seeking)
				{
					const double position = m_position;
					if (seekElapsed + ms <= position)
					{
						seekElapsed += ms;
						wait = 0.0;
					}
					else
					{
						// The position falls inside this gap: sound from there, wait out the rest.
						wait = std::min(ms, seekElapsed + ms - position);
						seekElapsed += ms;
						finishSeek();
					}
				}
				if (wait > 0.0)
				{
					const double before = m_position;
					double advanced = before + wait;
					m_position = advanced;
					due += wait * 1000.0;
					const double now = NowMicroseconds();
					if (now - due > LatestCatchUpMillisec * 1000.0)
					{
						due = now;
					}
					const double left = waitUntil(due);
					if (left > 0.0)
					{
						// Cut short by a pause or an unload: the position is where the wait stopped,
						// unless the caller has set one meanwhile.
						m_position.compare_exchange_strong(advanced, before + (wait - left));
						continue;
					}
				}
			}

			if (const Optional<double> volume = takeVolumeChange())
			{
				volumeFactor = *volume;
				for (uint32 channel = 0; channel < Channels; ++channel)
				{
					send(ShortMessage(0xB0 + channel, 7, static_cast<uint32>(channelVolume[channel] * volumeFactor) & 0xFF));
				}
			}

			const uint8 status = event.status;
			if (status == 0xFF)
			{
				if (event.metaType == 0x51)
				{
					m_tempo = MidiTempoOf(m_song, event);
				}
			}
			else if (status == 0xF0)
			{
				// Sent while seeking too: it sets the synthesiser up.
				m_output->longMessage(m_song.dataOf(event), event.length);
			}
			else if (status == 0xF7 || status < 0x80)
			{
				// Escaped bytes are not sent; status 0 ends a merged list.
			}
			else
			{
				const uint32 channel = status & 0x0F;
				uint32 data2 = event.data2;
				if ((status & 0xF0) == 0xB0 && event.data1 == 7)
				{
					channelVolume[channel] = event.data2;
					data2 = static_cast<uint32>(event.data2 * volumeFactor) & 0xFF;
				}
				if (seeking && (status & 0xF0) == 0x80)
				{
					heldNotes[channel][event.data1] = 0;
				}
				else if (seeking && (status & 0xF0) == 0x90)
				{
					heldNotes[channel][event.data1] = event.data2;
				}
				else
				{
					send(ShortMessage(status, event.data1, data2));
				}
			}

			if (seeking && seekElapsed >= m_position)
			{
				finishSeek();
			}
			++cur;
		}
	}

	template <>
	IOrvexMidi* createComponent<IOrvexMidi>()
	{
		return new CMidi();
	}
}
