// Under -DORVEX_SANITIZE=ON: the leak suppressions leave the system libraries' process-wide state
// alone, and a leak of ours still ends the program with LeakSanitizer's report.
#include <cstdlib>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <fontconfig/fontconfig.h>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
	constexpr bool Sanitized = true;
#else
	constexpr bool Sanitized = false;
#endif
	bool ExitedWithFailure(const int status)
	{
		return WIFEXITED(status) && WEXITSTATUS(status) != 0;
	}

	void* volatile g_sink;

	[[gnu::noinline]] void LeakOfOurs()
	{
		g_sink = std::malloc(4096);
		g_sink = nullptr;
	}

	[[gnu::noinline]] void KeepFontconfigConfiguration()
	{
		// The loaded configuration is never destroyed, as the engine's font code leaves it.
		FcConfig* config = FcInitLoadConfigAndFonts();
		g_sink = nullptr;
		(void)config;
	}
}

TEST(LeakSuppression, ALeakOfOursFailsTheRun)
{
	if (!Sanitized)
	{
		GTEST_SKIP() << "built without AddressSanitizer";
	}
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT({ LeakOfOurs(); std::exit(0); }, ExitedWithFailure,
		"LeakSanitizer: detected memory leaks(.|\n)*in LeakOfOurs");
}

TEST(LeakSuppression, FontconfigsConfigurationIsLeftAlone)
{
	if (!Sanitized)
	{
		GTEST_SKIP() << "built without AddressSanitizer";
	}
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT({ KeepFontconfigConfiguration(); std::exit(0); }, testing::ExitedWithCode(0), "");
}
