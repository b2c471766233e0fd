// Libraries loaded at run time: dlopen, dlsym and dlclose.
#pragma once
#include <string>

namespace orx::platform::library
{
	using Handle = void*;

	// nullptr when the library cannot be loaded.
	Handle Load(const std::string& path);

	// nullptr when the library has no such symbol.
	void* Find(Handle library, const char* name);

	void Free(Handle library);

	// The library is already in the process (loaded by anyone); nothing is loaded.
	bool IsLoaded(const std::string& name);
}
