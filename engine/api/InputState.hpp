// The records the input component keeps and offers whole: key tables, the cursor, the pen tablet,
// the pads and the joysticks.
#pragma once
#include <vector>
#include "engine/base/Point.hpp"
#include "engine/base/Ray.hpp"
#include "engine/base/Types.hpp"
#include "engine/platform/input/Joystick.hpp"
#include "engine/platform/input/Wintab.hpp"
#include "engine/platform/input/XInput.hpp"

namespace orx
{
	// Indexed by virtual-key code, 1 = down; mouse buttons included.
	struct KeyboardState
	{
		uint8 current[256] = {};
		uint8 previous[256] = {};
		// The keyboard keys (no mouse buttons) down now or in the previous frame, in a fixed order.
		std::vector<uint8> pressedKeys;
		bool anyClicked = false;
		bool anyPressed = false;
		bool anyReleased = false;
	};

	struct MouseState
	{
		Point pos; // client coordinates
		Point screenPos;
		Point previousPos;
		Point previousScreenPos;
		Point intermediatePos; // a point on the way from previousPos to pos
		int32 wheel = 0; // steps toward the user in the last frame
		int32 wheelH = 0; // steps to the right in the last frame
		Ray ray; // the 3-D ray under the cursor
	};

	struct PenTablet
	{
		void* module = nullptr;
		platform::input::HCTX context = nullptr;
		platform::input::WTInfoWFunction info = nullptr;
		platform::input::WTCloseFunction close = nullptr;
		platform::input::WTOpenWFunction open = nullptr;
		platform::input::WTQueueSizeSetFunction queueSizeSet = nullptr;
		platform::input::WTPacketsGetFunction packetsGet = nullptr;
		uint32 maxPressure = 0;
		int32 maxAzimuth = 0;
		int32 maxAltitude = 0;
		double pressure = 0.0; // 0 to 1
		int32 azimuth = 0;
		int32 altitude = 0;
		bool loaded = false;
		bool pressureSupported = false;
		bool opened = false;
	};

	struct XInputPads
	{
		void* module = nullptr;
		platform::input::XInputGetStateFunction getState = nullptr;
		platform::input::XInputSetStateFunction setState = nullptr;
		platform::input::XInputGetCapabilitiesFunction getCapabilities = nullptr;
		platform::input::XINPUT_STATE state[4];
		uint32 previousButtons[4] = {};
		bool connected[4] = {};
		bool loaded = false;
	};

	struct Joysticks
	{
		platform::input::JOYINFOEX info[4];
		platform::input::JOYCAPSW caps[4];
		uint32 previousButtons[4] = {};
		bool connected[4] = {};
		bool available = false;
	};
}
