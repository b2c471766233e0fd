// TextReader against std::getline on std::ifstream, line by line over one 50 MB UTF-8 file of mixed
// ASCII and Japanese lines. Each side opens the file and reads every line inside its timed region,
// both from the page cache (one untimed warm-up read each). Rounds interleave the two sides; the
// medians, their ratio and the load average are printed. Run: bench_TextReaderBench [rounds [side]];
// a side ("reader" or "getline") times that side alone, for a profile of it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <time.h>
#include "engine/base/TextReader.hpp"
#include "engine/base/UTF8Decode.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace
{
	using Clock = std::chrono::steady_clock;

	// This thread's processor time (user and system) in milliseconds: less swayed by other load.
	double CpuMs()
	{
		timespec t{};
		::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
		return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
	}

	struct Times
	{
		double wall = 0;
		double cpu = 0;
	};

	double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		const size_t n = values.size();
		return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
	}

	struct Expected
	{
		size_t lines = 0;
		size_t bytes = 0; // without the LFs
		size_t units = 0; // UTF-16 units in all lines
	};

	// Log lines, Japanese prose, mixed key = value lines, indented code and a few empty lines.
	std::string MakeLine(std::mt19937& random, const size_t index)
	{
		static const char* const words[] = { "ステージ", "敵", "青い球", "決闘", "を倒した", "ボス", "衛星",
			"赤", "緑", "青", "の", "が", "に", "押し出す", "壁", "ブロック", "虹色モード", "ゲージ", "、", "。" };
		static const char* const ascii[] = { "stage", "enemy", "boss", "block", "wall", "speed", "push",
			"gauge", "rainbow", "loaded", "frame", "texture", "sound", "the", "and", "of" };
		const auto pick = [&](const size_t n) { return static_cast<size_t>(random() % n); };
		std::string line;
		switch (pick(10))
		{
		case 0:
			return line;
		case 1:
		case 2:
		case 3:
			line = "2026-12-16 06:" + std::to_string(index % 60) + ":" + std::to_string(pick(60)) + " [info]";
			for (size_t i = 0, n = 4 + pick(10); i < n; ++i)
			{
				line += ' ';
				line += ascii[pick(std::size(ascii))];
			}
			return line + " " + std::to_string(random());
		case 4:
		case 5:
			for (size_t i = 0, n = 6 + pick(20); i < n; ++i)
			{
				line += words[pick(std::size(words))];
			}
			return line;
		case 6:
		case 7:
			line = std::string("title") + std::to_string(pick(100)) + " = ";
			for (size_t i = 0, n = 2 + pick(5); i < n; ++i)
			{
				line += words[pick(std::size(words))];
				line += ' ';
				line += ascii[pick(std::size(ascii))];
			}
			return line;
		default:
			line = std::string(pick(4), '\t') + "if (" + ascii[pick(std::size(ascii))] + " > " + std::to_string(pick(1000)) + ") { return "
				+ ascii[pick(std::size(ascii))] + "; } // " + words[pick(std::size(words))];
			return line;
		}
	}

	Expected WriteFile(const std::string& path, const size_t bytes)
	{
		std::ofstream out(path, std::ios::binary);
		std::mt19937 random(13);
		Expected expected;
		std::string chunk;
		while (expected.bytes + expected.lines < bytes)
		{
			const std::string line = MakeLine(random, expected.lines);
			chunk += line;
			chunk += '\n';
			++expected.lines;
			expected.bytes += line.size();
			// Every character here is in the BMP: one unit per lead byte.
			expected.units += static_cast<size_t>(std::count_if(line.begin(), line.end(), [](const char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
			if (chunk.size() > (1 << 20))
			{
				out << chunk;
				chunk.clear();
			}
		}
		out << chunk;
		return expected;
	}

	// The times of one full read; false when the counts are not the file's.
	bool ReadWithTextReader(const std::string& path, const Expected& expected, Times& times)
	{
		const double cpu = CpuMs();
		const auto begin = Clock::now();
		orx::TextReader reader(orx::platform::text::FromUTF8(path), orx::TextEncoding::UTF8);
		orx::String line;
		size_t lines = 0, units = 0;
		while (reader.readLine(line))
		{
			++lines;
			units += line.size();
		}
		times.wall = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
		times.cpu = CpuMs() - cpu;
		// The reader also gives the empty line after the last LF.
		return lines == expected.lines + 1 && units == expected.units;
	}

	bool ReadWithGetline(const std::string& path, const Expected& expected, Times& times)
	{
		const double cpu = CpuMs();
		const auto begin = Clock::now();
		std::ifstream in(path);
		std::string line;
		size_t lines = 0, bytes = 0;
		while (std::getline(in, line))
		{
			++lines;
			bytes += line.size();
		}
		times.wall = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
		times.cpu = CpuMs() - cpu;
		return lines == expected.lines && bytes == expected.bytes;
	}

	// The decoder alone over the whole file in memory, in one call: what the UTF-16 decode costs.
	double DecodeAlone(const std::string& path, const Expected& expected)
	{
		std::ifstream in(path, std::ios::binary);
		std::string bytes((std::istreambuf_iterator<char>(in)), {});
		const size_t size = bytes.size();
		bytes.resize(size + orx::detail::UTF8DecodePadding);
		std::vector<char16_t> units(size + orx::detail::UTF8DecodePadding);
		const double cpu = CpuMs();
		const size_t count = orx::detail::DecodeUTF8(reinterpret_cast<const unsigned char*>(bytes.data()), size, units.data());
		const double ms = CpuMs() - cpu;
		// Every line's units and one LF after each.
		return count == expected.units + expected.lines ? ms : -1;
	}
}

int main(int argc, char** argv)
{
	const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
	const std::string only = argc > 2 ? argv[2] : "";
	if (!only.empty() && only != "reader" && only != "getline")
	{
		std::fprintf(stderr, "the side is \"reader\" or \"getline\"\n");
		return 1;
	}
	std::string dir = (std::filesystem::temp_directory_path() / "orvex-bench-XXXXXX").string();
	if (!::mkdtemp(dir.data()))
	{
		std::fprintf(stderr, "cannot make a temporary directory\n");
		return 1;
	}
	const std::string path = dir + "/lines.txt";
	const Expected expected = WriteFile(path, 50u * 1024 * 1024);
	std::printf("file: %s, %zu bytes, %zu lines, %zu UTF-16 units\n", path.c_str(), static_cast<size_t>(std::filesystem::file_size(path)),
		expected.lines, expected.units);

	std::vector<double> reader, getline, readerCpu, getlineCpu, decode;
	bool same = true;
	for (int r = -1; r < rounds && same; ++r)
	{
		Times a, b;
		same = (only == "getline" || ReadWithTextReader(path, expected, a)) && (only == "reader" || ReadWithGetline(path, expected, b));
		// Round -1 warms the page cache and both sides' code.
		if (r >= 0)
		{
			reader.push_back(a.wall);
			getline.push_back(b.wall);
			readerCpu.push_back(a.cpu);
			getlineCpu.push_back(b.cpu);
			decode.push_back(DecodeAlone(path, expected));
			std::printf("round %d: TextReader %.1f ms (processor %.1f ms), std::getline %.1f ms (processor %.1f ms)\n", r, a.wall, a.cpu, b.wall, b.cpu);
		}
	}
	std::filesystem::remove_all(dir);
	if (!same || *std::min_element(decode.begin(), decode.end()) < 0)
	{
		std::fprintf(stderr, "a side did not read the lines that were written\n");
		return 1;
	}

	double load[3] = {};
	::getloadavg(load, 3);
	const double a = Median(reader), b = Median(getline);
	std::printf("load average %.2f %.2f %.2f, %d rounds, medians:\n", load[0], load[1], load[2], rounds);
	if (only.empty())
	{
		const double ac = Median(readerCpu), bc = Median(getlineCpu);
		std::printf("processor time: TextReader %.1f ms, std::getline %.1f ms, ratio %.2f; the UTF-16 decode alone %.1f ms (%.0f%% of TextReader)\n",
			ac, bc, ac / bc, Median(decode), 100 * Median(decode) / ac);
		std::printf("TextReader %.1f ms, std::getline %.1f ms, ratio %.2f\n", a, b, a / b);
	}
	else
	{
		std::printf("%s %.1f ms\n", only.c_str(), only == "reader" ? a : b);
	}
	return 0;
}
