// IOrvexMidi: the component interface for MIDI playback.
#pragma once
#include "engine/base/Optional.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexMidi
	{
	public:
		virtual ~IOrvexMidi() = default;

		// Opens the MIDI output; done by the first load too.
		virtual bool openPort() = 0;

		// Stops and drops the current song, then parses a Standard MIDI File.
		virtual bool load(const FilePath& path) = 0;

		// Starts the loaded song, or resumes a paused one; false while it already plays.
		virtual bool play(bool loop) = 0;

		// Returns once the playback thread has silenced its notes and parked.
		virtual void pause() = 0;

		// A pause that also moves the position back to the start.
		virtual void stop() = 0;

		virtual bool isPlaying() = 0;

		// With the tempo in force and the speed.
		virtual double ticksToMillisec(uint32 ticks) = 0;

		// The volume once after each change, for the playback thread.
		virtual Optional<double> takeVolumeChange() = 0;

		// 0 .. 1, applied as each channel's volume controller.
		virtual void setVolume(double volume) = 0;

		virtual double getVolume() = 0;

		// 0.1 .. 10.
		virtual void setSpeed(double speed) = 0;

		virtual double getSpeed() = 0;

		virtual double lengthMillisec() = 0;

		virtual double posMillisec() = 0;

		// Taken by the playback thread when it is next released from a pause.
		virtual void setPosMillisec(double ms) = 0;

		virtual bool isPaused() = 0;
	};

	template <>
	IOrvexMidi* createComponent<IOrvexMidi>();
}
