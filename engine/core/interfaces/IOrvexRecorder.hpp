// IOrvexRecorder: the component interface for recording from the default capture device.
#pragma once
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class Wave;

	// Format bits of 16-bit stereo recording.
	namespace RecordingFormat
	{
		constexpr uint32 S11025 = 8;
		constexpr uint32 S22050 = 128;
		constexpr uint32 S44100 = 2048;
	}

	class IOrvexRecorder
	{
	public:
		virtual ~IOrvexRecorder() = default;

		// Reads the capture device's formats once; later calls do nothing.
		virtual void init() = 0;

		virtual bool isSupported(uint32 formatBits) = 0;

		// Chooses the rate and sizes the recording buffer; refused while recording.
		virtual bool setFormat(uint32 formatBits, uint32 bufferFrames) = 0;

		virtual bool start() = 0;

		virtual void stop() = 0;

		virtual uint32 recordedSamples() = 0;

		virtual const Wave& getWave() = 0;

		virtual bool isFull() = 0;

		// Records again from the start of the buffer.
		virtual bool restart() = 0;

		// Levels over the last seconds (0.01 .. 1.0) of the recording, 1.0 at full scale on both channels.
		virtual double peakLevel(double seconds) = 0;

		virtual double meanLevel(double seconds) = 0;
	};

	template <>
	IOrvexRecorder* createComponent<IOrvexRecorder>();
}
