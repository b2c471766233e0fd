// Start-up of the MP3 decoder when the library in the engine folder lacks its entry points.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexMP3.hpp"

using namespace orx;

namespace
{
	// The file of a loaded system library, found through the loader.
	std::string LibraryFile(const char* name)
	{
		void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
		if (!handle)
		{
			return {};
		}
		link_map* map = nullptr;
		std::string file;
		if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
		{
			file = map->l_name;
		}
		::dlclose(handle);
		return file;
	}
}

TEST(MP3Library, ALibraryWithoutTheEntryPointsFailsStartUp)
{
	const std::string zlib = LibraryFile("libz.so.1");
	ASSERT_FALSE(zlib.empty());
	orx::test::WorkingDir work;
	ASSERT_TRUE(work.entered());
	std::filesystem::create_directories("engine/dll");
	std::filesystem::copy_file(zlib, "engine/dll/libmpg123.so");

	{
		OrvexEngine engine;
		OrvexEngine::GetLogger()->open();
		EXPECT_FALSE(OrvexEngine::GetMP3()->init());
		// Decoding after a failed start-up gives an empty Wave.
		EXPECT_FALSE(OrvexEngine::GetMP3()->decode(u"any.mp3"));
	}
	const std::string log = work.dir().readBytes("test_audio_log.html");
	EXPECT_NE(log.find("mpg123_init が見つかりません。"), std::string::npos) << log;
}

// A library with all entry points but one fails start-up, and decoding afterwards calls none of them
// (one of them is missing, so a call through the others would reach a null one).
TEST(MP3Library, APartlyFoundLibraryIsNeverCalled)
{
	orx::test::WorkingDir work;
	ASSERT_TRUE(work.entered());
	std::filesystem::create_directories("engine/dll");
	std::filesystem::copy_file(ORVEX_PARTIAL_MPG123, "engine/dll/libmpg123.so");
	work.dir().writeBytes("a.mp3", std::string(4096, '\xFF'));
	{
		OrvexEngine engine;
		EXPECT_FALSE(OrvexEngine::GetMP3()->init());
		EXPECT_FALSE(OrvexEngine::GetMP3()->decode(u"a.mp3"));
		void* library = ::dlopen(std::filesystem::absolute("engine/dll/libmpg123.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
		ASSERT_NE(library, nullptr);
		const int* calls = static_cast<const int*>(::dlsym(library, "partial_mpg123_calls"));
		ASSERT_NE(calls, nullptr);
		EXPECT_EQ(*calls, 0);
		::dlclose(library);
	}
}
