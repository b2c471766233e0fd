// Sound: the shared handle of one sound of the sound component, and SoundLoop, a loop setting.
#pragma once
#include <memory>
#include "engine/audio/Wave.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Types.hpp"
#include "engine/core/OrvexHandle.hpp"

namespace orx
{
	class IOrvexSound;

	// A loop flag and region; an end of 0 with the flag set means the end of the sound.
	struct SoundLoop
	{
		int32 loop = 0;
		uint32 beginSample = 0;
		uint32 endSample = 0;
	};

	class Sound
	{
	public:
		struct Handle
		{
			static IOrvexSound* GetOwner();
		};

		// The Null Sound (id 0): one second of 440 Hz.
		Sound();

		// Takes the samples of wave over; an empty Wave gives the Null Sound.
		explicit Sound(Wave wave, const SoundLoop& loop = SoundLoop{});

		// The file loaded as a Wave, then as above.
		explicit Sound(const FilePath& path, const SoundLoop& loop = SoundLoop{});

		virtual ~Sound() = default;

		Sound(const Sound&) = default;
		Sound& operator=(const Sound&) = default;

		uint32 id() const;

		bool play() const;

		void pause() const;

		// Pauses and rewinds to sample 0.
		void stop() const;

		bool isPlaying() const;

		bool isLoop() const;

		uint64 posSample() const;

		double speed() const;

		const Wave& getWave() const;

		uint32 lengthSample() const;

		uint32 loopBeginSample() const;

		uint32 loopEndSample() const;

		double volumeLeft() const;

		double volumeRight() const;

		void setVolume(double volume) const;

		void setVolume(double left, double right) const;

		// One overlapping play of the whole sound; the main voice is untouched.
		bool playMulti(double volume) const;

		bool playMulti(double left, double right) const;

		void setPosSample(uint32 sample) const;

		void setSpeed(double speed) const;

		void setLoop(bool loop, uint32 beginSample = 0, uint32 endSample = 0) const;

	private:
		static SharedHandle<Handle> makeHandle(uint32 id);

		SharedHandle<Handle> m_handle;
	};
}
