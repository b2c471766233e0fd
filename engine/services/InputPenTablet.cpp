// CInput: the pen tablet through the Wintab library.
#include <algorithm>
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/services/Input.hpp"

namespace orx
{
	namespace
	{
		// Builds the context name from a handle, lowest hex digit first, each put in front of the
		// last: 0x2F gives "f", then "2f". The do loop runs at least once, so a handle of 0 still
		// yields "0" rather than an empty suffix.
		String HexName(const std::uintptr_t handle)
		{
			constexpr char16_t digits[] = u"0123456789abcdef";
			String hex;
			std::uintptr_t value = handle;
			do
			{
				hex.insert(hex.begin(), digits[value & 0xF]);
				value >>= 4;
			} while (value != 0);
			return u"Orvex Wintab " + hex;
		}

		template <class Function>
		Function Find(void* module, const char* name)
		{
			return reinterpret_cast<Function>(platform::input::FindWintabFunction(module, name));
		}
	}

	// A second call does nothing while a module is held, even if one of the functions was not
	// found in it; closePenTablet has to run before the library can be loaded again.
	void CInput::loadPenTablet()
	{
		using namespace platform::input;
		if (m_penTablet.module != nullptr)
		{
			return;
		}
		m_penTablet.module = LoadWintab();
		if (m_penTablet.module == nullptr)
		{
			return;
		}
		m_penTablet.info = Find<WTInfoWFunction>(m_penTablet.module, "WTInfoW");
		m_penTablet.close = Find<WTCloseFunction>(m_penTablet.module, "WTClose");
		m_penTablet.open = Find<WTOpenWFunction>(m_penTablet.module, "WTOpenW");
		m_penTablet.queueSizeSet = Find<WTQueueSizeSetFunction>(m_penTablet.module, "WTQueueSizeSet");
		m_penTablet.packetsGet = Find<WTPacketsGetFunction>(m_penTablet.module, "WTPacketsGet");
		// All five functions are needed together, so openPenTablet and updatePenTablet test this
		// one flag instead of each pointer.
		m_penTablet.loaded = m_penTablet.info && m_penTablet.close && m_penTablet.open && m_penTablet.queueSizeSet
			&& m_penTablet.packetsGet;
	}

	// Sets opened only at the very end, so a call that returns early leaves updatePenTablet idle
	// and free to try again on a later device change.
	void CInput::openPenTablet()
	{
		using namespace platform::input;
		PenTablet& pen = m_penTablet;
		if (!pen.loaded)
		{
			Log(5, String(WintabLibraryName) + u" が無いので、ペンタブは利用できません。");
			return;
		}

		// A context left open by an earlier attempt that stopped short is closed first.
		if (pen.context != nullptr)
		{
			pen.close(pen.context);
			pen.context = nullptr;
		}

		LOGCONTEXTW context;
		// The default system context is the starting point; only the fields set below differ from
		// it.
		if (pen.info(WTI_DEFSYSCTX, 0, &context) == 0)
		{
			Log(5, u"ペンタブの筆圧・傾き機能は利用できません。");
			return;
		}
		const String name = HexName(ProgramModuleHandle());
		std::fill(std::begin(context.lcName), std::end(context.lcName), u'\0');
		// Copies at most one unit less than the array holds, so the zero fill above always leaves
		// a terminator.
		std::copy_n(name.begin(), std::min<std::size_t>(name.size(), std::size(context.lcName) - 1), context.lcName);
		// These bits decide which fields a packet carries and in what layout, so they must stay in
		// step with the PACKET type that updatePenTablet reads into.
		context.lcPktData = PK_NORMAL_PRESSURE | PK_ORIENTATION;
		context.lcPktMode = PK_BUTTONS;
		context.lcMoveMask = PK_NORMAL_PRESSURE | PK_ORIENTATION;
		context.lcBtnUpMask = context.lcBtnDnMask;
		pen.context = pen.open(m_hwnd, &context, 1);
		if (pen.context == nullptr)
		{
			Log(5, u"ペンタブの筆圧・傾き機能は利用できません。");
			return;
		}

		AXIS pressure;
		if (pen.info(WTI_DEVICES, DVC_NPRESSURE, &pressure) != 0)
		{
			pen.maxPressure = static_cast<uint32>(pressure.axMax);
			pen.pressureSupported = true;
		}
		else
		{
			Log(5, u"ペンタブは筆圧機能をサポートしていません。");
		}

		AXIS orientation[3];
		if (pen.info(WTI_DEVICES, DVC_ORIENTATION, orientation) != 0)
		{
			pen.maxAzimuth = orientation[0].axMax;
			pen.maxAltitude = orientation[1].axMax;
		}
		else
		{
			Log(5, u"ペンタブは角度取得機能をサポートしていません。");
		}

		if (pen.queueSizeSet(pen.context, 1) == 0)
		{
			// Unusable without its queue; closed so that a later attempt starts afresh.
			pen.close(pen.context);
			pen.context = nullptr;
			return;
		}

		Log(5, String(WintabLibraryName) + u" をロードしました。ペンタブを利用できます。");
		if (pen.pressureSupported)
		{
			// Levels count from 0, so a maximum of 1023 is 1024 levels; 1ull widens the sum so
			// that the largest uint32 does not wrap to 0.
			Log(5, Format(u"ペンタブの筆圧分解能: ", pen.maxPressure + 1ull, u" レベル"));
		}
		pen.opened = true;
	}

	void CInput::updatePenTablet(const bool deviceChanged)
	{
		PenTablet& pen = m_penTablet;
		if (deviceChanged && pen.loaded && !pen.opened)
		{
			openPenTablet();
		}
		if (!pen.opened)
		{
			return;
		}
		platform::input::PACKET packet;
		// Takes at most one packet per update, matching the queue length of 1 set on opening.
		if (pen.packetsGet(pen.context, 1, &packet) > 0)
		{
			if (pen.pressureSupported)
			{
				// A pressure axis whose maximum is 0 reads as no pressure rather than infinity.
				pen.pressure = pen.maxPressure != 0 ? static_cast<double>(packet.pkNormalPressure) / pen.maxPressure : 0.0;
			}
			pen.azimuth = packet.pkOrientation.orAzimuth;
			pen.altitude = packet.pkOrientation.orAltitude;
		}
		else
		{
			pen.pressure = 0.0;
			pen.azimuth = 0;
			pen.altitude = 0;
		}
	}

	void CInput::closePenTablet()
	{
		// The context goes before the library, because the close function lives inside the module
		// being freed.
		if (m_penTablet.context != nullptr && m_penTablet.close != nullptr)
		{
			m_penTablet.close(m_penTablet.context);
			m_penTablet.context = nullptr;
		}
		platform::input::FreeWintab(m_penTablet.module);
		m_penTablet.module = nullptr;
		m_penTablet.loaded = m_penTablet.opened = false;
	}
}
