// Midi: each a forward to the MIDI component.
#include "engine/api/Midi.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::Midi
{
	bool Load(const FilePath& path)
	{
		IOrvexMidi* midi = OrvexEngine::GetMidi();
		// A missing component gives the same false as a file that cannot be loaded.
		return midi && midi->load(path);
	}

	bool Play(const bool loop)
	{
		IOrvexMidi* midi = OrvexEngine::GetMidi();
		// Short-circuits on a null component, so false can also mean that there is nothing to play
		// through.
		return midi && midi->play(loop);
	}

	void Pause()
	{
		if (IOrvexMidi* midi = OrvexEngine::GetMidi())
		{
			midi->pause();
		}
	}

	void Stop()
	{
		if (IOrvexMidi* midi = OrvexEngine::GetMidi())
		{
			midi->stop();
		}
	}

	bool IsPlaying()
	{
		IOrvexMidi* midi = OrvexEngine::GetMidi();
		return midi && midi->isPlaying();
	}

	bool IsPaused()
	{
		IOrvexMidi* midi = OrvexEngine::GetMidi();
		return midi && midi->isPaused();
	}

	void SetVolume(const double volume)
	{
		if (IOrvexMidi* midi = OrvexEngine::GetMidi())
		{
			midi->setVolume(volume);
		}
	}

	double GetVolume()
	{
		IOrvexMidi* midi = OrvexEngine::GetMidi();
		// 0.0 without the component, the same value as a muted song.
		return midi ? midi->getVolume() : 0.0;
	}

	void SetSpeed(const double speed)
	{
		if (IOrvexMidi* midi = OrvexEngine::GetMidi())
		{
			midi->setSpeed(speed);
		}
	}

	double GetSpeed()
	{
		IOrvexMidi* midi = OrvexEngine::GetMidi();
		// 0.0 without the component, which lies outside the 0.1 .. 10 that SetSpeed takes.
		return midi ? midi->getSpeed() : 0.0;
	}

	double LengthMillisec()
	{
		IOrvexMidi* midi = OrvexEngine::GetMidi();
		// Length and position are both 0.0 without the component, so code that divides one by the
		// other must check the length first.
		return midi ? midi->lengthMillisec() : 0.0;
	}

	double PosMillisec()
	{
		IOrvexMidi* midi = OrvexEngine::GetMidi();
		return midi ? midi->posMillisec() : 0.0;
	}

	void SetPosMillisec(const double ms)
	{
		if (IOrvexMidi* midi = OrvexEngine::GetMidi())
		{
			midi->setPosMillisec(ms);
		}
	}
}
