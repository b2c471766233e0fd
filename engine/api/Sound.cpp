// Sound: the public handle over the sound component.
#include "engine/api/Sound.hpp"
#include "engine/core/interfaces/IOrvexSound.hpp"

namespace orx
{
	namespace
	{
		const Wave& EmptyWave()
		{
			// Static, so the reference getWave hands out without the component stays valid.
			static const Wave empty;
			return empty;
		}

		uint32 CreateSound(Wave& wave)
		{
			IOrvexSound* sound = Sound::Handle::GetOwner();
			// Without the component the sound gets id 0, which setLoop treats specially.
			return sound ? sound->create(wave) : 0;
		}
	}

	IOrvexSound* Sound::Handle::GetOwner()
	{
		return OrvexEngine::GetSound();
	}

	SharedHandle<Sound::Handle> Sound::makeHandle(const uint32 id)
	{
		return MakeCreatedHandle<Handle>(id);
	}

	Sound::Sound()
		: m_handle(MakeHandle<Handle>())
	{
	}

	Sound::Sound(Wave wave, const SoundLoop& loop)
		: m_handle(makeHandle(CreateSound(wave)))
	{
		// Runs after the handle is made, because setLoop works through id(). With loop.loop false
		// the sound stays as it was created, and the begin and end samples are ignored.
		if (loop.loop)
		{
			setLoop(true, loop.beginSample, loop.endSample);
		}
	}

	// Reads the file into a Wave and delegates, so both ways of construction share the loop
	// handling.
	Sound::Sound(const FilePath& path, const SoundLoop& loop)
		: Sound(Wave(path), loop)
	{
	}

	uint32 Sound::id() const
	{
		return m_handle->id();
	}

	bool Sound::play() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		return sound && sound->play(id());
	}

	void Sound::pause() const
	{
		if (IOrvexSound* sound = Handle::GetOwner())
		{
			sound->pause(id());
		}
	}

	void Sound::stop() const
	{
		if (IOrvexSound* sound = Handle::GetOwner())
		{
			// Pause comes first, then the rewind to sample 0, so that the next play starts from
			// the beginning; pause() alone leaves out the rewind.
			sound->pause(id());
			sound->setPosSample(id(), 0);
		}
	}

	bool Sound::isPlaying() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		return sound && sound->isPlaying(id());
	}

	bool Sound::isLoop() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		return sound && sound->isLoop(id());
	}

	uint64 Sound::posSample() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		return sound ? sound->posSample(id()) : 0;
	}

	double Sound::speed() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		// 1.0 without the component, the normal speed.
		return sound ? sound->getSpeed(id()) : 1.0;
	}

	const Wave& Sound::getWave() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		return sound ? sound->getWave(id()) : EmptyWave();
	}

	uint32 Sound::lengthSample() const
	{
		// Taken from the stored wave; without the component it is the length of the empty one.
		return getWave().lengthSample();
	}

	uint32 Sound::loopBeginSample() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		// The component keeps the loop as a pair: first is the begin sample, second the end.
		return sound ? sound->getLoop(id()).first : 0;
	}

	uint32 Sound::loopEndSample() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		return sound ? sound->getLoop(id()).second : 0;
	}

	double Sound::volumeLeft() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		// Without the component both channels read as full volume, 1.0.
		return sound ? sound->getVolume(id()).first : 1.0;
	}

	double Sound::volumeRight() const
	{
		IOrvexSound* sound = Handle::GetOwner();
		return sound ? sound->getVolume(id()).second : 1.0;
	}

	void Sound::setVolume(const double volume) const
	{
		// One value for both channels, through the overload below.
		setVolume(volume, volume);
	}

	void Sound::setVolume(const double left, const double right) const
	{
		if (IOrvexSound* sound = Handle::GetOwner())
		{
			sound->setVolume(id(), { left, right });
		}
	}

	bool Sound::playMulti(const double volume) const
	{
		return playMulti(volume, volume);
	}

	bool Sound::playMulti(const double left, const double right) const
	{
		IOrvexSound* sound = Handle::GetOwner();
		// False without the component, or when the component declines to play.
		return sound && sound->playMulti(id(), { left, right });
	}

	void Sound::setPosSample(const uint32 sample) const
	{
		if (IOrvexSound* sound = Handle::GetOwner())
		{
			sound->setPosSample(id(), sample);
		}
	}

	void Sound::setSpeed(const double speed) const
	{
		if (IOrvexSound* sound = Handle::GetOwner())
		{
			sound->setSpeed(id(), speed);
		}
	}

	void Sound::setLoop(const bool loop, const uint32 beginSample, const uint32 endSample) const
	{
		IOrvexSound* sound = Handle::GetOwner();
		if (!sound)
		{
			return;
		}
		if (!loop)
		{
			// Switching the loop off also clears the range to 0, 0, so a later setLoop(true, ...)
			// has to give it again.
			sound->setLoop(id(), false, 0, 0);
			return;
		}
		const uint32 length = lengthSample();
		// For id 0 the given range is dropped and the whole wave loops.
		if (id() == 0)
		{
			sound->setLoop(id(), true, 0, length);
			return;
		}
		// An end of 0 means the end of the wave: with 44100 samples, begin 1000 and end 0 loop
		// from 1000 to 44100, while end 20000 is used as given.
		sound->setLoop(id(), true, beginSample, endSample == 0 ? length : endSample);
	}
}
