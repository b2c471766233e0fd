// IOrvexSound: the component interface for sound playback.
#pragma once
#include <utility>
#include "engine/audio/Wave.hpp"
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexSound
	{
	public:
		virtual ~IOrvexSound() = default;

		virtual bool init() = 0;

		// Takes the samples of wave over (wave is left empty); 0 (the Null Sound) on failure.
		virtual uint32 create(Wave& wave) = 0;

		virtual void release(uint32 id) = 0;

		virtual bool play(uint32 id) = 0;

		virtual void pause(uint32 id) = 0;

		virtual bool isPlaying(uint32 id) = 0;

		virtual void setLoop(uint32 id, bool loop, uint32 beginSample, uint32 endSample) = 0;

		virtual void setPosSample(uint32 id, uint32 sample) = 0;

		virtual uint64 posSample(uint32 id) = 0;

		virtual void setVolume(uint32 id, const std::pair<double, double>& volume) = 0;

		virtual std::pair<double, double> getVolume(uint32 id) = 0;

		virtual void setSpeed(uint32 id, double speed) = 0;

		virtual double getSpeed(uint32 id) = 0;

		virtual std::pair<double, double> getSpeedRange(uint32 id) = 0;

		virtual const Wave& getWave(uint32 id) = 0;

		virtual bool isLoop(uint32 id) = 0;

		virtual std::pair<uint32, uint32> getLoop(uint32 id) = 0;

		// One more overlapping play of the whole sound at the volume pair.
		virtual bool playMulti(uint32 id, const std::pair<double, double>& volume) = 0;

		virtual void pauseMulti(uint32 id) = 0;

		virtual void resumeMulti(uint32 id) = 0;

		virtual void stopMulti(uint32 id) = 0;

		virtual void setMasterVolume(double volume) = 0;

		virtual double getMasterVolume() = 0;
	};

	template <>
	IOrvexSound* createComponent<IOrvexSound>();
}
