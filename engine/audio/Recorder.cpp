// CRecorder: the capture device fills the buffer on its own; the recorder reads its count.
#include "engine/audio/Recorder.hpp"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "engine/api/Log.hpp"

namespace orx
{
	namespace
	{
		constexpr char16_t UnsupportedRate[] = u"Recorder: 対応していないサンプリングレートです。";

		// Expects a single format bit: a combination matches neither case and gives 44100.
		uint32 RateOf(const uint32 formatBits)
		{
			switch (formatBits)
			{
			case RecordingFormat::S11025:
				return 11025;
			case RecordingFormat::S22050:
				return 22050;
			default:
				return 44100;
			}
		}
	}

	CRecorder::~CRecorder()
	{
		// The device must let go of m_buffer before the members are destroyed.
		stop();
	}

	void CRecorder::init()
	{
		if (m_initialised)
		{
			return;
		}
		// Set before the query, so the device is asked once per recorder, even when it reports no
		// formats.
		m_initialised = true;
		m_supportedFormats = platform::audio::CaptureFormats();
		String rates;
		if (m_supportedFormats & RecordingFormat::S11025)
		{
			rates += u" 11025Hz,";
		}
		if (m_supportedFormats & RecordingFormat::S22050)
		{
			rates += u" 22050Hz,";
		}
		if (m_supportedFormats & RecordingFormat::S44100)
		{
			rates += u" 44100Hz";
		}
		if (!rates.empty())
		{
			Log(5, u"マイク入力 サンプリングレート:" + rates);
		}
		else
		{
			Log(2, u"マイク入力が利用できません。");
		}
	}

	bool CRecorder::isSupported(const uint32 formatBits)
	{
		init();
		// One shared bit is enough; 0 is unsupported.
		return (formatBits & m_supportedFormats) != 0;
	}

	bool CRecorder::setFormat(const uint32 formatBits, const uint32 bufferFrames)
	{
		if (!isSupported(formatBits))
		{
			Log(1, UnsupportedRate);
			return false;
		}
		// The device writes into the buffer while recording: it must not move or shrink.
		if (m_recording)
		{
			Log(1, u"Recorder: 録音中はフォーマットを変更できません。");
			return false;
		}
		m_format = formatBits;
		m_buffer.setSamplingRate(RateOf(formatBits));
		m_buffer.resize(bufferFrames);
		m_formatSet = true;
		return true;
	}

	bool CRecorder::start()
	{
		if (m_recording)
		{
			Log(1, u"Recorder: すでに録音中です。");
			return false;
		}
		if (!isSupported(m_format))
		{
			Log(1, UnsupportedRate);
			return false;
		}
		if (!m_formatSet)
		{
			// Room for ten seconds: 441000 frames at 44100 Hz.
			setFormat(RecordingFormat::S44100, 441000);
		}
		if (!m_device.open(m_buffer.samplingRate()))
		{
			Log(1, u"Recorder: waveInOpen");
			return false;
		}
		// The size is in bytes, so frames are multiplied by the frame size.
		m_device.addBuffer(m_buffer.data(), static_cast<size_t>(m_buffer.lengthSample()) * sizeof(WaveSample));
		if (!m_device.start())
		{
			// Closed again because m_recording stays false, so stop() would not do it.
			m_device.close();
			Log(1, u"Recorder: waveInStart");
			return false;
		}
		m_recording = true;
		return true;
	}

	void CRecorder::stop()
	{
		if (!m_recording)
		{
			return;
		}
		// Reset first, to take the buffer back: waveIn refuses to close while one is queued.
		m_device.reset();
		m_device.close();
		m_recording = false;
	}

	uint32 CRecorder::recordedSamples()
	{
		// Bytes to whole stereo frames; a partly written frame is not counted.
		return static_cast<uint32>(m_device.bytesRecorded() / sizeof(WaveSample));
	}

	// The live buffer at its full length, not a copy: only the first recordedSamples() frames hold
	// this recording.
	const Wave& CRecorder::getWave()
	{
		return m_buffer;
	}

	bool CRecorder::isFull()
	{
		return m_buffer.lengthSample() == recordedSamples();
	}

	bool CRecorder::restart()
	{
		if (!m_recording)
		{
			Log(1, u"Recorder: Start していない録音は Restart できません。");
			return false;
		}
		// The reset has to come before the clearing, while the device no longer writes; it also
		// unqueues the buffer, hence the new addBuffer.
		m_device.reset();
		m_buffer.fillZero();
		m_device.addBuffer(m_buffer.data(), static_cast<size_t>(m_buffer.lengthSample()) * sizeof(WaveSample));
		if (!m_device.start())
		{
			Log(1, u"Recorder: waveInStart");
			return false;
		}
		return true;
	}

	// Gives the newest frames as the half-open range [first, last). At 44100 Hz, 0.5 seconds is
	// 22050 frames; with 30000 recorded the range is 7950 to 30000.
	bool CRecorder::levelWindow(double seconds, uint32& first, uint32& last)
	{
		// NaN passes a clamp unchanged: it takes the shortest window, as 0 does.
		seconds = std::isnan(seconds) ? 0.01 : std::clamp(seconds, 0.01, 1.0);
		const double rate = m_buffer.samplingRate();
		uint32 window = static_cast<uint32>(rate * seconds);
		const uint32 recorded = recordedSamples();
		// Under 10 ms of sound gives no window. This also keeps the range from being empty, which
		// meanLevel relies on when dividing by its length.
		if (recorded < rate * 0.01)
		{
			return false;
		}
		// Without this cap the unsigned subtraction below would wrap early in a recording.
		window = std::min(window, recorded);
		first = recorded - window;
		last = recorded;
		return true;
	}

	double CRecorder::peakLevel(const double seconds)
	{
		if (!m_recording)
		{
			return 0.0;
		}
		uint32 first = 0, last = 0;
		if (!levelWindow(seconds, first, last))
		{
			// Too little recorded yet, as just after a restart: the previous level is held instead
			// of dropping to 0.
			return m_lastPeak;
		}
		int32 peak = 0;
		for (uint32 i = first; i < last; ++i)
		{
			peak = std::max(peak, std::abs(m_buffer[i].left) + std::abs(m_buffer[i].right));
		}
		// Scales the sum of both channels: left -16384 and right 16384 give 32768, a level of 0.5.
		m_lastPeak = peak * (1.0 / 65536.0);
		return m_lastPeak;
	}

	double CRecorder::meanLevel(const double seconds)
	{
		if (!m_recording)
		{
			return 0.0;
		}
		uint32 first = 0, last = 0;
		if (!levelWindow(seconds, first, last))
		{
			return m_lastMean;
		}
		// 64 bits, as a loud second at 44100 Hz can reach 44100 * 65536, beyond int32.
		int64 sum = 0;
		for (uint32 i = first; i < last; ++i)
		{
			sum += std::abs(m_buffer[i].left) + std::abs(m_buffer[i].right);
		}
		m_lastMean = static_cast<double>(sum) / (last - first) * (1.0 / 65536.0);
		return m_lastMean;
	}

	template <>
	IOrvexRecorder* createComponent<IOrvexRecorder>()
	{
		return new CRecorder();
	}
}
