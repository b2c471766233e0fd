// TextReader against std::getline on std::ifstream, line by line over one 50 MB UTF-8 file.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "engine/base/TextReader.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace
{
	std::string g_path;
	size_t g_lines = 0;

	void WriteFile(const std::string& path, const size_t bytes)
	{
		std::ofstream out(path, std::ios::binary);
		std::string line;
		size_t written = 0;
		for (size_t i = 0; written < bytes; ++i)
		{
			line = "line " + std::to_string(i) + ": the quick brown fox, 日本語のテキスト, " + std::string(i % 40, 'x') + "\n";
			out << line;
			written += line.size();
			++g_lines;
		}
	}

	void TextReaderLines(benchmark::State& state)
	{
		for (auto _ : state)
		{
			orx::TextReader reader(orx::platform::text::FromUTF8(g_path), orx::TextEncoding::UTF8);
			orx::String line;
			size_t lines = 0, units = 0;
			while (reader.readLine(line))
			{
				++lines;
				units += line.size();
			}
			benchmark::DoNotOptimize(units);
			// The reader also gives the empty line after the last LF.
			if (lines != g_lines + 1)
			{
				state.SkipWithError("wrong line count");
			}
		}
		state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(g_path)));
	}

	void IfstreamGetline(benchmark::State& state)
	{
		for (auto _ : state)
		{
			std::ifstream in(g_path);
			std::string line;
			size_t lines = 0, bytes = 0;
			while (std::getline(in, line))
			{
				++lines;
				bytes += line.size();
			}
			benchmark::DoNotOptimize(bytes);
			if (lines != g_lines)
			{
				state.SkipWithError("wrong line count");
			}
		}
		state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(g_path)));
	}

	// Keeps each run's real time per iteration beside the usual console output.
	class Recorder : public benchmark::ConsoleReporter
	{
	public:
		void ReportRuns(const std::vector<Run>& runs) override
		{
			for (const Run& run : runs)
			{
				if (run.run_type == Run::RT_Iteration && !run.error_occurred)
				{
					times[run.benchmark_name()] = run.GetAdjustedRealTime();
				}
			}
			ConsoleReporter::ReportRuns(runs);
		}

		std::map<std::string, double> times;
	};
}

int main(int argc, char** argv)
{
	std::string dir = (std::filesystem::temp_directory_path() / "orvex-bench-XXXXXX").string();
	if (!::mkdtemp(dir.data()))
	{
		std::fprintf(stderr, "cannot make a temporary directory\n");
		return 1;
	}
	g_path = dir + "/lines.txt";
	WriteFile(g_path, 50u * 1024 * 1024);
	std::printf("file: %s, %zu bytes, %zu lines\n", g_path.c_str(), static_cast<size_t>(std::filesystem::file_size(g_path)), g_lines);

	benchmark::RegisterBenchmark("TextReader::readLine", TextReaderLines)->Unit(benchmark::kMillisecond)->Iterations(3);
	benchmark::RegisterBenchmark("std::getline(ifstream)", IfstreamGetline)->Unit(benchmark::kMillisecond)->Iterations(3);
	benchmark::Initialize(&argc, argv);
	Recorder recorder;
	benchmark::RunSpecifiedBenchmarks(&recorder);
	benchmark::Shutdown();

	const auto reader = recorder.times.find("TextReader::readLine/iterations:3");
	const auto getline = recorder.times.find("std::getline(ifstream)/iterations:3");
	if (reader != recorder.times.end() && getline != recorder.times.end())
	{
		std::printf("TextReader %.1f ms, std::getline %.1f ms, ratio %.2f\n", reader->second, getline->second, reader->second / getline->second);
	}
	std::filesystem::remove_all(dir);
	return 0;
}
