// System: the per-frame update, exit events and the frame count.
#pragma once
#include "engine/api/ExitEvent.hpp"

namespace orx::System
{
	// Ends the frame just built and runs the per-frame services; false when a watched exit
	// event fired and the application should return from its main function.
	bool Update();

	// Makes every later Update return false.
	void Exit();

	// The ExitEvent bits that end the loop (CloseButton | EscapeKey at first); System::Exit
	// always does.
	void SetExitEventMask(uint32 mask);

	// The events seen by the last Update.
	uint32 GetLastExitEvent();

	// The updates that reached the frame counter.
	uint32 GetFrameCount();
}

namespace orx
{
	// System::Update for a program that draws its picture once and keeps it: the first call
	// clears the targets, later ones show what was drawn without clearing it. One run uses
	// either this or System::Update; a call of the other logs an error and returns false.
	bool WaitKey();
}

namespace orx::Profiler
{
	// The frames of the last completed one-second window.
	int32 FPS();
}
