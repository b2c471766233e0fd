// Driving a program's window on a private Xvfb with xdotool and collecting the pictures that
// PrintScreen writes into "Screenshot" under the folder the program was started in.
#pragma once
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include "base/WaitFor.hpp"
#include "window/XServer.hpp"

namespace orx::test
{
	// The first visible window whose name is exactly title, waiting up to timeout; "" when none.
	// Names are compared as xdotool prints them: its search does not match names outside ASCII
	// (GTK's Japanese titles).
	inline std::string FindWindow(const XServer& x, const std::string& title, const std::chrono::milliseconds timeout)
	{
		std::string id;
		WaitFor([&] {
			std::istringstream visible(x.tool("/usr/bin/xdotool", { "search", "--onlyvisible", "--name", ".*" }));
			for (std::string window; visible >> window;)
			{
				if (x.tool("/usr/bin/xdotool", { "getwindowname", window }) == title + "\n")
				{
					id = window;
					return true;
				}
			}
			return false;
		}, timeout, std::chrono::milliseconds(100));
		return id;
	}

	// The warning box a start on the software rasterizer (the WARP device) shows, answered with
	// Return as a player would once it is on the screen; false when no such box came up within
	// timeout or it could not be answered.
	inline bool AnswerWarpWarning(const XServer& x, const std::chrono::milliseconds timeout)
	{
		const std::string box = FindWindow(x, "初期化エラー", timeout);
		if (box.empty())
		{
			return false;
		}
		x.tool("/usr/bin/xdotool", { "windowfocus", "--sync", box, "key", "Return" });
		// Gone from the screen once answered.
		return WaitFor([&] { return x.tool("/usr/bin/xwininfo", { "-id", box }).find("IsViewable") == std::string::npos; }, timeout,
			std::chrono::milliseconds(100));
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
