// The MIDI output the MIDI component plays to: by default a FluidSynth synthesiser with the General
// MIDI soundfont, rendered into the active audio mixer; for tests a recorder of timed events.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orx::platform::midi
{
	// Why an output could not be opened, in the device errors a program can tell apart.
	enum class OpenResult
	{
		Opened,
		BadDeviceId,
		Allocated,
		NoMemory,
		InvalidParameter,
		NoDevice,
		Other,
	};

	class Output
	{
	public:
		virtual ~Output() = default;

		// One channel or system message packed as status | data1 << 8 | data2 << 16.
		virtual void shortMessage(std::uint32_t message) = 0;

		// A system exclusive message, 0xF0 first; returns once it has been sent.
		virtual void longMessage(const std::uint8_t* data, std::uint32_t length) = 0;
	};

	// Opens the default output; null with the reason in result when none can be had.
	std::unique_ptr<Output> Open(OpenResult& result);

	// Test seam: while set, Open asks the factory instead.
	using OutputFactory = std::function<std::unique_ptr<Output>(OpenResult& result)>;
	void SetOutputFactory(OutputFactory factory);

	// The soundfont the default output loads; empty when none is installed.
	const char* SoundFontPath();

	// Keeps every message its outputs receive with the time it came, from any thread.
	class EventRecorder
	{
	public:
		struct Event
		{
			double millisec = 0;	// monotonic clock
			std::uint32_t message = 0;	// 0 for a long message
			std::vector<std::uint8_t> longData;
		};

		// An output that records into this recorder; the recorder must outlive it.
		std::unique_ptr<Output> makeOutput();

		std::vector<Event> events() const;

		void clear();

	private:
		friend class RecordingOutput;

		void add(Event event);

		mutable std::mutex m_lock;
		std::vector<Event> m_events;
	};
}
