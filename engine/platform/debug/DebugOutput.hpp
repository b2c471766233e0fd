// The debugger output: standard error here, one write per message.
#pragma once
#include <string>

namespace orx::platform::debug
{
	// Writes text as it is (UTF-8 on standard error).
	void WriteDebugString(const std::u16string& text);

	// Test seam: while set, every message goes to the recorder instead.
	using DebugOutputRecorder = void (*)(const std::u16string& text);

	void SetDebugOutputRecorder(DebugOutputRecorder recorder);
}
