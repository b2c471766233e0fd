// The capture device over SDL2's audio capture.
#include "engine/platform/audio/Capture.hpp"
#include <algorithm>
#include <cstring>
#include <SDL.h>
#include "engine/platform/sdl/Subsystems.hpp"

namespace orx::platform::audio
{
	namespace
	{
		// Records 16-bit stereo from SDL's default capture device into one buffer lent by the
		// caller. open() gets a paused device, addBuffer() lends the memory, and start() lets
		// SDL's audio thread run Callback, which appends until the buffer is full. While a device
		// is open, the buffer pointer and size change only under its SDL lock, which SDL also
		// holds around the callback. The recorded count is atomic, so it can be read without that
		// lock.
		int (*s_deviceCount)() = nullptr;

		int CaptureDeviceCount()
		{
			return s_deviceCount ? s_deviceCount() : SDL_GetNumAudioDevices(1);
		}

		bool DefaultDeviceOpens()
		{
			SDL_AudioSpec want{};
			want.freq = 44100;
			want.format = AUDIO_S16SYS;
			want.channels = 2;
			want.samples = 1024;
			SDL_AudioSpec have{};
			const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
			if (device == 0)
			{
				return false;
			}
			SDL_CloseAudioDevice(device);
			return true;
		}
	}

	std::uint32_t CaptureFormats()
	{
		if (!sdl::StartSubsystems(SDL_INIT_AUDIO))
		{
			return 0;
		}
		const int devices = CaptureDeviceCount();
		// -1: the backend cannot list its devices, which says nothing about the default one.
		const bool present = devices > 0 || (devices < 0 && DefaultDeviceOpens());
		// Must follow the probe, which needs the subsystem running.
		sdl::StopSubsystems(SDL_INIT_AUDIO);
		return present ? (Capture11025 | Capture22050 | Capture44100) : 0;
	}

	void SetCaptureDeviceCount(int (*count)())
	{
		s_deviceCount = count;
	}

	CaptureDevice::~CaptureDevice()
	{
		close();
	}

	bool CaptureDevice::open(const std::uint32_t rate)
	{
		// Reopening first releases the earlier device and its subsystem start, so starts and stops
		// stay paired.
		close();
		if (!sdl::StartSubsystems(SDL_INIT_AUDIO))
		{
			return false;
		}
		m_audioInit = true;
		SDL_AudioSpec want{};
		want.freq = static_cast<int>(rate);
		want.format = AUDIO_S16SYS;
		want.channels = 2;
		want.samples = 1024;
		want.callback = &CaptureDevice::Callback;
		want.userdata = this;
		SDL_AudioSpec have{};
		// No changes allowed: SDL converts whatever the device delivers to this format.
		m_device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
		if (m_device == 0)
		{
			sdl::StopSubsystems(SDL_INIT_AUDIO);
			m_audioInit = false;
			return false;
		}
		return true;
	}

	void CaptureDevice::addBuffer(void* data, const std::size_t bytes)
	{
		if (m_device != 0)
		{
			SDL_LockAudioDevice(m_device);
		}
		m_buffer = static_cast<std::uint8_t*>(data);
		m_bufferBytes = bytes;
		// Cleared under the same lock as the buffer: a count left from a larger buffer would make
		// the callback's subtraction of m_bufferBytes - done wrap around.
		m_recorded.store(0, std::memory_order_release);
		if (m_device != 0)
		{
			SDL_UnlockAudioDevice(m_device);
		}
	}

	bool CaptureDevice::start()
	{
		if (m_device == 0)
		{
			return false;
		}
		SDL_PauseAudioDevice(m_device, 0);
		return true;
	}

	void CaptureDevice::reset()
	{
		if (m_device == 0)
		{
			return;
		}
		SDL_PauseAudioDevice(m_device, 1);
		// Once the lock is held the callback has finished and will not touch the buffer again.
		SDL_LockAudioDevice(m_device);
		m_buffer = nullptr;
		m_bufferBytes = 0;
		SDL_UnlockAudioDevice(m_device);
	}

	void CaptureDevice::close()
	{
		if (m_device != 0)
		{
			// Returns once the callback can no longer run, so the buffer fields below need no
			// lock.
			SDL_CloseAudioDevice(m_device);
			m_device = 0;
		}
		m_buffer = nullptr;
		m_bufferBytes = 0;
		if (m_audioInit)
		{
			sdl::StopSubsystems(SDL_INIT_AUDIO);
			m_audioInit = false;
		}
	}

	void CaptureDevice::Callback(void* self, std::uint8_t* stream, const int length)
	{
		CaptureDevice& device = *static_cast<CaptureDevice*>(self);
		if (device.m_buffer == nullptr || length <= 0)
		{
			return;
		}
		const std::size_t done = device.m_recorded.load(std::memory_order_relaxed);
		// Clips to the room left: with 6144 of 8192 bytes done, a 4096-byte delivery copies 2048,
		// and later ones copy 0.
		const std::size_t n = std::min(static_cast<std::size_t>(length), device.m_bufferBytes - done);
		std::memcpy(device.m_buffer + done, stream, n);
		// Release pairs with the acquire in bytesRecorded(): a reader that sees the count also
		// sees the bytes.
		device.m_recorded.store(done + n, std::memory_order_release);
	}
}
