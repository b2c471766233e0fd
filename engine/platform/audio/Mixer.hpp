// The voice mixer: source voices with queued buffers, play and loop regions, frequency ratios and
// gains, mixed into one SDL2 audio device (or discarded at its pace when none opens) or pulled by
// hand with render().
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "engine/platform/audio/PeriodClock.hpp"

namespace orx::platform::audio
{
	class Mixer;

	// Loop count that never runs out.
	inline constexpr std::uint32_t LoopInfinite = 255;

	// One buffer of 16-bit stereo frames, borrowed from its owner until the voice is done with it.
	struct Buffer
	{
		const std::int16_t* frames = nullptr;	// interleaved left, right
		std::uint32_t frameCount = 0;
		std::uint32_t playBegin = 0;
		std::uint32_t playLength = 0;	// 0: to the end of the buffer
		std::uint32_t loopBegin = 0;
		std::uint32_t loopLength = 0;	// 0 with a loop count: to the end of the play region
		std::uint32_t loopCount = 0;	// LoopInfinite: endless
		bool endOfStream = false;
	};

	struct VoiceState
	{
		std::uint32_t buffersQueued = 0;
		// Source frames consumed since the voice was made or since the last end-of-stream buffer ended.
		std::uint64_t samplesPlayed = 0;
	};

	// A source the mixer pulls each period, such as a synthesiser: it adds its own frames to the mix.
	// A derived class calls detachFromMixer() first in its destructor, before its own state goes.
	class Source
	{
	public:
		Source() = default;

		virtual ~Source();

		Source(const Source&) = delete;
		Source& operator=(const Source&) = delete;

		// Adds frames of interleaved float stereo at rate into out, scaled by master. Called on the
		// mixing thread with the mixer's lock held.
		virtual void mixInto(float* out, std::uint32_t frames, std::uint32_t rate, float master) = 0;

		// Leaves the mixer it was added to; once this returns the mixer no longer calls mixInto.
		void detachFromMixer();

	private:
		friend class Mixer;

		Mixer* m_mixer = nullptr;	// guarded by the lock of every source attachment
	};

	// A source voice. Destroying it detaches it from the mixer before it returns, so its buffers may
	// be freed right afterwards.
	class Voice
	{
	public:
		~Voice();

		Voice(const Voice&) = delete;
		Voice& operator=(const Voice&) = delete;

		// False for a buffer whose regions do not fit in it.
		bool submit(const Buffer& buffer);

		// Drops every queued buffer.
		void flush();

		void start();

		// Keeps the buffers and the position.
		void stop();

		bool isStarted() const;

		VoiceState state() const;

		void setVolume(float volume);

		void setChannelVolumes(float left, float right);

		// Clamped to 1/1024 .. the voice's maximum ratio.
		void setFrequencyRatio(float ratio);

		float frequencyRatio() const;

	private:
		friend class Mixer;

		struct Queued
		{
			Buffer buffer;
			std::uint32_t loopsLeft = 0;
		};

		Voice(Mixer& mixer, std::uint32_t sampleRate, float maxRatio);

		// Called by the mixer with its lock held.
		void mixInto(float* out, std::uint32_t frames, std::uint32_t deviceRate, float master);

		Mixer& m_mixer;
		std::uint32_t m_sampleRate;
		float m_maxRatio;
		float m_ratio = 1.0f;
		float m_volume = 1.0f;
		float m_channelVolumes[2] = { 1.0f, 1.0f };
		bool m_started = false;
		std::deque<Queued> m_buffers;
		std::uint64_t m_position = 0;	// 32.32 fixed point frame index in the front buffer
		std::uint64_t m_playedFixed = 0;	// 32.32 fixed point frames consumed
		bool m_positioned = false;	// the front buffer's start position has been taken
	};

	class Mixer
	{
	public:
		Mixer();

		~Mixer();

		Mixer(const Mixer&) = delete;
		Mixer& operator=(const Mixer&) = delete;

		// Opens the default SDL audio device (float stereo). When none opens, the mix is made on
		// a clock of the mixer's own at the pace of the device asked for, and discarded. In manual
		// mode no device is opened and render() drives the mix.
		bool open();

		void close();

		bool isOpen() const { return m_open; }

		// The output rate of the device (or of manual mode).
		std::uint32_t sampleRate() const { return m_sampleRate; }

		// Frames per device period; 0 in manual mode.
		std::uint32_t periodFrames() const { return m_periodFrames; }

		// Driver and device name as the system reports them.
		const std::string& deviceName() const { return m_deviceName; }

		// A new stopped voice for 16-bit stereo frames at sampleRate.
		std::unique_ptr<Voice> createVoice(std::uint32_t sampleRate, float maxFrequencyRatio);

		// Mixes source into every period until it leaves (Source::detachFromMixer) or the mixer goes.
		void addSource(Source& source);

		void setMasterVolume(float volume);

		float masterVolume() const;

		// Mixes frames of interleaved float stereo into out (overwritten, clamped to -1..1).
		void render(float* out, std::uint32_t frames);

		std::vector<float> render(std::uint32_t frames);

		// Number of voices attached now.
		std::size_t voiceCount() const;

		// The mixer that open() made current, or nullptr.
		static Mixer* Active();

		// Starts opening the default device on a thread of its own, so that a slow device start
		// overlaps other work; the next open() takes that device, waiting for it when needed.
		// SDL video must be started already (SDL's shared start-up happens there). Does nothing
		// in manual mode, while open() is set to fail, or while a device opened ahead waits.
		static void OpenDeviceAhead();

		// Waits until the device being opened ahead is open (or has failed to open); the next
		// open() still takes it.
		static void FinishOpeningAhead();

		// Waits for a device opened ahead that no open() took, and closes it.
		static void DropDeviceOpenedAhead();

		// Test seam: while set, open() opens no device and the output rate is rate.
		static void SetManualMode(bool manual, std::uint32_t rate = 44100);

		// Test seam: while set, open() fails as it does when no device opens and no clock starts.
		static void SetOpenFailure(bool fail);

		// Test seam: runs after every Voice::state() reading, outside the lock, so that a test can
		// let the mix go on between two readings. Empty: nothing runs.
		static void SetStateReadHook(std::function<void()> hook);

	private:
		friend class Voice;
		friend class Source;

		static void Callback(void* userdata, std::uint8_t* stream, int length);

		void detach(Voice* voice);

		mutable std::mutex m_lock;
		std::vector<Voice*> m_voices;
		std::vector<Source*> m_sources;
		float m_masterVolume = 1.0f;
		bool m_open = false;
		bool m_audioInit = false;	// SDL audio subsystem initialised by us
		std::uint32_t m_device = 0;
		PeriodClock m_clock;	// runs the mix when no device does
		// What the device's callback mixes into: this mixer once it has taken the device.
		std::unique_ptr<std::atomic<Mixer*>> m_callbackTarget;
		std::uint32_t m_sampleRate = 44100;
		std::uint32_t m_periodFrames = 0;
		std::string m_deviceName;
	};
}
