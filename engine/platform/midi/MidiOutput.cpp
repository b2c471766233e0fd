// Opening the MIDI output, and the recorder of timed events.
#include "engine/platform/midi/MidiOutput.hpp"
#include <unistd.h>
#include "engine/platform/time/Clock.hpp"

namespace orx::platform::midi
{
	// Chooses between the two ways to get an output: a factory, when one is set, or else
	// FluidSynth. The recorder is a separate path: makeOutput hands out outputs that stamp each
	// message and append it to the recorder's list under its lock, where events and clear meet it.
	std::unique_ptr<Output> OpenFluidSynth(OpenResult& result);

	namespace
	{
		OutputFactory& Factory()
		{
			static OutputFactory factory;
			return factory;
		}
	}

	std::unique_ptr<Output> Open(OpenResult& result)
	{
		// Set beforehand, so a factory that leaves result alone reports Other.
		result = OpenResult::Other;
		if (const OutputFactory& factory = Factory())
		{
			return factory(result);
		}
		return OpenFluidSynth(result);
	}

	// An empty function brings back the FluidSynth output.
	void SetOutputFactory(OutputFactory factory)
	{
		Factory() = std::move(factory);
	}

	const char* SoundFontPath()
	{
		// Debian's General MIDI soundfonts: the one the platform installs, then the system's choice.
		static const char* const Candidates[] = {
			"/usr/share/sounds/sf2/TimGM6mb.sf2",
			"/usr/share/sounds/sf2/default-GM.sf2",
			"/usr/share/sounds/sf2/FluidR3_GM.sf2",
		};
		for (const char* path : Candidates)
		{
			// The first readable file wins, so the order of the list is the order of preference.
			if (::access(path, R_OK) == 0)
			{
				return path;
			}
		}
		return "";
	}

	// Kept outside the unnamed namespace because EventRecorder's friend declaration names this
	// class in the enclosing one, and add is private.
	class RecordingOutput final : public Output
	{
	public:
		explicit RecordingOutput(EventRecorder& recorder)
			: m_recorder(recorder)
		{
		}

		void shortMessage(const std::uint32_t message) override
		{
			// The time is taken before the recorder's lock, so events from different threads can
			// be stored slightly out of time order.
			m_recorder.add(EventRecorder::Event{ Now(), message, {} });
		}

		void longMessage(const std::uint8_t* data, const std::uint32_t length) override
		{
			m_recorder.add(EventRecorder::Event{ Now(), 0, std::vector<std::uint8_t>(data, data + length) });
		}

	private:
		static double Now()
		{
			return double(time::Microseconds()) / 1000.0;
		}

		EventRecorder& m_recorder;
	};

	std::unique_ptr<Output> EventRecorder::makeOutput()
	{
		return std::make_unique<RecordingOutput>(*this);
	}

	std::vector<EventRecorder::Event> EventRecorder::events() const
	{
		// Returns a copy, so the caller can walk it while outputs go on recording.
		std::lock_guard lock(m_lock);
		return m_events;
	}

	void EventRecorder::clear()
	{
		std::lock_guard lock(m_lock);
		m_events.clear();
	}

	void EventRecorder::add(Event event)
	{
		std::lock_guard lock(m_lock);
		m_events.push_back(std::move(event));
	}
}
