// CRecorder: recording from the default capture device into one preallocated Wave, with the
// peak and mean levels of its last stretch.
#pragma once
#include "engine/audio/Wave.hpp"
#include "engine/core/interfaces/IOrvexRecorder.hpp"
#include "engine/platform/audio/Capture.hpp"

namespace orx
{
	class CRecorder final : public IOrvexRecorder
	{
	public:
		~CRecorder() override;

		void init() override;

		bool isSupported(uint32 formatBits) override;

		bool setFormat(uint32 formatBits, uint32 bufferFrames) override;

		bool start() override;

		void stop() override;

		uint32 recordedSamples() override;

		const Wave& getWave() override;

		bool isFull() override;

		bool restart() override;

		double peakLevel(double seconds) override;

		double meanLevel(double seconds) override;

	private:
		// The frames of the last stretch of the recording that a level reads; false: keep the last value.
		bool levelWindow(double seconds, uint32& first, uint32& last);

		platform::audio::CaptureDevice m_device;
		Wave m_buffer;
		uint32 m_supportedFormats = 0;
		double m_lastPeak = 0;
		double m_lastMean = 0;
		uint32 m_format = RecordingFormat::S44100;
		bool m_recording = false;
		bool m_formatSet = false;
		bool m_initialised = false;
	};
}
