// Downloading 200 MB from a loopback server through the Internet component against the curl tool,
// in interleaved rounds of the same run; prints both medians and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/net/Http.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "tests/net/LoopbackServer.hpp"

namespace
{
	// Starts a local server, fetches the same URL in turn with the engine and with curl, and
	// compares the medians. Each download is written to a file in a directory named after the
	// process id, so parallel runs do not collide. The exit code stays 1 until all the rounds have
	// succeeded. The 200 in the printed text and in the MB/s sums is this size in units of 1024 *
	// 1024 and has to change with it.
	constexpr long long Size = 200LL * 1024 * 1024;
	constexpr int Rounds = 5;

	double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		// For the 5 rounds this is index 2, the true middle.
		return values[values.size() / 2];
	}

	double Seconds(const std::chrono::steady_clock::time_point start)
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
}

int main()
{
	namespace fs = std::filesystem;
	const fs::path dir = fs::temp_directory_path() / ("orvex-download-bench-" + std::to_string(::getpid()));
	fs::create_directories(dir);
	int result = 1;
	{
		// The inner block ends the server's life before the directory that holds its log is
		// removed.
		orx::test::LoopbackServer server(std::string(ORVEX_SOURCE_DIR) + "/tests/net/LoopbackServer.py", (dir / "requests.log").string());
		if (server.port() == 0)
		{
			std::fprintf(stderr, "the loopback server did not start\n");
		}
		else
		{
			const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/file?size=" + std::to_string(Size);
			const std::string ours = (dir / "engine.bin").string();
			const std::string theirs = (dir / "curl.bin").string();
			const std::string command = "curl -s -o '" + theirs + "' '" + url + "'";
			orx::platform::net::SetConnectedOverride(true);
			orx::OrvexEngine engine;
			orx::IOrvexInternet* net = orx::OrvexEngine::GetInternet();
			std::vector<double> engineTimes;
			std::vector<double> curlTimes;
			bool ok = true;
			for (int round = 0; round < Rounds && ok; ++round)
			{
				auto start = std::chrono::steady_clock::now();
				orx::int64 length = 0;
				// Opening is timed along with the transfer, since curl's time also includes its
				// connection, and the start of its process.
				ok = net->open(orx::platform::text::FromUTF8(url), length) && net->downloadToFile(orx::platform::text::FromUTF8(ours));
				engineTimes.push_back(Seconds(start));
				start = std::chrono::steady_clock::now();
				// curl is skipped once the engine has failed. A time is still pushed, but after a
				// failure no median is printed.
				ok = ok && std::system(command.c_str()) == 0;
				curlTimes.push_back(Seconds(start));
				// Checked after both clocks have stopped. A transfer cut short ends the rounds,
				// even if both sides reported success.
				ok = ok && fs::file_size(ours) == Size && fs::file_size(theirs) == Size;
			}
			if (ok)
			{
				const double a = Median(engineTimes);
				const double b = Median(curlTimes);
				// A median of 0.1 s prints as 100.0 ms and 2000 MB/s; a ratio above 1 means the
				// engine was slower.
				std::printf("200 MB over loopback, median of %d rounds: engine %.1f ms (%.0f MB/s), curl tool %.1f ms (%.0f MB/s), ratio %.3f\n",
					Rounds, a * 1e3, 200 / a, b * 1e3, 200 / b, a / b);
				result = 0;
			}
			else
			{
				std::fprintf(stderr, "a download failed\n");
			}
		}
	}
	fs::remove_all(dir);
	return result;
}
