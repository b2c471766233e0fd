// Decoding a three-minute MP3 and Ogg Vorbis file through Wave against the mpg123 and oggdec tools
// writing to nothing (interleaved rounds, medians of wall and CPU time, with the load average),
// and the mixer's cost for 20 voices at speed 1.5 against one audio period.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <sys/resource.h>
#include "bench/CpuClock.hpp"
#include "engine/audio/Wave.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexMP3.hpp"
#include "engine/platform/audio/Mixer.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace
{
	// Makes its own test music with ffmpeg, then measures first the mixer and after it the
	// decoders. Google Benchmark runs MixVoices, and Recorder keeps the time per iteration under
	// the benchmark's name, because main needs the figure again after the run. CompareDecode then
	// plays TimeWave against TimeTool on the same file. The engine object and its MP3 part must be
	// up before the first Wave is loaded from the MP3. Once the temporary directory exists, each
	// way out of main removes it.
	constexpr uint32_t Seconds = 180;
	constexpr uint32_t Rate = 44100;
	constexpr uint32_t Period = 1024;	// frames of the device period the mixer asks for
	constexpr int Voices = 20;

	std::string g_mp3;
	std::string g_ogg;

	bool Run(const std::string& command)
	{
		// system gives the shell's exit status, so a tool that is not installed counts as a
		// failure just like one that exits with an error.
		return std::system(command.c_str()) == 0;
	}

	struct Timing
	{
		double wallMs = 0;
		// For Wave this is the CPU time of the calling thread, for a tool that of the child
		// processes.
		double cpuMs = 0;
	};

	double NowMs()
	{
		return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	// User and system time of the children waited for so far.
	double ChildrenCpuMs()
	{
		// Children count here once they have ended and been waited for. system waits for its
		// shell, so the difference around Run holds the finished tool, and the shell's own small
		// share.
		rusage usage{};
		getrusage(RUSAGE_CHILDREN, &usage);
		// Seconds and microseconds are both brought to milliseconds: 1 s and 250000 us give 1250.
		return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
	}

	bool TimeWave(const std::string& path, Timing& out)
	{
		const orx::FilePath file = orx::platform::text::FromUTF8(path);
		const double wall = NowMs();
		const double cpu = bench::ThreadCpuMs();
		bool whole = false;
		{
			// Freed inside the timing, as the tool's memory is when it exits.
			const orx::Wave wave = orx::Wave::load(file);
			benchmark::DoNotOptimize(wave.data());
			// One second may be missing, as codecs can add or drop a little at the ends: 179 *
			// 44100 = 7893900 samples are enough. A file cut shorter than that makes the
			// comparison stop.
			whole = wave.lengthSample() >= (Seconds - 1) * Rate;
		}
		out.cpuMs = bench::ThreadCpuMs() - cpu;
		out.wallMs = NowMs() - wall;
		return whole;
	}

	bool TimeTool(const std::string& command, Timing& out)
	{
		const double wall = NowMs();
		const double cpu = ChildrenCpuMs();
		const bool ok = Run(command);
		out.cpuMs = ChildrenCpuMs() - cpu;
		out.wallMs = NowMs() - wall;
		return ok;
	}

	// Works on a copy, so the caller's order stays. An even count gives the mean of the two middle
	// values; the list must not be empty, as n / 2 - 1 would wrap round.
	double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		const size_t n = values.size();
		return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
	}

	// Rounds of one decode each, the first of a round alternating, after one round not counted.
	void CompareDecode(const char* ours, const std::string& path, const char* theirs, const std::string& command, const int rounds)
	{
		std::vector<double> oursWall, oursCpu, theirsWall, theirsCpu;
		// Round -1 warms the file cache and the libraries. In C++ -1 % 2 is -1, so that round
		// takes the else branch and the tool goes first; of the 7 counted rounds Wave then leads
		// in 0, 2, 4 and 6.
		for (int round = -1; round < rounds; ++round)
		{
			Timing a;
			Timing b;
			bool ok = true;
			if (round % 2 == 0)
			{
				ok = TimeWave(path, a) && TimeTool(command, b);
			}
			else
			{
				ok = TimeTool(command, b) && TimeWave(path, a);
			}
			if (!ok)
			{
				std::printf("%s: the file did not decode whole, or the tool failed\n", ours);
				return;
			}
			if (round >= 0)
			{
				oursWall.push_back(a.wallMs);
				oursCpu.push_back(a.cpuMs);
				theirsWall.push_back(b.wallMs);
				theirsCpu.push_back(b.cpuMs);
			}
		}
		// Stays at -1 in the printout if the system cannot give a load average.
		double load[1] = { -1 };
		getloadavg(load, 1);
		const double wallA = Median(oursWall), wallB = Median(theirsWall);
		const double cpuA = Median(oursCpu), cpuB = Median(theirsCpu);
		// Ratios are Wave over tool, so a value below 1 means Wave was faster.
		std::printf("%s %.1f ms, %s %.1f ms, ratio %.2f (CPU %.1f ms against %.1f ms, ratio %.2f; medians of %d rounds; load average %.2f)\n",
			ours, wallA, theirs, wallB, wallA / wallB, cpuA, cpuB, cpuA / cpuB, rounds, load[0]);
	}

	void MixVoices(benchmark::State& state)
	{
		// The switch is static, not part of one mixer, so it is put back as soon as this mixer is
		// open. The loop below then calls render itself.
		orx::platform::audio::Mixer::SetManualMode(true, Rate);
		orx::platform::audio::Mixer mixer;
		mixer.open();
		orx::platform::audio::Mixer::SetManualMode(false);
		const orx::Wave tone(Rate * 10, Rate, 330.0);
		std::vector<std::unique_ptr<orx::platform::audio::Voice>> voices;
		for (int i = 0; i < Voices; ++i)
		{
			auto voice = mixer.createVoice(Rate, 2.0f);
			orx::platform::audio::Buffer buffer;
			// The buffer holds a bare pointer into tone, which is declared before voices and so
			// outlives them.
			buffer.frames = reinterpret_cast<const int16_t*>(tone.data());
			buffer.frameCount = tone.lengthSample();
			// Voices start 1000 frames apart, from 0 to 19000, so they do not all read the same
			// samples at once.
			buffer.playBegin = static_cast<uint32_t>(i) * 1000;
			// The benchmark library picks the number of iterations. At speed 1.5 a render uses
			// 1536 of the 441000 frames, so without looping the voices would run dry after some
			// 287 renders and the rest would time silence.
			buffer.loopCount = orx::platform::audio::LoopInfinite;
			buffer.endOfStream = true;
			voice->submit(buffer);
			voice->setFrequencyRatio(1.5f);
			// Over 20 voices the gains add up to 1.0 on the left and 0.8 on the right.
			voice->setChannelVolumes(0.05f, 0.04f);
			voice->start();
			voices.push_back(std::move(voice));
		}
		std::vector<float> out(Period * 2);
		for (auto _ : state)
		{
			mixer.render(out.data(), Period);
			benchmark::DoNotOptimize(out.data());
		}
		voices.clear();
	}

	class Recorder : public benchmark::ConsoleReporter
	{
	public:
		void ReportRuns(const std::vector<Run>& runs) override
		{
			for (const Run& run : runs)
			{
				// Skips failed runs and the aggregate rows (mean, median) that repetitions add,
				// which are not measurements of their own.
				if (run.run_type == Run::RT_Iteration && !run.error_occurred)
				{
					// Seconds per iteration.
					times[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
				}
			}
			ConsoleReporter::ReportRuns(runs);
		}

		std::map<std::string, double> times;
	};
}

int main(int argc, char** argv)
{
	// mkdtemp writes the real name over the XXXXXX in the string's own memory, so from then on dir
	// is the directory that was made.
	std::string dir = (std::filesystem::temp_directory_path() / "orvex-audio-bench-XXXXXX").string();
	if (!::mkdtemp(dir.data()))
	{
		std::fprintf(stderr, "cannot make a temporary directory\n");
		return 1;
	}
	// Three minutes of a chord with some noise in it, stereo.
	g_mp3 = dir + "/music.mp3";
	g_ogg = dir + "/music.ogg";
	// The bar between the two expressions separates the left and right channel. The double quotes
	// keep the shell from taking it as a pipe. The s=44100 must agree with Rate, which TimeWave
	// uses to check the length.
	const std::string source = "-f lavfi -i \"aevalsrc=0.3*sin(2*PI*220*t)+0.2*sin(2*PI*331*t)+0.1*sin(2*PI*554*t)+0.05*(random(0)-0.5)"
		"|0.3*sin(2*PI*221*t)+0.2*sin(2*PI*440*t)+0.05*(random(1)-0.5):s=44100:d=" + std::to_string(Seconds) + "\"";
	const std::string ffmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -y ";
	if (!Run(ffmpeg + source + " -c:a libmp3lame -b:a 192k '" + g_mp3 + "'")
		|| !Run(ffmpeg + source + " -c:a libvorbis -q:a 6 '" + g_ogg + "'"))
	{
		std::fprintf(stderr, "ffmpeg could not make the files\n");
		std::filesystem::remove_all(dir);
		return 1;
	}
	std::printf("files: %s (%ju bytes), %s (%ju bytes)\n", g_mp3.c_str(), static_cast<uintmax_t>(std::filesystem::file_size(g_mp3)),
		g_ogg.c_str(), static_cast<uintmax_t>(std::filesystem::file_size(g_ogg)));

	orx::OrvexEngine engine;
	if (!orx::OrvexEngine::GetMP3()->init())
	{
		std::fprintf(stderr, "libmpg123 could not be loaded\n");
		std::filesystem::remove_all(dir);
		return 1;
	}

	// Both tools write their samples to standard output, which is thrown away, so no disk writing
	// is in their time.
	const std::string mpg123 = "mpg123 -q -s '" + g_mp3 + "' > /dev/null";
	const std::string oggdec = "oggdec -Q -R -o - '" + g_ogg + "' > /dev/null";
	// The name is also the key looked up in recorder.times below, so the two must stay the same.
	benchmark::RegisterBenchmark("mixer 20 voices at 1.5", MixVoices)->Unit(benchmark::kMicrosecond)->UseRealTime();
	benchmark::Initialize(&argc, argv);
	Recorder recorder;
	benchmark::RunSpecifiedBenchmarks(&recorder);
	benchmark::Shutdown();

	constexpr int Rounds = 7;
	CompareDecode("Wave MP3", g_mp3, "mpg123 tool", mpg123, Rounds);
	CompareDecode("Wave Ogg", g_ogg, "oggdec tool", oggdec, Rounds);
	const auto mix = recorder.times.find("mixer 20 voices at 1.5");
	// A filter given on the command line can leave the mixer benchmark out; then there is no entry
	// and no line for it.
	if (mix != recorder.times.end())
	{
		// 1024 / 44100 is about 23.2 ms, so a mixer time of 232 us prints as a ratio of about
		// 0.01.
		const double period = double(Period) / Rate;
		std::printf("mixer: %.1f us for %u frames, period %.1f us, ratio %.4f\n", mix->second * 1e6, Period, period * 1e6, mix->second / period);
	}
	std::filesystem::remove_all(dir);
	return 0;
}
