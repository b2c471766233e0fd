// How close the MIDI playback thread sends notes to their due times, through the event recorder:
// songs of 200 notes with gaps of 1 to 40 ms, at speed 1 and at speed 10, several rounds; the
// median, 90th percentile and largest error of each round, and their medians over the rounds.
// Run: bench_MidiTimingBench [rounds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>
#include "engine/audio/Midi.hpp"
#include "engine/platform/midi/MidiOutput.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "tests/midi/MidiWriter.hpp"

namespace
{
	using orx::platform::midi::EventRecorder;

	// Takes a copy because it sorts. With an even count it returns the upper of the two middle
	// values, and the list must not be empty; main guarantees that with at least one round.
	double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		return values[values.size() / 2];
	}

	struct RoundErrors
	{
		double median = 0;
		double p90 = 0;
		double largest = 0;
	};

	// Plays the file once into a recorder and compares the recorded note times with due, which
	// holds milliseconds counted from the first note. Returns false when the song does not load or
	// the number of notes differs from due.
	bool PlayRound(const std::string& path, const double speed, const std::vector<double>& due, RoundErrors& out)
	{
		EventRecorder recorder;
		orx::platform::midi::SetOutputFactory([&](orx::platform::midi::OpenResult& result) {
			result = orx::platform::midi::OpenResult::Opened;
			return recorder.makeOutput();
		});
		{
			orx::CMidi midi;
			if (!midi.load(orx::platform::text::FromUTF8(path)))
			{
				return false;
			}
			midi.setSpeed(speed);
			midi.play(false);
			// The 5 ms sleep only affects how soon the end is noticed. The measured times come
			// from the recorder, so this polling adds nothing to the errors.
			while (!midi.isPaused())
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(5));
			}
		}
		orx::platform::midi::SetOutputFactory(nullptr);

		std::vector<double> times;
		for (const EventRecorder::Event& e : recorder.events())
		{
			// The status is in the low byte and the velocity in the third. For 0x641490 the status
			// is 0x90, note on, and the velocity 0x64 = 100. A note on with velocity 0 means note
			// off in MIDI, so it is not counted.
			if ((e.message & 0xF0) == 0x90 && ((e.message >> 16) & 0x7F) > 0)
			{
				times.push_back(e.millisec);
			}
		}
		// Notes are paired with due times by index, so one lost or extra note would shift every
		// later pair.
		if (times.size() != due.size())
		{
			return false;
		}
		std::vector<double> errors;
		for (std::size_t i = 0; i < times.size(); ++i)
		{
			// Both sides count from the first note, so the delay before playback starts drops out.
			// Notes recorded at 12.0 and 13.4 ms with due times 0 and 1 give errors 0 and 0.4.
			errors.push_back(std::abs((times[i] - times[0]) - due[i]));
		}
		std::sort(errors.begin(), errors.end());
		// For 200 sorted errors these are the elements at 100, 180 and 199.
		out = RoundErrors{ errors[errors.size() / 2], errors[errors.size() * 9 / 10], errors.back() };
		return true;
	}
}

int main(int argc, char** argv)
{
	using namespace orx::test;
	const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvex-midi-bench";
	std::filesystem::create_directories(dir);

	const std::uint32_t gaps[] = { 1, 3, 7, 12, 25, 40, 5, 16, 2, 9 };
	constexpr int Notes = 200;
	for (const double speed : { 1.0, 10.0 })
	{
		// One tick is a millisecond at speed 1 (480 ticks per quarter note at 480000 us).
		TrackEvents events = TrackEvents().tempo(0, 480000);
		std::vector<double> due{ 0.0 };
		for (int i = 0; i < Notes; ++i)
		{
			// The first note starts at tick 0; the later ones cycle through the table from its
			// second entry, so note 1 comes 3 ms after note 0 and note 10 comes 1 ms after note 9.
			const std::uint32_t gap = i == 0 ? 0 : gaps[i % 10];
			// The gap in ticks grows with the speed, so the gap in time stays the same: 7 ms is 7
			// ticks at speed 1 and 70 ticks at speed 10. That is why due needs no scaling. Note
			// numbers stay within 20 to 119, and velocity 100 makes PlayRound count them.
			events.noteOn(std::uint32_t(std::lround(gap * speed)), 0, std::uint8_t(i % 100 + 20), 100);
			if (i > 0)
			{
				due.push_back(due.back() + gap);
			}
		}
		const std::string path = (dir / "timing.mid").string();
		WriteFile(path, Concat({ Header(0, 1, 480), Track(events.end()) }));

		std::vector<double> medians, p90s, largest;
		for (int r = 0; r < rounds; ++r)
		{
			RoundErrors errors;
			if (!PlayRound(path, speed, due, errors))
			{
				std::printf("speed %.0f: the song did not play\n", speed);
				return 1;
			}
			medians.push_back(errors.median);
			p90s.push_back(errors.p90);
			largest.push_back(errors.largest);
		}
		// Each column is a median of its own, so the three figures in a row may come from
		// different rounds.
		std::printf("speed %4.0f: error median %.3f ms, 90th percentile %.3f ms, largest %.3f ms (medians of %d rounds)\n",
			speed, Median(medians), Median(p90s), Median(largest), rounds);
	}
	std::filesystem::remove_all(dir);
	return 0;
}
