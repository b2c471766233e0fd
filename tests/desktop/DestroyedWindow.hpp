// Requests on GTK's display that fail (DestroyedWindow.cpp, away from the X headers' macros).
#pragma once
#include <vector>

namespace orx::test
{
	// Requests on a window another client destroyed and on what was made on it, made once under a
	// trap of GDK's and once without; the error GDK's trap caught (0 for none, -1 when no second
	// client could connect).
	int MakeRequestsOnADestroyedWindow();

	struct FaultyRequest
	{
		const char* name;
		int expected;	// the error
		int caught;	// what GDK's trap caught
	};

	// Faulty requests that no window destroyed by another client explains, each under its own trap.
	std::vector<FaultyRequest> MakeFaultyRequests();
}
