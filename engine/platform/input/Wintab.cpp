// The Wintab library loaded at run time, or the installed double.
#include "engine/platform/input/Wintab.hpp"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include "engine/platform/input/WintabDouble.hpp"
#include "engine/platform/library/SharedLibrary.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::platform::input
{
	namespace
	{
		// Loads the tablet library and finds its entry points, or lets an installed WintabDouble
		// take its place. LoadWintab returns the double itself as the module, so
		// FindWintabFunction and FreeWintab recognise it by address and pass other modules to the
		// real loader. The functions handed out for the double fetch g_double anew on each call.
		// The atomic covers just the pointer: the double is not owned here, must stay alive while
		// installed, and has its fields changed without a lock.
		std::atomic<WintabDouble*> g_double{ nullptr };

		WintabDouble* Double()
		{
			return g_double.load();
		}

		std::uint32_t DoubleInfo(const std::uint32_t category, const std::uint32_t index, void* output)
		{
			WintabDouble* d = Double();
			if (d == nullptr)
			{
				return 0;
			}
			if (category == WTI_DEFSYSCTX && d->hasDefaultContext)
			{
				// A null output asks for the size alone; the return value is the same either way.
				if (output)
				{
					std::memcpy(output, &d->defaultContext, sizeof(LOGCONTEXTW));
				}
				return sizeof(LOGCONTEXTW);
			}
			if (category == WTI_DEVICES && index == DVC_NPRESSURE && d->pressure)
			{
				if (output)
				{
					std::memcpy(output, &*d->pressure, sizeof(AXIS));
				}
				return sizeof(AXIS);
			}
			// Orientation is reported only when all three axes are present, as the caller receives
			// them in one block.
			if (category == WTI_DEVICES && index == DVC_ORIENTATION && d->orientation[0] && d->orientation[1]
				&& d->orientation[2])
			{
				if (output)
				{
					AXIS* axes = static_cast<AXIS*>(output);
					for (int i = 0; i < 3; ++i)
					{
						axes[i] = *d->orientation[i];
					}
				}
				return 3 * sizeof(AXIS);
			}
			return 0;
		}

		HCTX DoubleOpen(const WindowHandle window, LOGCONTEXTW* context, const int enable)
		{
			WintabDouble* d = Double();
			if (d == nullptr || context == nullptr || !d->openSucceeds)
			{
				return nullptr;
			}
			++d->openCount;
			d->openedContext = *context;
			d->openedWindow = window;
			d->openedEnabled = enable;
			// The double's own address serves as the context handle, which the other functions
			// compare against.
			d->context = d;
			return d->context;
		}

		int DoubleClose(const HCTX context)
		{
			WintabDouble* d = Double();
			if (d == nullptr || context == nullptr || context != d->context)
			{
				return 0;
			}
			++d->closeCount;
			// Clearing the handle makes a second close of the same context return 0.
			d->context = nullptr;
			return 1;
		}

		int DoubleQueueSizeSet(const HCTX context, const int packets)
		{
			WintabDouble* d = Double();
			if (d == nullptr || context != d->context || !d->queueSizeSucceeds)
			{
				return 0;
			}
			d->queueSize = packets;
			return 1;
		}

		int DoublePacketsGet(const HCTX context, const int maxPackets, void* packets)
		{
			WintabDouble* d = Double();
			if (d == nullptr || context != d->context || packets == nullptr)
			{
				return 0;
			}
			int copied = 0;
			PACKET* out = static_cast<PACKET*>(packets);
			// Packets beyond maxPackets stay queued: with five waiting and a limit of three, the
			// first call returns 3 and the next 2.
			while (copied < maxPackets && !d->packets.empty())
			{
				out[copied++] = d->packets.front();
				d->packets.pop_front();
			}
			return copied;
		}
	}

	void* LoadWintab()
	{
		if (WintabDouble* d = Double())
		{
			++d->loadCount;
			return d;
		}
		return library::Load(text::ToUTF8(WintabLibraryName));
	}

	void* FindWintabFunction(void* module, const char* name)
	{
		if (module == nullptr || name == nullptr)
		{
			return nullptr;
		}
		WintabDouble* d = Double();
		// A real module loaded before a double was installed still goes to the real loader.
		if (d == nullptr || module != d)
		{
			return library::Find(module, name);
		}
		// Checked before the table, so a listed name is reported missing even though it has an
		// implementation below.
		if (std::find(d->missingFunctions.begin(), d->missingFunctions.end(), name) != d->missingFunctions.end())
		{
			return nullptr;
		}
		const struct { const char* name; void* function; } functions[] = {
			{ "WTInfoW", reinterpret_cast<void*>(&DoubleInfo) },
			{ "WTOpenW", reinterpret_cast<void*>(&DoubleOpen) },
			{ "WTClose", reinterpret_cast<void*>(&DoubleClose) },
			{ "WTQueueSizeSet", reinterpret_cast<void*>(&DoubleQueueSizeSet) },
			{ "WTPacketsGet", reinterpret_cast<void*>(&DoublePacketsGet) },
		};
		for (const auto& f : functions)
		{
			if (std::strcmp(f.name, name) == 0)
			{
				return f.function;
			}
		}
		return nullptr;
	}

	void FreeWintab(void* module)
	{
		if (module == nullptr)
		{
			return;
		}
		WintabDouble* d = Double();
		if (d != nullptr && module == d)
		{
			// Only counted, since the double belongs to whoever installed it.
			++d->freeCount;
			return;
		}
		library::Free(module);
	}

	std::uintptr_t ProgramModuleHandle()
	{
		Dl_info info{};
		// Looks up the loaded object that contains this very function; its base address is the
		// handle, or 0 if the lookup fails.
		if (dladdr(reinterpret_cast<void*>(&ProgramModuleHandle), &info) != 0)
		{
			return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
		}
		return 0;
	}

	void InstallWintabDouble(WintabDouble* tablet)
	{
		g_double.store(tablet);
	}
}
