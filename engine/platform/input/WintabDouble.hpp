// A scripted pen tablet standing in for the Wintab library, for tests: while installed,
// LoadWintab gives it and its entry points act on the fields below.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>
#include "engine/platform/input/Wintab.hpp"

namespace orx::platform::input
{
	struct WintabDouble
	{
		// Script.
		std::vector<std::string> missingFunctions; // entry points FindWintabFunction does not find
		bool hasDefaultContext = true;
		LOGCONTEXTW defaultContext;
		bool openSucceeds = true;
		std::optional<AXIS> pressure; // DVC_NPRESSURE of device 0
		std::optional<AXIS> orientation[3]; // DVC_ORIENTATION: azimuth, altitude, twist
		bool queueSizeSucceeds = true;
		std::deque<PACKET> packets;

		// What the component did with it.
		int loadCount = 0;
		int openCount = 0;
		int closeCount = 0;
		int freeCount = 0;
		LOGCONTEXTW openedContext;
		WindowHandle openedWindow = nullptr;
		int openedEnabled = 0;
		int queueSize = 0;
		HCTX context = nullptr; // the open context, nullptr while closed
	};

	// nullptr returns to the real library.
	void InstallWintabDouble(WintabDouble* tablet);
}
