// Pen tablets shaped like Wintab: a library loaded at run time ("libwintab32.so", exporting the
// five C entry points below with these records), found by name like GetProcAddress. No such
// library is packaged for Debian, so on a normal system the load fails; tests install a double.
#pragma once
#include <cstdint>
#include "engine/platform/input/UserInput.hpp"

namespace orx::platform::input
{
	using HCTX = void*;

	constexpr std::uint32_t WTI_DEFSYSCTX = 4;
	constexpr std::uint32_t WTI_DEVICES = 100;
	constexpr std::uint32_t DVC_NPRESSURE = 15;
	constexpr std::uint32_t DVC_ORIENTATION = 17;

	constexpr std::uint32_t PK_BUTTONS = 0x0040;
	constexpr std::uint32_t PK_NORMAL_PRESSURE = 0x0400;
	constexpr std::uint32_t PK_ORIENTATION = 0x1000;

	struct AXIS
	{
		std::int32_t axMin = 0;
		std::int32_t axMax = 0;
		std::uint32_t axUnits = 0;
		std::uint32_t axResolution = 0; // 16.16 fixed point
	};

	struct ORIENTATION
	{
		std::int32_t orAzimuth = 0;
		std::int32_t orAltitude = 0;
		std::int32_t orTwist = 0;
	};

	// The packet of a context whose packet data is PK_NORMAL_PRESSURE | PK_ORIENTATION.
	struct PACKET
	{
		std::uint32_t pkNormalPressure = 0;
		ORIENTATION pkOrientation;
	};

	struct LOGCONTEXTW
	{
		char16_t lcName[40] = {};
		std::uint32_t lcOptions = 0;
		std::uint32_t lcStatus = 0;
		std::uint32_t lcLocks = 0;
		std::uint32_t lcMsgBase = 0;
		std::uint32_t lcDevice = 0;
		std::uint32_t lcPktRate = 0;
		std::uint32_t lcPktData = 0;
		std::uint32_t lcPktMode = 0;
		std::uint32_t lcMoveMask = 0;
		std::uint32_t lcBtnDnMask = 0;
		std::uint32_t lcBtnUpMask = 0;
		std::int32_t lcInOrgX = 0, lcInOrgY = 0, lcInOrgZ = 0;
		std::int32_t lcInExtX = 0, lcInExtY = 0, lcInExtZ = 0;
		std::int32_t lcOutOrgX = 0, lcOutOrgY = 0, lcOutOrgZ = 0;
		std::int32_t lcOutExtX = 0, lcOutExtY = 0, lcOutExtZ = 0;
		std::uint32_t lcSensX = 0, lcSensY = 0, lcSensZ = 0;
		std::int32_t lcSysMode = 0;
		std::int32_t lcSysOrgX = 0, lcSysOrgY = 0, lcSysExtX = 0, lcSysExtY = 0;
		std::uint32_t lcSysSensX = 0, lcSysSensY = 0;
	};

	// The size of the data written, 0 on failure.
	using WTInfoWFunction = std::uint32_t (*)(std::uint32_t category, std::uint32_t index, void* output);
	using WTOpenWFunction = HCTX (*)(WindowHandle window, LOGCONTEXTW* context, int enable);
	using WTCloseFunction = int (*)(HCTX context);
	using WTQueueSizeSetFunction = int (*)(HCTX context, int packets);
	// The number of packets copied (and taken from the queue).
	using WTPacketsGetFunction = int (*)(HCTX context, int maxPackets, void* packets);

	// nullptr when there is no tablet library.
	// The tablet library looked for at run time.
	constexpr char16_t WintabLibraryName[] = u"libwintab32.so";

	void* LoadWintab();

	// An entry point by its Wintab name ("WTInfoW", "WTOpenW", ...); nullptr when missing.
	void* FindWintabFunction(void* module, const char* name);

	void FreeWintab(void* module);

	// The program's module handle, for naming contexts: the load address of the executable.
	std::uintptr_t ProgramModuleHandle();
}
