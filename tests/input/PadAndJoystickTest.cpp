// Pads and joysticks read from SDL virtual devices: buttons, axes, POV, connection messages,
// polling only after device changes, vibration.
#include <SDL.h>
#include <vector>
#include "InputTestSupport.hpp"
#include "engine/api/Input.hpp"
#include "engine/core/MainWindowProc.hpp"
#include "engine/platform/window/Events.hpp"

using namespace orx;
using orx::test::InputFixture;
namespace pi = orx::platform::input;

namespace
{
	// Feeds SDL virtual devices to the input component and checks what appears in its XInput and
	// joystick tables. The fixture opens each device so that a test can set its buttons, axes and
	// hats, and closes the remaining ones at tear-down. A new device shows up only after a
	// device-change notice and an update, while a lost one is found by a plain update. Most tests
	// send that notice directly; one lets SDL's own event carry it through the window procedure.
	// Rumble calls end in a static list that the vibration test reads.
	struct Rumble
	{
		Uint16 low;
		Uint16 high;
	};

	// One list for the whole process, so a test that reads it has to clear it first.
	std::vector<Rumble>& Rumbles()
	{
		static std::vector<Rumble> rumbles;
		return rumbles;
	}

	int SDLCALL RecordRumble(void*, const Uint16 low, const Uint16 high)
	{
		Rumbles().push_back({ low, high });
		// 0 tells SDL that the rumble succeeded.
		return 0;
	}

	// Keeps the handles of the opened devices. It does not initialise SDL's joystick subsystem
	// itself, so the tests attach devices only after start().
	class DeviceFixture : public InputFixture
	{
	protected:
		void TearDown() override
		{
			// The window procedure is process-wide and one test installs it. It is removed before
			// the engine goes, so that no later message is handed to a procedure whose registry is
			// gone.
			platform::window::SetWindowProcedure(nullptr);
			for (SDL_Joystick* device : m_devices)
			{
				SDL_JoystickClose(device);
			}
			m_devices.clear();
			InputFixture::TearDown();
		}

		// A virtual game controller with every standard button and axis.
		SDL_Joystick* attachPad()
		{
			SDL_VirtualJoystickDesc desc{};
			desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
			desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
			// The counts cover SDL's controller enums, which lets the tests pass SDL_CONTROLLER_
			// constants directly as button and axis numbers of the raw joystick.
			desc.naxes = SDL_CONTROLLER_AXIS_MAX;
			desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
			desc.name = "test pad";
			desc.Rumble = &RecordRumble;
			return open(SDL_JoystickAttachVirtualEx(&desc));
		}

		SDL_Joystick* attachStick(const int axes, const int buttons, const int hats)
		{
			return open(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, axes, buttons, hats));
		}

		// SDL detaches by device index, which can shift as devices come and go, so the index is
		// looked up from the instance ID, which stays with the device. The handle also leaves
		// m_devices, or TearDown would close it a second time.
		void detach(SDL_Joystick* device)
		{
			const SDL_JoystickID instance = SDL_JoystickInstanceID(device);
			for (int index = 0; index < SDL_NumJoysticks(); ++index)
			{
				if (SDL_JoystickGetDeviceInstanceID(index) == instance)
				{
					ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
				}
			}
			std::erase(m_devices, device);
			SDL_JoystickClose(device);
		}

		// The notice and the update belong together: only after both do the tests expect an
		// attached device in the tables.
		void deviceChange()
		{
			input().notifyDeviceChange();
			input().update();
		}

	private:
		SDL_Joystick* open(const int index)
		{
			// EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
			// this function returns a pointer.
			EXPECT_GE(index, 0) << SDL_GetError();
			SDL_Joystick* device = SDL_JoystickOpen(index);
			EXPECT_NE(device, nullptr) << SDL_GetError();
			m_devices.push_back(device);
			return device;
		}

		std::vector<SDL_Joystick*> m_devices;
	};
}

TEST_F(DeviceFixture, NoDevicesAtStart)
{
	start();
	input().update();
	// Loaded and available say that the interfaces can be used, not that a device is present: both
	// are true with all four slots empty.
	EXPECT_TRUE(Input::GetXInput().loaded);
	EXPECT_TRUE(Input::GetJoysticks().available);
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FALSE(Input::GetXInput().connected[i]);
		EXPECT_FALSE(Input::GetJoysticks().connected[i]);
	}
	EXPECT_TRUE(log.contains(u"XInput コントローラーを使用できます。"));
	EXPECT_TRUE(log.contains(u"ジョイスティックを使用できます。"));
}

TEST_F(DeviceFixture, PadButtonsAndAxesReadAsXInput)
{
	start();
	SDL_Joystick* pad = attachPad();
	deviceChange();
	// Held by reference, so every later update shows through it without fetching the table again.
	const XInputPads& pads = Input::GetXInput();
	ASSERT_TRUE(pads.connected[0]);
	EXPECT_FALSE(pads.connected[1]);
	EXPECT_TRUE(log.contains(u"XInput コントローラ [0] が接続されました。"));

	const struct { SDL_GameControllerButton button; uint16 bit; } buttons[] = {
		{ SDL_CONTROLLER_BUTTON_A, 0x1000 }, { SDL_CONTROLLER_BUTTON_B, 0x2000 },
		{ SDL_CONTROLLER_BUTTON_X, 0x4000 }, { SDL_CONTROLLER_BUTTON_Y, 0x8000 },
		{ SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001 }, { SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002 },
		{ SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004 }, { SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008 },
		{ SDL_CONTROLLER_BUTTON_START, 0x0010 }, { SDL_CONTROLLER_BUTTON_BACK, 0x0020 },
		{ SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040 }, { SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080 },
		{ SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100 }, { SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200 },
		{ SDL_CONTROLLER_BUTTON_GUIDE, 0 }, // XInput has no bit for it
	};
	for (const auto& b : buttons)
	{
		// Each button goes down and up alone over two updates. For A, wButtons reads 0x1000 and
		// then 0, while previousButtons trails one update behind with 0 and then 0x1000.
		SCOPED_TRACE(b.button);
		SDL_JoystickSetVirtualButton(pad, b.button, 1);
		input().update();
		EXPECT_EQ(pads.state[0].Gamepad.wButtons, b.bit);
		EXPECT_EQ(pads.previousButtons[0], 0);
		SDL_JoystickSetVirtualButton(pad, b.button, 0);
		input().update();
		EXPECT_EQ(pads.state[0].Gamepad.wButtons, 0);
		EXPECT_EQ(pads.previousButtons[0], b.bit);
	}

	const uint32 packet = pads.state[0].dwPacketNumber;
	SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 12000);
	SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768); // pushed up
	SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
	SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 32767); // pushed down
	SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
	SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0); // a raw trigger axis runs from -32768 (released): half way
	input().update();
	// XInput's y axes grow upwards and SDL's downwards, so y changes sign. Negating -32768 would
	// give 32768, which does not fit in 16 bits, so 32767 is expected, while 32767 becomes -32767.
	// The x axes pass unchanged, -32768 included.
	const auto& gamepad = pads.state[0].Gamepad;
	EXPECT_EQ(gamepad.sThumbLX, 12000);
	EXPECT_EQ(gamepad.sThumbLY, 32767);
	EXPECT_EQ(gamepad.sThumbRX, -32768);
	EXPECT_EQ(gamepad.sThumbRY, -32767);
	EXPECT_EQ(gamepad.bLeftTrigger, 255);
	EXPECT_NEAR(gamepad.bRightTrigger, 128, 1); // SDL rounds its half-way value
	EXPECT_NE(pads.state[0].dwPacketNumber, packet);
	// The packet number must change when the pad's state does and stand still over an update that
	// finds the same state. How far it steps is left open.
	const uint32 moved = pads.state[0].dwPacketNumber;
	input().update();
	EXPECT_EQ(pads.state[0].dwPacketNumber, moved); // nothing changed
}

TEST_F(DeviceFixture, UnpluggedPadIsNotPolledUntilADeviceChange)
{
	start();
	attachPad();
	attachPad();
	SDL_Joystick* third = attachPad();
	deviceChange();
	const XInputPads& pads = Input::GetXInput();
	ASSERT_TRUE(pads.connected[0] && pads.connected[1] && pads.connected[2]);
	SDL_JoystickSetVirtualButton(third, SDL_CONTROLLER_BUTTON_A, 1);
	input().update();
	ASSERT_EQ(pads.state[2].Gamepad.wButtons, 0x1000);

	detach(third);
	// No device change is sent: a plain update is enough to notice the loss, clear the slot and
	// log it.
	input().update();
	EXPECT_FALSE(pads.connected[2]);
	EXPECT_EQ(pads.state[2].Gamepad.wButtons, 0); // zeroed
	EXPECT_TRUE(pads.connected[0] && pads.connected[1]);
	input().update();
	// Still one line after a second update, so the loss is reported when it happens and not in
	// every frame.
	EXPECT_EQ(log.count(u"XInput コントローラ [2] が切断されました。"), 1u);

	attachPad(); // plugged back in: nobody looks until the device change arrives
	input().update();
	input().update();
	EXPECT_FALSE(pads.connected[2]);
	EXPECT_EQ(log.count(u"XInput コントローラ [2] が接続されました。"), 1u);

	deviceChange();
	EXPECT_TRUE(pads.connected[2]);
	EXPECT_EQ(log.count(u"XInput コントローラ [2] が接続されました。"), 2u);
	// The new pad takes the free slot 2, hence a second connection line for [2] and none for [3].
	EXPECT_EQ(log.count(u"XInput コントローラ [3]"), 0u);
}

TEST_F(DeviceFixture, SDLsNoticeOfAnAddedDeviceReachesTheInputThroughTheWindowProcedure)
{
	struct Case
	{
		const char* name;
		bool pad;
	};
	const Case cases[] = { { "pad", true }, { "joystick", false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// start() builds the new registry before it replaces the old pointer, so without this
		// reset two registries would exist at once in the second case.
		engine.reset();
		start();
		platform::window::SetWindowProcedure(&MainWindowProc);
		// Delivers whatever is already queued, so that a connection seen later can come only from
		// the device plugged in below.
		platform::window::PumpMessages();
		input().update();
		// A pad also appears in the joystick table, so the pad case asks the XInput table in order
		// to test that path.
		const auto connected = [&] { return c.pad ? Input::GetXInput().connected[0] : Input::GetJoysticks().connected[0]; };
		const auto plug = [&] { return c.pad ? attachPad() : attachStick(2, 4, 1); };
		// The second round shows that a slot emptied by a loss can be filled again by a new
		// notice.
		for (const char* round : { "plugged", "plugged again" })
		{
			SCOPED_TRACE(round);
			SDL_Joystick* device = plug();
			input().update();
			// SDL's event still waits for PumpMessages here; finding the device already would mean
			// that the notice was not what triggered the search.
			ASSERT_FALSE(connected()) << "found before the notice";
			platform::window::PumpMessages();
			input().update();
			EXPECT_TRUE(connected());
			detach(device);
			input().update();
			ASSERT_FALSE(connected());
		}
		// The last detach can leave a notice queued; it is delivered while this case's engine
		// still exists.
		platform::window::PumpMessages();
	}
}

TEST_F(DeviceFixture, VibrationReachesThePad)
{
	start();
	attachPad();
	deviceChange();
	Rumbles().clear();
	Input::SetVibration(0, 1000, 65535);
	ASSERT_FALSE(Rumbles().empty());
	EXPECT_EQ(Rumbles().back().low, 1000);
	EXPECT_EQ(Rumbles().back().high, 65535);
	// Nothing may be recorded for the empty slot 3; a call that got through would make the last
	// entry 5 instead of 1000.
	Input::SetVibration(3, 5, 5); // no pad there
	EXPECT_EQ(Rumbles().back().low, 1000);
}

TEST_F(DeviceFixture, JoystickPositionsButtonsAndCapabilities)
{
	start();
	SDL_Joystick* stick = attachStick(3, 12, 1);
	deviceChange();
	const Joysticks& joysticks = Input::GetJoysticks();
	ASSERT_TRUE(joysticks.connected[0]);
	EXPECT_FALSE(joysticks.connected[1]);
	EXPECT_TRUE(log.contains(u"ジョイスティック [0] が接続されました。 (ボタン数: 12)"));
	const pi::JOYCAPSW& caps = joysticks.caps[0];
	EXPECT_EQ(caps.wNumButtons, 12u);
	EXPECT_EQ(caps.wNumAxes, 3u);
	// The third axis gives HASZ and the hat gives the two POV flags. There is no fourth axis,
	// which matches wRmax being 0 below.
	EXPECT_EQ(caps.wCaps, uint32(pi::JOYCAPS_HASZ | pi::JOYCAPS_HASPOV | pi::JOYCAPS_POVCTS));
	EXPECT_EQ(caps.wXmax, 65535u);
	EXPECT_EQ(caps.wRmax, 0u);
	EXPECT_EQ(String(caps.szPname).empty(), false);

	// Signed SDL values are shifted by 32768 into the unsigned range: -32768 becomes 0, 32767
	// becomes 65535 and 0 becomes 32768.
	SDL_JoystickSetVirtualAxis(stick, 0, -32768);
	SDL_JoystickSetVirtualAxis(stick, 1, 32767);
	SDL_JoystickSetVirtualAxis(stick, 2, 0);
	SDL_JoystickSetVirtualButton(stick, 0, 1);
	SDL_JoystickSetVirtualButton(stick, 11, 1);
	input().update();
	const pi::JOYINFOEX& info = joysticks.info[0];
	EXPECT_EQ(info.dwXpos, 0u);
	EXPECT_EQ(info.dwYpos, 65535u);
	EXPECT_EQ(info.dwZpos, 32768u);
	// Buttons 0 and 11 give 0x001 + 0x800 = 0x801. The button number of 2 is how many are down,
	// not the highest index.
	EXPECT_EQ(info.dwButtons, 0x801u);
	EXPECT_EQ(info.dwButtonNumber, 2u);
	EXPECT_EQ(info.dwPOV, pi::JOY_POVCENTERED);
	SDL_JoystickSetVirtualButton(stick, 0, 0);
	input().update();
	EXPECT_EQ(joysticks.previousButtons[0], 0x801u);
	EXPECT_EQ(joysticks.info[0].dwButtons, 0x800u);

	// Angles are hundredths of a degree clockwise from up, so right-down is 135 * 100 = 13500. Up
	// is already 0, which is why the centre needs a value of its own.
	const struct { Uint8 hat; uint32 pov; } hats[] = {
		{ SDL_HAT_UP, 0 }, { SDL_HAT_RIGHTUP, 4500 }, { SDL_HAT_RIGHT, 9000 }, { SDL_HAT_RIGHTDOWN, 13500 },
		{ SDL_HAT_DOWN, 18000 }, { SDL_HAT_LEFTDOWN, 22500 }, { SDL_HAT_LEFT, 27000 }, { SDL_HAT_LEFTUP, 31500 },
		{ SDL_HAT_CENTERED, pi::JOY_POVCENTERED },
	};
	for (const auto& h : hats)
	{
		SCOPED_TRACE(static_cast<int>(h.hat));
		SDL_JoystickSetVirtualHat(stick, 0, h.hat);
		input().update();
		EXPECT_EQ(joysticks.info[0].dwPOV, h.pov);
	}
}

TEST_F(DeviceFixture, PadsAreJoysticksTooAndGoneJoysticksStopBeingPolled)
{
	start();
	attachPad();
	SDL_Joystick* stick = attachStick(2, 4, 0);
	deviceChange();
	const Joysticks& joysticks = Input::GetJoysticks();
	// Slots follow the order of attaching here: the pad takes 0 and the stick 1.
	EXPECT_TRUE(joysticks.connected[0]); // the pad
	EXPECT_TRUE(joysticks.connected[1]);
	EXPECT_TRUE(log.contains(u"ジョイスティック [1] が接続されました。 (ボタン数: 4)"));
	EXPECT_EQ(joysticks.caps[1].wCaps, 0u); // two axes, no POV

	detach(stick);
	input().update();
	EXPECT_FALSE(joysticks.connected[1]);
	EXPECT_EQ(joysticks.info[1].dwButtons, 0u);
	input().update();
	EXPECT_EQ(log.count(u"ジョイスティック [1] が切断されました。"), 1u);

	// Six buttons instead of four, so that the later log line cannot be mistaken for the first one
	// and shows that the capabilities were read again.
	attachStick(2, 6, 0);
	input().update();
	EXPECT_FALSE(joysticks.connected[1]);
	deviceChange();
	EXPECT_TRUE(joysticks.connected[1]);
	EXPECT_TRUE(log.contains(u"ジョイスティック [1] が接続されました。 (ボタン数: 6)"));
}
