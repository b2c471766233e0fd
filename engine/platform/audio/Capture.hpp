// The default capture device as the recorder sees it: the formats it offers, and one buffer of
// 16-bit stereo frames that the device fills on its own thread while the count of recorded bytes
// is read without a lock.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orx::platform::audio
{
	// Format bits of 16-bit stereo: 8 (11025 Hz), 128 (22050 Hz), 2048 (44100 Hz).
	constexpr std::uint32_t Capture11025 = 8;
	constexpr std::uint32_t Capture22050 = 128;
	constexpr std::uint32_t Capture44100 = 2048;

	// The format bits of the default capture device; 0 when there is none. SDL converts any
	// rate the device has, so a device offers all three.
	std::uint32_t CaptureFormats();

	// Test seam: the count of capture devices in place of SDL's (-1 when the backend cannot list
	// them); null gives SDL's back.
	void SetCaptureDeviceCount(int (*count)());

	class CaptureDevice
	{
	public:
		CaptureDevice() = default;
		~CaptureDevice();
		CaptureDevice(const CaptureDevice&) = delete;
		CaptureDevice& operator=(const CaptureDevice&) = delete;

		// Opens the default device for 16-bit stereo at rate, paused; false when it cannot.
		bool open(std::uint32_t rate);

		// The buffer the device fills from its start; its recorded count starts at 0.
		void addBuffer(void* data, std::size_t bytes);

		// Starts or resumes filling.
		bool start();

		// Stops filling and gives the buffer back; the recorded count is kept.
		void reset();

		void close();

		bool isOpen() const { return m_device != 0; }

		std::size_t bytesRecorded() const { return m_recorded.load(std::memory_order_acquire); }

	private:
		static void Callback(void* self, std::uint8_t* stream, int length);

		std::uint32_t m_device = 0;
		bool m_audioInit = false;
		std::uint8_t* m_buffer = nullptr;
		std::size_t m_bufferBytes = 0;
		std::atomic<std::size_t> m_recorded{ 0 };
	};
}
