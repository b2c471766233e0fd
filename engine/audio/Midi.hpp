// CMidi: Standard MIDI Files played on a thread of their own with millisecond timing, to the MIDI
// output opened on first use.
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include "engine/audio/MidiFile.hpp"
#include "engine/core/interfaces/IOrvexMidi.hpp"
#include "engine/platform/midi/MidiOutput.hpp"

namespace orx
{
	class CMidi final : public IOrvexMidi
	{
	public:
		CMidi();

		~CMidi() override;

		bool openPort() override;

		bool load(const FilePath& path) override;

		bool play(bool loop) override;

		void pause() override;

		void stop() override;

		bool isPlaying() override;

		double ticksToMillisec(uint32 ticks) override;

		Optional<double> takeVolumeChange() override;

		void setVolume(double volume) override;

		double getVolume() override;

		void setSpeed(double speed) override;

		double getSpeed() override;

		double lengthMillisec() override;

		double posMillisec() override;

		void setPosMillisec(double ms) override;

		bool isPaused() override;

	private:
		enum PlayMode : int32
		{
			StopAtEnd = 0,
			PlayOnce = 1,
			Loop = 2,
		};

		void unload();

		void allNotesOff();

		void waitUntilParked();

		// Called on the playback thread: parks until play() or unload releases it.
		void park();

		void release();

		// Waits until the microsecond clock reaches due; the milliseconds left when a pause or an
		// unload cut the wait short, else 0.
		double waitUntil(double dueMicroseconds);

		void run();

		std::thread m_thread;
		std::unique_ptr<platform::midi::Output> m_output;
		MidiSong m_song;
		std::atomic<double> m_volume = 1.0;
		std::atomic<double> m_speed = 1.0;
		std::atomic<double> m_position = 0.0;
		double m_length = 0.0;
		uint16 m_division = 0;
		bool m_opened = false;
		bool m_loaded = false;
		std::atomic<bool> m_playing = false;
		std::atomic<bool> m_volumeChanged = false;
		std::atomic<bool> m_paused = false;

		// Shared with the playback thread.
		std::atomic<uint32> m_tempo = DefaultMidiTempo;
		std::atomic<int32> m_mode = StopAtEnd;
		std::atomic<bool> m_parked = false;
		std::mutex m_parkMutex;
		std::condition_variable m_releasedChanged;
		bool m_released = false;	// under m_parkMutex
		std::atomic<uint32> m_wakes = 0;	// times the thread has left a park
	};
}
