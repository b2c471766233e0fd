// Start-up of the MP3 decoder when the library in the engine folder lacks its entry points.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/audio/Wave.hpp"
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

// The decoder stops when the library hands out more than mpg123_length reported: the whole result
// is then an empty Wave. Less than reported ends in silence; exactly as much fills the Wave.
TEST(MP3Library, MoreAudioThanTheLengthGivesAnEmptyWave)
{
	orx::test::WorkingDir work;
	ASSERT_TRUE(work.entered());
	std::filesystem::create_directories("engine/dll");
	std::filesystem::copy_file(ORVEX_SCRIPTED_MPG123, "engine/dll/libmpg123.so");
	work.dir().writeBytes("a.mp3", std::string(100, '\x55'));
	struct Case { const char* name; int channels; int calls; int frames; uint32 expected; uint32 delivered; };
	const Case cases[] = {
		{ "stereo, as long as reported", 2, 4, 250, 1000, 1000 },
		{ "stereo, shorter than reported", 2, 3, 250, 1000, 750 },
		{ "stereo, one call more", 2, 5, 250, 0, 0 },
		{ "stereo, one frame more in one call", 2, 1, 1001, 0, 0 },
		{ "mono, as long as reported", 1, 2, 500, 1000, 1000 },
		{ "mono, one call more", 1, 3, 500, 0, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		OrvexEngine engine;
		ASSERT_TRUE(OrvexEngine::GetMP3()->init());
		void* library = ::dlopen(std::filesystem::absolute("engine/dll/libmpg123.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
		ASSERT_NE(library, nullptr);
		*static_cast<long*>(::dlsym(library, "scripted_length")) = 1000;
		*static_cast<int*>(::dlsym(library, "scripted_channels")) = c.channels;
		*static_cast<int*>(::dlsym(library, "scripted_calls")) = c.calls;
		*static_cast<int*>(::dlsym(library, "scripted_frames")) = c.frames;
		const Wave wave = OrvexEngine::GetMP3()->decode(u"a.mp3");
		::dlclose(library);
		ASSERT_EQ(wave.lengthSample(), c.expected);
		if (c.expected == 0)
		{
			continue;
		}
		EXPECT_EQ(wave.samplingRate(), 22050u);
		for (uint32 i = 0; i < wave.lengthSample(); ++i)
		{
			// Sample n of the library's output is n + 1; a mono sample fills both channels.
			const int left = i < c.delivered ? static_cast<int>(c.channels == 1 ? i + 1 : 2 * i + 1) : 0;
			const int right = i < c.delivered ? static_cast<int>(c.channels == 1 ? i + 1 : 2 * i + 2) : 0;
			ASSERT_EQ(wave[i].left, static_cast<int16>(left)) << i;
			ASSERT_EQ(wave[i].right, static_cast<int16>(right)) << i;
		}
	}
}
