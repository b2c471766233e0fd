// CSoundXAudio2: sounds in a table by id, each with a main voice and up to 20 one-shot voices,
// played through the voice mixer.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include "engine/audio/Wave.hpp"
#include "engine/core/HandleManager.hpp"
#include "engine/core/interfaces/IOrvexSound.hpp"
#include "engine/platform/audio/Mixer.hpp"

namespace orx
{
	// One source voice and what was last set on it. The record owns its voice; moving the record
	// moves the voice, so no two records ever hold one.
	struct SoundVoice
	{
		uint64 positionBase = 0;
		uint64 positionOffset = 0;
		double volumeLeft = 1.0;
		double volumeRight = 1.0;
		double speed = 1.0;
		double minSpeed = 1.0 / 1024.0;
		double maxSpeed = 2.0;
		std::unique_ptr<platform::audio::Voice> voice;
		bool started = false;

		void attach(std::unique_ptr<platform::audio::Voice> source, double maximumSpeed);

		bool hasBuffer() const;

		// Played-sample count corrected by base and offset.
		uint64 rawPosition() const;

		// Makes rawPosition() 0 for a voice that has run out or was flushed.
		void resetPosition();

		// rawPosition() after resetPosition() when no buffer is queued, from one reading of the voice.
		uint64 currentPosition();

		void applyVolume(double left, double right);
	};

	// One sound: its samples, its main voice and its one-shot voices. The Wave is declared first, so
	// the voices are gone (detached from the mixer) before its samples are freed.
	struct XAudio2Sound
	{
		XAudio2Sound(Wave& source, double maximumSpeed, platform::audio::Mixer& mixer);

		XAudio2Sound(const XAudio2Sound&) = delete;
		XAudio2Sound& operator=(const XAudio2Sound&) = delete;

		// Removes every one-shot voice that has nothing queued.
		void pruneMultiVoices();

		// The end of the region the voice loops over: an empty region loops to the end of the Wave.
		uint32 loopRegionEnd() const;

		Wave wave;
		SoundVoice main;
		std::deque<SoundVoice> oneShots;	// oldest first
		bool created = false;
		bool loop = false;
		uint32 loopBegin = 0;
		uint32 loopEnd = 0;
	};

	class CSoundXAudio2 final : public IOrvexSound
	{
	public:
		static constexpr size_t MaxOneShotVoices = 20;

		CSoundXAudio2();

		~CSoundXAudio2() override;

		bool init() override;

		uint32 create(Wave& wave) override;

		void release(uint32 id) override;

		bool play(uint32 id) override;

		void pause(uint32 id) override;

		bool isPlaying(uint32 id) override;

		void setLoop(uint32 id, bool loop, uint32 beginSample, uint32 endSample) override;

		void setPosSample(uint32 id, uint32 sample) override;

		uint64 posSample(uint32 id) override;

		void setVolume(uint32 id, const std::pair<double, double>& volume) override;

		std::pair<double, double> getVolume(uint32 id) override;

		void setSpeed(uint32 id, double speed) override;

		double getSpeed(uint32 id) override;

		std::pair<double, double> getSpeedRange(uint32 id) override;

		const Wave& getWave(uint32 id) override;

		bool isLoop(uint32 id) override;

		std::pair<uint32, uint32> getLoop(uint32 id) override;

		bool playMulti(uint32 id, const std::pair<double, double>& volume) override;

		void pauseMulti(uint32 id) override;

		void resumeMulti(uint32 id) override;

		void stopMulti(uint32 id) override;

		void setMasterVolume(double volume) override;

		double getMasterVolume() override;

	private:
		// The play buffer over the whole Wave from playBegin, with the loop region when looping.
		bool submit(XAudio2Sound& sound, uint32 playBegin);

		std::unique_ptr<platform::audio::Mixer> m_mixer;	// the engine and its mastering voice
		std::string m_deviceName;
		HandleManager<XAudio2Sound> m_sounds;
		double m_masterVolume = 1.0;
	};
}
