// Libraries loaded at run time through the dynamic linker.
#include "engine/platform/library/SharedLibrary.hpp"
#include <dlfcn.h>

namespace orx::platform::library
{
	Handle Load(const std::string& path)
	{
		return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
	}

	void* Find(Handle library, const char* name)
	{
		return library ? ::dlsym(library, name) : nullptr;
	}

	void Free(Handle library)
	{
		if (library)
		{
			::dlclose(library);
		}
	}

	bool IsLoaded(const std::string& name)
	{
		// RTLD_NOLOAD returns a handle only for a library already in the process, but it still
		// takes a reference, so that is dropped before the handle is compared with null.
		Handle library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
		Free(library);
		return library != nullptr;
	}
}
