// The single-instance check: one holder per program path and user, names that outside text
// cannot shape.
#include <cctype>
#include <string>
#include <gtest/gtest.h>
#include "engine/platform/window/InstanceLock.hpp"

using namespace orx::platform::window;

// Takes the lock twice from one process, then checks the names made for it and the path of the
// running program. ReleaseInstanceLock is not told which path to release, so a test gives back
// what it holds before it ends.
TEST(InstanceLock, SecondHolderOfSamePathIsRefused)
{
	const std::string path = "/opt/test/instance-lock-a";
	ASSERT_TRUE(AcquireInstanceLock(path));
	EXPECT_FALSE(AcquireInstanceLock(path));
	ReleaseInstanceLock();
	EXPECT_TRUE(AcquireInstanceLock(path)) << "released names can be taken again";
	ReleaseInstanceLock();
}

TEST(InstanceLock, NamesAreFixedShapeWhateverThePath)
{
	// The name with a NUL inside is built with its length, 10, as a plain literal would end after
	// "nul".
	const std::string paths[] = {
		"/usr/bin/HueDuel",
		"../../etc/passwd",
		std::string(5000, '/'),
		"a\nb; rm -rf / $(touch x)",
		std::string("nul\0inside", 10),
		"",
	};
	const std::string first = InstanceLockName(paths[0], 1000);
	for (const std::string& path : paths)
	{
		const std::string name = InstanceLockName(path, 1000);
		EXPECT_EQ(name.size(), first.size());
		for (const char c : name)
		{
			EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-') << name;
		}
	}
	// Both programs have the same file name, so the folder and the user number must each change
	// the name.
	EXPECT_NE(InstanceLockName("/a/HueDuel", 1000), InstanceLockName("/b/HueDuel", 1000));
	EXPECT_NE(InstanceLockName("/a/HueDuel", 1000), InstanceLockName("/a/HueDuel", 1001));
	EXPECT_EQ(InstanceLockName("/a/HueDuel", 1000), InstanceLockName("/a/HueDuel", 1000));
}

TEST(InstanceLock, ProgramPathIsThisExecutable)
{
	const std::string path = ProgramFilePath();
	ASSERT_FALSE(path.empty());
	EXPECT_EQ(path.front(), '/');
	EXPECT_NE(path.find("test_window"), std::string::npos);
}
