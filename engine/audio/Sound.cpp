// CSoundXAudio2: sound playback through the voice mixer.
#include "engine/audio/Sound.hpp"
#include <algorithm>
#include "engine/api/Log.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx
{
	namespace
	{
		using platform::audio::Buffer;
		using platform::audio::LoopInfinite;
		using platform::audio::Mixer;
		using platform::audio::Voice;

		// Queues Wave samples on mixer voices and keeps the playback state needed to answer for
		// each id. create() moves a Wave into an XAudio2Sound, whose main voice play(), pause()
		// and setPosSample() then drive, while playMulti() gives each overlapping shot its own
		// voice over the same samples. The reported position is derived: the voice's played count,
		// shifted by positionBase and positionOffset, is wrapped by posSample(). create() needs
		// the mixer that init() opens, and main.voice is null unless created is true, so methods
		// test that flag before using the voice.
		constexpr double MinSpeed = 1.0 / 1024.0;

		constexpr const char16_t* InitFailed
			= u"XAudio2 の初期化に失敗しました。最新の DirectX ランタイムをインストールすることで解決する場合があります。";

		// A function-local static, so the reference getWave() returns when it finds no sound stays
		// valid after the call.
		const Wave& EmptyWave()
		{
			static const Wave empty;
			return empty;
		}

		// The ceiling on the speed is given to the mixer here, at creation; attach() stores the
		// same number as maxSpeed so that setSpeed() stays within it.
		std::unique_ptr<Voice> CreateSourceVoice(Mixer& mixer, const Wave& wave, const double maximumSpeed)
		{
			std::unique_ptr<Voice> voice = mixer.createVoice(wave.samplingRate(), static_cast<float>(maximumSpeed));
			if (!voice)
			{
				Log(1, u"Sound: CreateSourceVoice failed");
			}
			return voice;
		}

		Buffer WholeWave(const Wave& wave)
		{
			Buffer buffer;
			// The buffer points into the Wave and copies nothing, so the samples must stay in
			// place while it is queued. A WaveSample is two int16, which makes the array readable
			// as interleaved left and right.
			buffer.frames = reinterpret_cast<const int16*>(wave.data());
			buffer.frameCount = wave.lengthSample();
			buffer.endOfStream = true;
			return buffer;
		}
	}

	void SoundVoice::attach(std::unique_ptr<Voice> source, const double maximumSpeed)
	{
		voice = std::move(source);
		maxSpeed = maximumSpeed;
	}

	// True for a paused voice as well: it means that the sound has not played out, not that it can
	// be heard.
	bool SoundVoice::hasBuffer() const
	{
		return voice && voice->state().buffersQueued > 0;
	}

	uint64 SoundVoice::rawPosition() const
	{
		const uint64 played = voice ? voice->state().samplesPlayed : 0;
		return positionBase + played - positionOffset;
	}

	void SoundVoice::resetPosition()
	{
		// The mixer's count restarts only when an end-of-stream buffer ends; after a flush it goes on,
		// so the offset takes it up.
		positionBase = 0;
		positionOffset = voice ? voice->state().samplesPlayed : 0;
	}

	uint64 SoundVoice::currentPosition()
	{
		// The queue and the count come from one reading: read apart, a buffer ending in between
		// would pair the restarted count with the old offset.
		const platform::audio::VoiceState state = voice ? voice->state() : platform::audio::VoiceState{};
		if (state.buffersQueued == 0)
		{
			positionBase = 0;
			positionOffset = state.samplesPlayed;
		}
		return positionBase + state.samplesPlayed - positionOffset;
	}

	void SoundVoice::applyVolume(const double left, const double right)
	{
		if (!voice)
		{
			return;
		}
		// Voice and channel volumes multiply, so each call sets both.
		if (left == right)
		{
			// The branch not taken last time may have left its values behind. After (0.5, 0.5) the
			// voice volume is 0.5; if (0.2, 0.8) then set only the channels, they would come out
			// as 0.1 and 0.4.
			voice->setVolume(static_cast<float>(left));
			voice->setChannelVolumes(1.0f, 1.0f);
		}
		else
		{
			voice->setVolume(1.0f);
			voice->setChannelVolumes(static_cast<float>(left), static_cast<float>(right));
		}
	}

	XAudio2Sound::XAudio2Sound(Wave& source, const double maximumSpeed, Mixer& mixer)
		: wave(std::move(source))
	{
		// The samples now belong to this sound; clearing leaves the caller an empty Wave at the
		// default rate. This happens even when no voice can be created afterwards.
		source.clear();
		if (!wave)
		{
			return;
		}
		const double clamped = std::clamp(maximumSpeed, MinSpeed, 1024.0);
		if (std::unique_ptr<Voice> voice = CreateSourceVoice(mixer, wave, clamped))
		{
			main.attach(std::move(voice), clamped);
			created = true;
		}
	}

	void XAudio2Sound::pruneMultiVoices()
	{
		oneShots.erase(std::remove_if(oneShots.begin(), oneShots.end(), [](const SoundVoice& v) { return !v.hasBuffer(); }),
			oneShots.end());
	}

	uint32 XAudio2Sound::loopRegionEnd() const
	{
		return loopEnd > loopBegin ? loopEnd : wave.lengthSample();
	}

	CSoundXAudio2::CSoundXAudio2()
		: m_sounds(u"Sound")
	{
	}

	CSoundXAudio2::~CSoundXAudio2()
	{
		// Every voice leaves the mixer before the mixer and its device go.
		m_sounds.clear();
		m_mixer.reset();
	}

	bool CSoundXAudio2::init()
	{
		if (m_mixer)
		{
			return true;
		}
		// Opened in a local first, so a failed open leaves m_mixer null and a later init() tries
		// again.
		auto mixer = std::make_unique<Mixer>();
		if (!mixer->open())
		{
			Log(1, InitFailed);
			platform::window::ShowMessageBox(InitFailed, u"初期化エラー");
			return false;
		}
		m_mixer = std::move(mixer);
		m_deviceName = m_mixer->deviceName();
		Log(5, u"サウンドデバイス: " + platform::text::FromUTF8(m_deviceName));

		// One second of a 440 Hz tone, moved into the sound that the table receives as its null
		// entry.
		Wave tone(44100, 44100, 440.0);
		auto null = std::make_shared<XAudio2Sound>(tone, 1.0, *m_mixer);
		if (!null->created)
		{
			Log(1, u"XAudio2: Null Sound の作成に失敗しました。");
			return false;
		}
		m_sounds.setNull(std::move(null));
		return true;
	}

	// Returns 0 on failure. An empty Wave or an absent mixer is refused before the Wave is
	// touched; once the XAudio2Sound is being built, the caller's Wave is emptied whatever the
	// outcome.
	uint32 CSoundXAudio2::create(Wave& wave)
	{
		if (!wave)
		{
			Log(1, u"XAudio2: 空の Wave から Sound を作成することはできません。");
			return 0;
		}
		if (!m_mixer)
		{
			Log(1, u"XAudio2: Sound の作成に失敗しました。");
			return 0;
		}
		auto sound = std::make_shared<XAudio2Sound>(wave, 2.0, *m_mixer);
		if (!sound->created)
		{
			Log(1, u"XAudio2: Sound の作成に失敗しました。");
			return 0;
		}
		return m_sounds.add(std::move(sound));
	}

	void CSoundXAudio2::release(const uint32 id)
	{
		if (id == 0 || !m_sounds.contains(id))
		{
			return;
		}
		m_sounds.erase(id);
	}

	bool CSoundXAudio2::submit(XAudio2Sound& sound, const uint32 playBegin)
	{
		Buffer buffer = WholeWave(sound.wave);
		buffer.playBegin = playBegin;
		if (sound.loop)
		{
			buffer.loopBegin = sound.loopBegin;
			// An empty region gives length 0, which stands for looping to the end of the Wave, as
			// loopRegionEnd() computes it.
			buffer.loopLength = sound.loopEnd - sound.loopBegin;
			buffer.loopCount = LoopInfinite;
		}
		// A sound that has played out can still be marked as started. Without this reset play()
		// would skip the start after queuing the new buffer.
		sound.main.started = false;
		if (!sound.main.voice->submit(buffer))
		{
			Log(1, u"Sound: SubmitSourceBuffer failed");
			return false;
		}
		return true;
	}

	bool CSoundXAudio2::play(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		if (!sound || !sound->created)
		{
			return false;
		}
		SoundVoice& v = sound->main;
		// A paused sound still has its buffer and goes on from where it stopped. Only a drained
		// voice gets a new buffer from sample 0, with its position reset first.
		if (!v.hasBuffer())
		{
			v.resetPosition();
			if (!submit(*sound, 0))
			{
				return false;
			}
		}
		if (!v.started)
		{
			v.voice->start();
			v.started = true;
		}
		return true;
	}

	void CSoundXAudio2::pause(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		if (!sound || !sound->created)
		{
			return;
		}
		sound->main.voice->stop();
		sound->main.started = false;
	}

	bool CSoundXAudio2::isPlaying(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		if (!sound || !sound->created)
		{
			return false;
		}
		// Running out does not clear started by itself, so the flag is brought up to date here,
		// when somebody asks.
		if (!sound->main.hasBuffer())
		{
			sound->main.started = false;
		}
		return sound->main.started;
	}

	void CSoundXAudio2::setLoop(const uint32 id, const bool loop, const uint32 beginSample, const uint32 endSample)
	{
		const auto sound = m_sounds.get(id);
		if (!sound || !sound->created)
		{
			return;
		}
		const uint32 length = sound->wave.lengthSample();
		// begin stays on a real sample, so the region is never empty after loopRegionEnd(). With
		// 1000 samples, a request for 500 to 200 is stored as 500 to 500 and loops over 500 to
		// 1000.
		const uint32 begin = std::min(beginSample, length - 1);
		const uint32 end = endSample < begin ? begin : std::min(endSample, length);
		sound->loop = loop;
		sound->loopBegin = begin;
		sound->loopEnd = end;
		sound->main.voice->stop();
		sound->main.started = false;
		// The loop region is part of the queued buffer, so the old buffer must be replaced. As
		// started is already false, the sound stays stopped at sample 0 until play().
		setPosSample(id, 0);
	}

	void CSoundXAudio2::setPosSample(const uint32 id, const uint32 sample)
	{
		const auto sound = m_sounds.get(id);
		if (!sound || !sound->created)
		{
			return;
		}
		// A looping voice never gets past the end of its region, so such a target is ignored and
		// playback goes on undisturbed.
		if (sound->loop && sample >= sound->loopRegionEnd())
		{
			return;
		}
		SoundVoice& v = sound->main;
		const uint32 length = sound->wave.lengthSample();
		const uint32 target = std::min(sample, length);
		// Called for its side effect: if the queue has drained, base and offset are set afresh
		// from the present count.
		v.currentPosition();
		// Has to be read before the stop below, which clears started.
		const bool wasPlaying = isPlaying(id);
		v.voice->stop();
		v.started = false;
		// The old buffer has to leave the queue before the new one enters, or the target would
		// have to wait behind it.
		v.voice->flush();
		if (target >= length)
		{
			// The very end of a sound that does not loop: it has played out.
			v.resetPosition();
			return;
		}
		if (!submit(*sound, target))
		{
			v.resetPosition();
			return;
		}
		// The unwrapped count is moved onto the target, so that it wraps correctly from there.
		const uint64 raw = v.rawPosition();
		// With base and offset 0 and 5000 samples played, a jump to 1000 adds 4000 to the offset,
		// and a jump to 9000 adds 4000 to the base. Either way rawPosition() then equals the
		// target, and neither subtraction goes below zero.
		if (raw > target)
		{
			v.positionOffset += raw - target;
		}
		else
		{
			v.positionBase += target - raw;
		}
		if (wasPlaying)
		{
			v.voice->start();
			v.started = true;
		}
	}

	uint64 CSoundXAudio2::posSample(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		if (!sound || !sound->created)
		{
			return 0;
		}
		SoundVoice& v = sound->main;
		const uint64 raw = v.currentPosition();
		const uint64 length = sound->wave.lengthSample();
		if (!sound->loop)
		{
			// The length is not 0, since a created sound has samples. A count that has just
			// reached the length reads as 0.
			return raw % length;
		}
		const uint64 begin = sound->loopBegin;
		const uint64 end = sound->loopRegionEnd();
		// The lead-in before the region is played once, so only counts from end onwards wrap. For
		// a region from 100 to 300, a raw count of 750 gives 100 + 650 % 200 = 150.
		return raw < end ? raw : begin + (raw - begin) % (end - begin);
	}

	void CSoundXAudio2::setVolume(const uint32 id, const std::pair<double, double>& volume)
	{
		const auto sound = m_sounds.get(id);
		if (!sound || !sound->created)
		{
			return;
		}
		SoundVoice& v = sound->main;
		const double left = std::clamp(volume.first, 0.0, 1.0);
		const double right = std::clamp(volume.second, 0.0, 1.0);
		if (left == v.volumeLeft && right == v.volumeRight)
		{
			return;
		}
		v.volumeLeft = left;
		v.volumeRight = right;
		v.applyVolume(left, right);
	}

	std::pair<double, double> CSoundXAudio2::getVolume(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		return sound ? std::pair(sound->main.volumeLeft, sound->main.volumeRight) : std::pair(1.0, 1.0);
	}

	void CSoundXAudio2::setSpeed(const uint32 id, const double speed)
	{
		const auto sound = m_sounds.get(id);
		if (!sound || !sound->created)
		{
			return;
		}
		SoundVoice& v = sound->main;
		// The range comes from the voice's creation: sounds from create() have a maximum of 2.0,
		// so a request for 3.0 becomes 2.0.
		const double clamped = std::clamp(speed, v.minSpeed, v.maxSpeed);
		if (clamped == v.speed)
		{
			return;
		}
		v.speed = clamped;
		v.voice->setFrequencyRatio(static_cast<float>(clamped));
	}

	double CSoundXAudio2::getSpeed(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		return sound ? sound->main.speed : 1.0;
	}

	std::pair<double, double> CSoundXAudio2::getSpeedRange(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		return sound ? std::pair(sound->main.minSpeed, sound->main.maxSpeed) : std::pair(MinSpeed, 1.0);
	}

	const Wave& CSoundXAudio2::getWave(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		return sound ? sound->wave : EmptyWave();
	}

	bool CSoundXAudio2::isLoop(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		return sound && sound->loop;
	}

	// Gives the stored bounds, so an empty region comes back as two equal numbers and not as the
	// end of the Wave.
	std::pair<uint32, uint32> CSoundXAudio2::getLoop(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		return sound ? std::pair(sound->loopBegin, sound->loopEnd) : std::pair(0u, 0u);
	}

	bool CSoundXAudio2::playMulti(const uint32 id, const std::pair<double, double>& volume)
	{
		const auto sound = m_sounds.get(id);
		if (!sound || !sound->created)
		{
			return false;
		}
		// Also starts paused shots again, and drops the finished ones so that they do not count
		// towards the limit below.
		resumeMulti(id);
		if (sound->oneShots.size() >= MaxOneShotVoices)
		{
			// Destroying the oldest record cuts off its voice, even in mid-sound, to make room for
			// the new one.
			sound->oneShots.pop_front();
		}
		std::unique_ptr<Voice> voice = CreateSourceVoice(*m_mixer, sound->wave, 1.0);
		if (!voice)
		{
			return false;
		}
		SoundVoice& record = sound->oneShots.emplace_back();
		record.attach(std::move(voice), 1.0);
		// If this fails, the record stays in the deque with nothing queued, and the next
		// pruneMultiVoices() removes it.
		if (!record.voice->submit(WholeWave(sound->wave)))
		{
			Log(1, u"Sound: SubmitSourceBuffer failed");
			return false;
		}
		const double left = std::clamp(volume.first, 0.0, 1.0);
		const double right = std::clamp(volume.second, 0.0, 1.0);
		record.volumeLeft = left;
		record.volumeRight = right;
		// Set before the start, so that the first samples already have the right volume.
		record.applyVolume(left, right);
		record.voice->start();
		record.started = true;
		return true;
	}

	void CSoundXAudio2::pauseMulti(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		if (!sound)
		{
			return;
		}
		// Finished voices go first, so only shots with something left to play are paused for
		// resumeMulti().
		sound->pruneMultiVoices();
		for (SoundVoice& v : sound->oneShots)
		{
			v.voice->stop();
			v.started = false;
		}
	}

	void CSoundXAudio2::resumeMulti(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		if (!sound)
		{
			return;
		}
		sound->pruneMultiVoices();
		for (SoundVoice& v : sound->oneShots)
		{
			if (!v.started)
			{
				v.voice->start();
				v.started = true;
			}
		}
	}

	void CSoundXAudio2::stopMulti(const uint32 id)
	{
		const auto sound = m_sounds.get(id);
		if (!sound)
		{
			return;
		}
		sound->pruneMultiVoices();
		sound->oneShots.clear();
	}

	void CSoundXAudio2::setMasterVolume(const double volume)
	{
		const double clamped = std::clamp(volume, 0.0, 1.0);
		if (clamped == m_masterVolume)
		{
			return;
		}
		m_masterVolume = clamped;
		if (m_mixer)
		{
			m_mixer->setMasterVolume(static_cast<float>(clamped));
		}
	}

	double CSoundXAudio2::getMasterVolume()
	{
		return m_masterVolume;
	}

	template <>
	IOrvexSound* createComponent<IOrvexSound>()
	{
		// The new object has no mixer yet; init() must be called on it before sounds can be
		// created.
		return new CSoundXAudio2();
	}
}
