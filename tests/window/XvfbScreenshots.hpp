// Driving a program's window on a private Xvfb with xdotool and collecting the pictures that
// PrintScreen writes into "Screenshot" under the folder the program was started in.
#pragma once
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include "base/WaitFor.hpp"
#include "window/XServer.hpp"

namespace orx::test
{
	// The first visible window whose name is exactly title, waiting up to timeout; "" when none.
	inline std::string FindWindow(const XServer& x, const std::string& title, const std::chrono::milliseconds timeout)
	{
		std::string id;
		WaitFor([&] {
			const std::string out = x.tool("/usr/bin/xdotool", { "search", "--onlyvisible", "--name", "^" + title + "$" });
			id = out.substr(0, out.find('\n'));
			return !id.empty();
		}, timeout, std::chrono::milliseconds(100));
		return id;
	}

	// The pictures in startDir/Screenshot, oldest first (their names are the local time); one
	// still being written (under its name with ".part" added) is not there yet.
	inline std::vector<std::filesystem::path> ScreenshotFiles(const std::filesystem::path& startDir)
	{
		std::vector<std::filesystem::path> shots;
		std::error_code ec;
		for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(startDir / "Screenshot", ec))
		{
			if (e.path().extension() == ".png")
			{
				shots.push_back(e.path());
			}
		}
		std::sort(shots.begin(), shots.end());
		return shots;
	}

	// Focuses the window and holds a key for holdMs (key down, wait, key up); false when xdotool
	// could not be run.
	inline bool HoldKey(const XServer& x, const std::string& wid, const std::string& key, const int holdMs = 100)
	{
		const std::string seconds = std::to_string(holdMs / 1000.0);
		SpawnOptions options;
		options.env = x.env();
		const pid_t pid = Spawn("/usr/bin/xdotool",
			{ "windowfocus", "--sync", wid, "keydown", key, "sleep", seconds, "keyup", key }, options);
		return pid > 0 && WaitExit(pid, 30000) == std::optional<int>(0);
	}

	// Holds PrintScreen until a new picture appears in startDir/Screenshot (up to attempts tries,
	// each waiting up to perAttempt); the new picture, or nothing.
	inline std::optional<std::filesystem::path> TakeScreenshot(const XServer& x, const std::string& wid,
		const std::filesystem::path& startDir, const int holdMs, const int attempts, const std::chrono::milliseconds perAttempt)
	{
		const size_t before = ScreenshotFiles(startDir).size();
		for (int attempt = 0; attempt < attempts; ++attempt)
		{
			HoldKey(x, wid, "Print", holdMs);
			if (WaitFor([&] { return ScreenshotFiles(startDir).size() > before; }, perAttempt))
			{
				return ScreenshotFiles(startDir).back();
			}
		}
		return std::nullopt;
	}
}
