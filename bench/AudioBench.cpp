// Decoding a three-minute MP3 and Ogg Vorbis file through Wave against the mpg123 and oggdec tools
// writing to nothing, and the mixer's cost for 20 voices at speed 1.5 against one audio period.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "engine/audio/Wave.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexMP3.hpp"
#include "engine/platform/audio/Mixer.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace
{
	constexpr uint32_t Seconds = 180;
	constexpr uint32_t Rate = 44100;
	constexpr uint32_t Period = 1024;	// frames of the device period the mixer asks for
	constexpr int Voices = 20;

	std::string g_mp3;
	std::string g_ogg;

	bool Run(const std::string& command)
	{
		return std::system(command.c_str()) == 0;
	}

	void WaveLoad(benchmark::State& state, const std::string* path)
	{
		const orx::FilePath file = orx::platform::text::FromUTF8(*path);
		for (auto _ : state)
		{
			const orx::Wave wave = orx::Wave::load(file);
			benchmark::DoNotOptimize(wave.data());
			if (wave.lengthSample() < (Seconds - 1) * Rate)
			{
				state.SkipWithError("the file did not decode whole");
			}
		}
	}

	void Tool(benchmark::State& state, const std::string* command)
	{
		for (auto _ : state)
		{
			if (!Run(*command))
			{
				state.SkipWithError("the tool failed");
			}
		}
	}

	void MixVoices(benchmark::State& state)
	{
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
			buffer.frames = reinterpret_cast<const int16_t*>(tone.data());
			buffer.frameCount = tone.lengthSample();
			buffer.playBegin = static_cast<uint32_t>(i) * 1000;
			buffer.loopCount = orx::platform::audio::LoopInfinite;
			buffer.endOfStream = true;
			voice->submit(buffer);
			voice->setFrequencyRatio(1.5f);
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

	void PrintRatio(const Recorder& recorder, const char* ours, const char* theirs)
	{
		const auto a = recorder.times.find(ours);
		const auto b = recorder.times.find(theirs);
		if (a != recorder.times.end() && b != recorder.times.end())
		{
			std::printf("%s %.1f ms, %s %.1f ms, ratio %.2f\n", ours, a->second * 1e3, theirs, b->second * 1e3, a->second / b->second);
		}
	}
}

int main(int argc, char** argv)
{
	std::string dir = (std::filesystem::temp_directory_path() / "orvex-audio-bench-XXXXXX").string();
	if (!::mkdtemp(dir.data()))
	{
		std::fprintf(stderr, "cannot make a temporary directory\n");
		return 1;
	}
	// Three minutes of a chord with some noise in it, stereo.
	g_mp3 = dir + "/music.mp3";
	g_ogg = dir + "/music.ogg";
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

	static const std::string mpg123 = "mpg123 -q -s '" + g_mp3 + "' > /dev/null";
	static const std::string oggdec = "oggdec -Q -R -o - '" + g_ogg + "' > /dev/null";
	benchmark::RegisterBenchmark("Wave MP3", WaveLoad, &g_mp3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
	benchmark::RegisterBenchmark("mpg123 tool", Tool, &mpg123)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
	benchmark::RegisterBenchmark("Wave Ogg", WaveLoad, &g_ogg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
	benchmark::RegisterBenchmark("oggdec tool", Tool, &oggdec)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
	benchmark::RegisterBenchmark("mixer 20 voices at 1.5", MixVoices)->Unit(benchmark::kMicrosecond)->UseRealTime();
	benchmark::Initialize(&argc, argv);
	Recorder recorder;
	benchmark::RunSpecifiedBenchmarks(&recorder);
	benchmark::Shutdown();

	PrintRatio(recorder, "Wave MP3", "mpg123 tool");
	PrintRatio(recorder, "Wave Ogg", "oggdec tool");
	const auto mix = recorder.times.find("mixer 20 voices at 1.5");
	if (mix != recorder.times.end())
	{
		const double period = double(Period) / Rate;
		std::printf("mixer: %.1f us for %u frames, period %.1f us, ratio %.4f\n", mix->second * 1e6, Period, period * 1e6, mix->second / period);
	}
	std::filesystem::remove_all(dir);
	return 0;
}
