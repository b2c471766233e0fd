// Midi: Standard MIDI Files played through the General MIDI synthesiser into the sound output.
#pragma once
#include "engine/base/String.hpp"
#include "engine/base/Types.hpp"

namespace orx::Midi
{
	// Stops the song that plays and loads another; false when the file cannot be read or played
	// (the log says why).
	bool Load(const FilePath& path);

	// Starts the loaded song from the beginning, or resumes a paused one; false while it plays.
	bool Play(bool loop = false);

	void Pause();

	// Pauses and moves back to the beginning.
	void Stop();

	// True from Play until the next Load, also while paused and after a song played once has ended.
	bool IsPlaying();

	bool IsPaused();

	// 0 .. 1.
	void SetVolume(double volume);

	double GetVolume();

	// 0.1 .. 10 times the song's tempo.
	void SetSpeed(double speed);

	double GetSpeed();

	double LengthMillisec();

	double PosMillisec();

	// Taken when the song next resumes from a pause.
	void SetPosMillisec(double ms);
}
