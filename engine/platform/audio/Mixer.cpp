// The voice mixer over one SDL2 audio device.
#include "engine/platform/audio/Mixer.hpp"
#include <SDL.h>
#include "engine/platform/sdl/Subsystems.hpp"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

namespace orx::platform::audio
{
	namespace
	{
		// Sums queued 16-bit voices and pulled sources into float stereo, on SDL's audio thread,
		// on a PeriodClock when no device opens, or on the thread that calls render(). Voice and
		// volume changes take the mixer's m_lock, which render() holds while it sums, so they land
		// between two renders. open() takes the device opened ahead or opens one itself, points
		// the callback target at the mixer, then unpauses. Where a source's attachment changes,
		// SourceLock() is taken before m_lock. Voice positions are 32.32 fixed point, with One as
		// a whole frame.
		constexpr std::uint64_t One = std::uint64_t(1) << 32;

		constexpr float MinRatio = 1.0f / 1024.0f;

		Mixer* s_active = nullptr;

		bool s_manual = false;

		std::uint32_t s_manualRate = 44100;

		std::function<void()> s_stateReadHook;

		bool s_failOpen = false;

		// A device as the default driver opened it, or none.
		struct OpenedDevice
		{
			std::uint32_t device = 0; // 0: no device, the mix is discarded on the mixer's own clock
			bool audioInit = false;
			SDL_AudioSpec have{};
			// A heap cell, because SDL holds its address as userdata: the address stays the same
			// when this struct is moved, and it exists before a mixer takes the device.
			std::unique_ptr<std::atomic<Mixer*>> callbackTarget;
		};

		// Opens the default device paused. When the driver opens none, the format asked for stays,
		// and the driver stays up until the mixer closes: shutting one down may take long (ALSA
		// stops its hot-plug thread, which polls every 100 ms), and another user of SDL audio
		// (a capture device) may still need it.
		OpenedDevice OpenDefaultDevice(const SDL_AudioCallback callback)
		{
			OpenedDevice opened;
			opened.callbackTarget = std::make_unique<std::atomic<Mixer*>>(nullptr);
			SDL_AudioSpec want{};
			want.freq = 44100;
			want.format = AUDIO_F32SYS;
			want.channels = 2;
			want.samples = 1024;
			want.callback = callback;
			want.userdata = opened.callbackTarget.get();
			if (sdl::StartSubsystems(SDL_INIT_AUDIO))
			{
				opened.audioInit = true;
				// Only the rate may differ from the request, so the callback can rely on float
				// stereo; the rate obtained is in have.freq.
				opened.device = SDL_OpenAudioDevice(nullptr, 0, &want, &opened.have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
			}
			if (opened.device == 0)
			{
				// open() divides by this rate to pace its clock, so it must not stay 0.
				opened.have = want;
			}
			return opened;
		}

		void CloseDevice(OpenedDevice& opened)
		{
			if (opened.device)
			{
				// The device goes before the subsystem it runs on. Clearing each field makes a
				// second call do nothing.
				SDL_CloseAudioDevice(opened.device);
				opened.device = 0;
			}
			if (opened.audioInit)
			{
				sdl::StopSubsystems(SDL_INIT_AUDIO);
				opened.audioInit = false;
			}
		}

		// The device being opened ahead of the first open(), and the thread opening it.
		struct Ahead
		{
			std::mutex lock;
			std::thread thread;
			bool pending = false; // opened or being opened, and not taken yet
			OpenedDevice opened;
		};

		Ahead& AheadState()
		{
			// Never destroyed: a thread object must not be destroyed while joinable.
			static Ahead* ahead = new Ahead;
			return *ahead;
		}

		// The device opened ahead, once its thread has ended; false when none was being opened.
		bool TakeDeviceOpenedAhead(OpenedDevice& out)
		{
			Ahead& ahead = AheadState();
			std::lock_guard guard(ahead.lock);
			if (!ahead.pending)
			{
				return false;
			}
			if (ahead.thread.joinable())
			{
				// Joining with the lock held cannot deadlock, since the opening thread never takes
				// it. The join also makes that thread's writes to opened visible here.
				ahead.thread.join();
			}
			out = std::move(ahead.opened);
			// A move only copies the device id and the flag, so they are cleared here to leave one
			// owner.
			ahead.opened = {};
			ahead.pending = false;
			return true;
		}

		// Guards which mixer each source is attached to; taken before a mixer's own lock.
		std::mutex& SourceLock()
		{
			static std::mutex lock;
			return lock;
		}

		std::uint32_t PlayEnd(const Buffer& b)
		{
			// The sum cannot wrap for a queued buffer, because IsValid checked it in 64 bits at
			// submit().
			return b.playLength ? b.playBegin + b.playLength : b.frameCount;
		}

		std::uint32_t LoopEnd(const Buffer& b)
		{
			return b.loopLength ? b.loopBegin + b.loopLength : PlayEnd(b);
		}

		bool IsValid(const Buffer& b)
		{
			if (!b.frames || b.frameCount == 0)
			{
				return false;
			}
			const std::uint64_t playEnd = b.playLength ? std::uint64_t(b.playBegin) + b.playLength : b.frameCount;
			if (b.playBegin >= playEnd || playEnd > b.frameCount)
			{
				return false;
			}
			if (b.loopCount == 0)
			{
				return true;
			}
			const std::uint64_t loopEnd = b.loopLength ? std::uint64_t(b.loopBegin) + b.loopLength : playEnd;
			// The loop may begin before playBegin but must end after it and be non-empty, as
			// mixInto divides by its length. With 1000 frames, playBegin 200, loopBegin 100 and
			// loopLength 300, frames 200 to 399 play first, then 100 to 399 repeat.
			return b.loopBegin < loopEnd && loopEnd <= playEnd && b.playBegin < loopEnd;
		}
	}

	// The maximum is kept at or above MinRatio, so the clamp in setFrequencyRatio() has ordered
	// bounds.
	Voice::Voice(Mixer& mixer, const std::uint32_t sampleRate, const float maxRatio)
		: m_mixer(mixer)
		, m_sampleRate(sampleRate)
		, m_maxRatio(std::clamp(maxRatio, MinRatio, 1024.0f))
	{
	}

	Voice::~Voice()
	{
		// Waits for a render under way, since detach() takes m_lock. The mixer must outlive its
		// voices: this reference is used here.
		m_mixer.detach(this);
	}

	bool Voice::submit(const Buffer& buffer)
	{
		if (!IsValid(buffer))
		{
			return false;
		}
		std::lock_guard lock(m_mixer.m_lock);
		m_buffers.push_back(Queued{ buffer, buffer.loopCount });
		return true;
	}

	void Voice::flush()
	{
		std::lock_guard lock(m_mixer.m_lock);
		m_buffers.clear();
		// Makes the next buffer start at its own playBegin; the played count is not reset.
		m_positioned = false;
	}

	void Voice::start()
	{
		std::lock_guard lock(m_mixer.m_lock);
		m_started = true;
	}

	void Voice::stop()
	{
		std::lock_guard lock(m_mixer.m_lock);
		m_started = false;
	}

	bool Voice::isStarted() const
	{
		std::lock_guard lock(m_mixer.m_lock);
		return m_started;
	}

	VoiceState Voice::state() const
	{
		VoiceState state;
		{
			std::lock_guard lock(m_mixer.m_lock);
			// Both values are read under one lock, so they describe the same moment. The shift
			// drops the fraction of a frame.
			state = VoiceState{ static_cast<std::uint32_t>(m_buffers.size()), m_playedFixed >> 32 };
		}
		if (s_stateReadHook)
		{
			s_stateReadHook();
		}
		return state;
	}

	void Voice::setVolume(const float volume)
	{
		std::lock_guard lock(m_mixer.m_lock);
		m_volume = volume;
	}

	void Voice::setChannelVolumes(const float left, const float right)
	{
		std::lock_guard lock(m_mixer.m_lock);
		m_channelVolumes[0] = left;
		m_channelVolumes[1] = right;
	}

	void Voice::setFrequencyRatio(const float ratio)
	{
		std::lock_guard lock(m_mixer.m_lock);
		m_ratio = std::clamp(ratio, MinRatio, m_maxRatio);
	}

	float Voice::frequencyRatio() const
	{
		std::lock_guard lock(m_mixer.m_lock);
		return m_ratio;
	}

	void Voice::mixInto(float* out, const std::uint32_t frames, const std::uint32_t deviceRate, const float master)
	{
		if (!m_started || m_buffers.empty())
		{
			return;
		}

		const double stepFrames = double(m_ratio) * m_sampleRate / deviceRate;
		// Source frames advanced per output frame: a 22050 Hz voice at ratio 1 on a 44100 Hz
		// device steps 0.5, or 2147483648. The minimum of 1 keeps the position moving.
		const std::uint64_t step = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(stepFrames * double(One)));
		const float gainL = m_volume * m_channelVolumes[0] * master * (1.0f / 32768.0f);
		const float gainR = m_volume * m_channelVolumes[1] * master * (1.0f / 32768.0f);

		// When the queue runs dry midway, the rest of out keeps what was already mixed there.
		for (std::uint32_t i = 0; i < frames && !m_buffers.empty(); ++i)
		{
			Queued& q = m_buffers.front();
			const Buffer& b = q.buffer;
			if (!m_positioned)
			{
				m_position = std::uint64_t(b.playBegin) << 32;
				m_positioned = true;
			}
			const std::uint32_t playEnd = PlayEnd(b);
			const std::uint32_t loopEnd = LoopEnd(b);
			const std::uint32_t index = static_cast<std::uint32_t>(m_position >> 32);
			const float frac = float(m_position & (One - 1)) * (1.0f / 4294967296.0f);

			// The frame to interpolate towards. With a loop from 100 to 400 and loops left, frame
			// 399 blends into frame 100; at the last frame of the play region it blends with
			// itself, so nothing past the region is read.
			std::uint32_t next = index + 1;
			if (q.loopsLeft && next >= loopEnd)
			{
				next = b.loopBegin;
			}
			else if (next >= playEnd)
			{
				next = index;
			}
			const std::int16_t* s0 = b.frames + std::size_t(index) * 2;
			const std::int16_t* s1 = b.frames + std::size_t(next) * 2;
			const float left = s0[0] + (s1[0] - s0[0]) * frac;
			const float right = s0[1] + (s1[1] - s0[1]) * frac;
			out[2 * i] += left * gainL;
			out[2 * i + 1] += right * gainR;

			m_position += step;
			// Counts every pass of a loop, so it can exceed the buffer's length.
			m_playedFixed += step;

			if (q.loopsLeft && (m_position >> 32) >= loopEnd)
			{
				const std::uint64_t length = std::uint64_t(loopEnd - b.loopBegin) << 32;
				const std::uint64_t excess = m_position - (std::uint64_t(loopEnd) << 32);
				// A large step can cross the loop end several times. For a loop from 100 to 400
				// and position 1050, excess is 650 and wraps is 3: with 5 loops left, 2 remain and
				// the position becomes 150.
				const std::uint64_t wraps = excess / length + 1;
				if (q.loopsLeft == LoopInfinite)
				{
					m_position = (std::uint64_t(b.loopBegin) << 32) + excess % length;
				}
				else if (wraps <= q.loopsLeft)
				{
					q.loopsLeft -= static_cast<std::uint32_t>(wraps);
					m_position = (std::uint64_t(b.loopBegin) << 32) + excess % length;
				}
				else
				{
					// Fewer loops are left than wraps, so only those are taken back: in the same
					// case with 2 left, 1050 becomes 450 and play runs on towards playEnd.
					m_position -= q.loopsLeft * length;
					q.loopsLeft = 0;
				}
			}
			if ((m_position >> 32) >= playEnd)
			{
				// Read before pop_front(), which ends the life of the buffer b refers to.
				if (b.endOfStream)
				{
					m_playedFixed = 0;
				}
				m_buffers.pop_front();
				m_positioned = false;
			}
		}
	}

	Source::~Source()
	{
		detachFromMixer();
	}

	void Source::detachFromMixer()
	{
		std::lock_guard attachment(SourceLock());
		if (!m_mixer)
		{
			return;
		}
		// Once this lock is held no mixInto call is running. SourceLock() keeps the mixer from
		// finishing its destructor meanwhile.
		std::lock_guard lock(m_mixer->m_lock);
		std::erase(m_mixer->m_sources, this);
		m_mixer = nullptr;
	}

	Mixer::Mixer() = default;

	Mixer::~Mixer()
	{
		// Stops the device or clock first, so neither renders while the lists are taken apart.
		close();
		// Sources that outlive the mixer must not reach back into it.
		std::lock_guard attachment(SourceLock());
		std::lock_guard lock(m_lock);
		for (Source* source : m_sources)
		{
			source->m_mixer = nullptr;
		}
		m_sources.clear();
	}

	void Mixer::OpenDeviceAhead()
	{
		Ahead& ahead = AheadState();
		std::lock_guard guard(ahead.lock);
		if (s_manual || s_failOpen || ahead.pending)
		{
			return;
		}
		try
		{
			ahead.thread = std::thread([&ahead] {
				// Written without the lock; whoever reads opened joins this thread first.
				ahead.opened = OpenDefaultDevice(&Mixer::Callback);
				// SDL keeps per-thread state (its error text) for a thread it did not start until
				// that thread lets it go.
				SDL_TLSCleanup();
			});
			ahead.pending = true;
		}
		catch (const std::system_error&)
		{
			// No thread: open() opens the device itself.
		}
	}

	void Mixer::FinishOpeningAhead()
	{
		Ahead& ahead = AheadState();
		std::lock_guard guard(ahead.lock);
		if (ahead.thread.joinable())
		{
			// pending stays true, so the device can still be taken; the thread is then no longer
			// joinable and is not joined twice.
			ahead.thread.join();
		}
	}

	void Mixer::DropDeviceOpenedAhead()
	{
		OpenedDevice opened;
		if (TakeDeviceOpenedAhead(opened))
		{
			CloseDevice(opened);
		}
	}

	bool Mixer::open()
	{
		if (m_open)
		{
			return true;
		}
		OpenedDevice opened;
		// Taken before the mode checks, so a device opened ahead of a switch to manual mode or
		// failure is closed rather than left open.
		const bool openedAhead = TakeDeviceOpenedAhead(opened);
		if (s_failOpen || s_manual)
		{
			CloseDevice(opened);
		}
		if (s_failOpen)
		{
			return false;
		}
		if (s_manual)
		{
			m_sampleRate = s_manualRate;
			m_periodFrames = 0;
			m_deviceName = "manual";
			m_open = true;
			s_active = this;
			return true;
		}

		if (!openedAhead)
		{
			opened = OpenDefaultDevice(&Mixer::Callback);
		}
		m_sampleRate = static_cast<std::uint32_t>(opened.have.freq);
		m_periodFrames = opened.have.samples;
		const char* driver = SDL_GetCurrentAudioDriver();
		if (opened.device == 0)
		{
			// Nothing plays: the mix goes on at the device's pace, so that sounds end as they would.
			const std::chrono::nanoseconds period(std::uint64_t(m_periodFrames) * 1000000000u / m_sampleRate);
			// The clock's function keeps its own copy as scratch space, so ticks allocate nothing
			// here. 1024 frames at 44100 Hz give a period of 23219954 ns.
			std::vector<float> frames(std::size_t(m_periodFrames) * 2);
			if (!m_clock.start(period, [this, frames]() mutable { render(frames.data(), m_periodFrames); }))
			{
				CloseDevice(opened);
				return false;
			}
			m_deviceName = driver ? std::string("discarded (") + driver + " opened no device)" : "discarded (no audio driver started)";
		}
		else
		{
			const char* device = SDL_GetAudioDeviceName(0, 0);
			m_deviceName = std::string(driver ? driver : "audio") + " (" + (device ? device : "default") + ")";
		}
		m_device = opened.device;
		m_audioInit = opened.audioInit;
		m_callbackTarget = std::move(opened.callbackTarget);
		// Until this store the callback writes silence. It comes before the unpause, so the first
		// period is already mixed.
		m_callbackTarget->store(this);
		m_open = true;
		s_active = this;
		if (m_device)
		{
			SDL_PauseAudioDevice(m_device, 0);
		}
		return true;
	}

	void Mixer::close()
	{
		m_clock.stop();
		OpenedDevice opened;
		opened.device = m_device;
		opened.audioInit = m_audioInit;
		CloseDevice(opened);
		m_device = 0;
		m_audioInit = false;
		// Freed only after the device is closed, because the callback reads through this cell.
		m_callbackTarget.reset();
		m_open = false;
		if (s_active == this)
		{
			s_active = nullptr;
		}
	}

	std::unique_ptr<Voice> Mixer::createVoice(const std::uint32_t sampleRate, const float maxFrequencyRatio)
	{
		if (sampleRate == 0)
		{
			return nullptr;
		}
		// The caller owns the voice; the mixer keeps a plain pointer until the voice's destructor
		// detaches it.
		std::unique_ptr<Voice> voice(new Voice(*this, sampleRate, maxFrequencyRatio));
		std::lock_guard lock(m_lock);
		m_voices.push_back(voice.get());
		return voice;
	}

	void Mixer::detach(Voice* voice)
	{
		std::lock_guard lock(m_lock);
		m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
	}

	void Mixer::addSource(Source& source)
	{
		// Done before locking, since it takes SourceLock() itself and that mutex is not recursive.
		// It also keeps a source added twice from being mixed twice.
		source.detachFromMixer();
		std::lock_guard attachment(SourceLock());
		std::lock_guard lock(m_lock);
		m_sources.push_back(&source);
		source.m_mixer = this;
	}

	void Mixer::setMasterVolume(const float volume)
	{
		std::lock_guard lock(m_lock);
		m_masterVolume = volume;
	}

	float Mixer::masterVolume() const
	{
		std::lock_guard lock(m_lock);
		return m_masterVolume;
	}

	void Mixer::render(float* out, const std::uint32_t frames)
	{
		// Voices and sources add to out, so it must start at zero.
		std::fill(out, out + std::size_t(frames) * 2, 0.0f);
		{
			std::lock_guard lock(m_lock);
			for (Voice* voice : m_voices)
			{
				voice->mixInto(out, frames, m_sampleRate, m_masterVolume);
			}
			for (Source* source : m_sources)
			{
				source->mixInto(out, frames, m_sampleRate, m_masterVolume);
			}
		}
		for (std::size_t i = 0; i < std::size_t(frames) * 2; ++i)
		{
			// Clamped after the whole sum, so two sounds at 0.75 give 1.0, not 1.5.
			out[i] = std::clamp(out[i], -1.0f, 1.0f);
		}
	}

	std::vector<float> Mixer::render(const std::uint32_t frames)
	{
		std::vector<float> out(std::size_t(frames) * 2);
		render(out.data(), frames);
		return out;
	}

	std::size_t Mixer::voiceCount() const
	{
		std::lock_guard lock(m_lock);
		return m_voices.size();
	}

	Mixer* Mixer::Active()
	{
		return s_active;
	}

	void Mixer::SetManualMode(const bool manual, const std::uint32_t rate)
	{
		s_manual = manual;
		s_manualRate = rate;
	}

	void Mixer::SetOpenFailure(const bool fail)
	{
		s_failOpen = fail;
	}

	void Mixer::SetStateReadHook(std::function<void()> hook)
	{
		s_stateReadHook = std::move(hook);
	}

	void Mixer::Callback(void* userdata, std::uint8_t* stream, const int length)
	{
		Mixer* mixer = static_cast<std::atomic<Mixer*>*>(userdata)->load();
		if (!mixer)
		{
			std::memset(stream, 0, static_cast<std::size_t>(length));
			return;
		}
		// A stereo float frame is 8 bytes, so 8192 bytes are 1024 frames.
		mixer->render(reinterpret_cast<float*>(stream), static_cast<std::uint32_t>(length / int(sizeof(float) * 2)));
	}
}
