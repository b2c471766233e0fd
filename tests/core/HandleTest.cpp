// OrvexHandle and HandleManager: shared counts, release through the owner, ids, wrap and a full table.
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "core/WorkingDir.hpp"
#include "engine/core/HandleManager.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/OrvexHandle.hpp"
#include "engine/core/interfaces/IOrvexLogger.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/window/MessageBox.hpp"

using namespace orx;

namespace
{
	struct Object
	{
		int value = 0;
	};

	// A component in miniature: a table and the release operation the handles call.
	struct FakeOwner
	{
		HandleManager<Object> table{ u"Fake" };
		std::vector<uint32> released;

		FakeOwner() { table.setNull(std::make_shared<Object>()); }

		uint32 create(const bool ok) { return ok ? table.add(std::make_shared<Object>()) : 0; }

		void release(const uint32 id)
		{
			released.push_back(id);
			table.erase(id);
		}
	};

	FakeOwner* g_owner = nullptr;

	// A resource class as the engine's are: one shared handle, copies share it.
	class Resource
	{
	public:
		struct Handle
		{
			static FakeOwner* GetOwner() { return g_owner; }
		};

		Resource() : m_handle(MakeHandle<Handle>()) {}

		explicit Resource(const bool ok) : m_handle(MakeCreatedHandle<Handle>(g_owner->create(ok))) {}

		uint32 id() const { return m_handle->id(); }

		long useCount() const { return m_handle.use_count(); }

	private:
		SharedHandle<Handle> m_handle;
	};

	class Handles : public ::testing::Test
	{
	protected:
		void SetUp() override { g_owner = &m_owner; }
		void TearDown() override { g_owner = nullptr; }
		FakeOwner m_owner;
	};
}

TEST_F(Handles, IdsCountUpAndAreNotReusedBeforeTheWrap)
{
	{
		Resource a(true);
		EXPECT_EQ(a.id(), 1u);
	}
	Resource b(true);
	Resource c(true);
	EXPECT_EQ(b.id(), 2u);
	EXPECT_EQ(c.id(), 3u);
	EXPECT_EQ(m_owner.released, std::vector<uint32>{ 1 });
	EXPECT_FALSE(m_owner.table.contains(1));
	EXPECT_TRUE(m_owner.table.contains(3));
}

TEST_F(Handles, CopiesReleaseOnceAfterTheLast)
{
	std::vector<Resource> copies;
	{
		Resource original(true);
		for (int i = 0; i < 10; ++i)
		{
			copies.push_back(original);
		}
		EXPECT_EQ(original.useCount(), 11);
	}
	EXPECT_TRUE(m_owner.released.empty());
	copies.resize(1);
	EXPECT_TRUE(m_owner.released.empty());
	EXPECT_TRUE(m_owner.table.contains(copies[0].id()));
	copies.clear();
	EXPECT_EQ(m_owner.released, std::vector<uint32>{ 1 });
	EXPECT_FALSE(m_owner.table.contains(1));
}

TEST_F(Handles, NullAndFailedResourcesNeverEraseIdZero)
{
	{
		Resource empty;
		Resource failed(false);
		EXPECT_EQ(empty.id(), 0u);
		EXPECT_EQ(failed.id(), 0u);
	}
	EXPECT_TRUE(m_owner.table.contains(0));
	m_owner.table.erase(0);
	EXPECT_TRUE(m_owner.table.contains(0));
	EXPECT_NE(m_owner.table.get(0), nullptr);
	EXPECT_EQ(m_owner.table.get(42), nullptr);
}

TEST_F(Handles, AHandleThatOutlivesItsOwnerReleasesNothing)
{
	auto survivor = std::make_unique<Resource>(true);
	FakeOwner* owner = g_owner;
	g_owner = nullptr;  // what a registry accessor gives once the registry is gone
	survivor.reset();
	EXPECT_TRUE(owner->released.empty());
}

namespace
{
	FakeOwner* g_registryOwner = nullptr;

	// Reaches its owner only while the registry stands, as the engine's tags do.
	struct RegistryTag
	{
		static FakeOwner* GetOwner() { return OrvexEngine::GetProfiler() ? g_registryOwner : nullptr; }
	};
}

TEST(HandleOwner, AHandleDestroyedAfterTheRegistryReleasesNothing)
{
	FakeOwner owner;
	g_registryOwner = &owner;
	SharedHandle<RegistryTag> survivor;
	{
		OrvexEngine engine;
		const uint32 dropped = owner.create(true);
		MakeCreatedHandle<RegistryTag>(dropped).reset();
		survivor = MakeCreatedHandle<RegistryTag>(owner.create(true));
		EXPECT_EQ(owner.released, std::vector<uint32>{ dropped });
	}
	EXPECT_EQ(OrvexEngine::GetTexture(), nullptr);
	survivor.reset();
	EXPECT_EQ(owner.released.size(), 1u);
	g_registryOwner = nullptr;
}

TEST(HandleManager, WrapReusesTheFirstFreeIdAboveTheLast)
{
	// An 8-bit counter wraps after 255 ids; the engine's 32-bit one follows the same rule.
	HandleManager<Object, uint8> table(u"Small");
	table.setNull(std::make_shared<Object>());
	for (int id = 1; id <= 255; ++id)
	{
		ASSERT_EQ(table.add(std::make_shared<Object>()), id);
	}
	for (const uint8 id : { 1, 2, 3, 4, 200 })
	{
		table.erase(id);
	}
	// The counter wraps to 0, which the Null resource holds: 1 is the first free id above it.
	EXPECT_EQ(table.add(std::make_shared<Object>()), 1);
	struct Step { const char* name; uint8 expected; };
	const Step steps[] = {
		{ "next free after 1", 2 },
		{ "then 3", 3 },
		{ "then 4", 4 },
		{ "skips the used run up to 200", 200 },
		{ "nothing free is left", 0 },
	};
	for (const Step& s : steps)
	{
		SCOPED_TRACE(s.name);
		EXPECT_EQ(table.add(std::make_shared<Object>()), s.expected);
	}
}

TEST(HandleManager, AFullTableReturnsZeroInsteadOfSpinning)
{
	HandleManager<Object, uint8> table(u"Small");
	table.setNull(std::make_shared<Object>());
	for (int id = 1; id <= 255; ++id)
	{
		ASSERT_EQ(table.add(std::make_shared<Object>()), id);
	}
	ASSERT_EQ(table.size(), 256u);
	EXPECT_EQ(table.add(std::make_shared<Object>()), 0);
	EXPECT_EQ(table.add(std::make_shared<Object>()), 0);
	EXPECT_EQ(table.size(), 256u);

	table.erase(77);
	EXPECT_EQ(table.add(std::make_shared<Object>()), 77);

	// Without a Null resource at 0 every other id can be taken: still no endless search.
	HandleManager<Object, uint8> noNull(u"NoNull");
	for (int id = 1; id <= 255; ++id)
	{
		ASSERT_EQ(noNull.add(std::make_shared<Object>()), id);
	}
	EXPECT_EQ(noNull.add(std::make_shared<Object>()), 0);
	EXPECT_FALSE(noNull.contains(0));
}

TEST(HandleManager, ClearEmptiesTheTable)
{
	HandleManager<Object> table(u"Texture");
	table.setNull(std::make_shared<Object>());
	table.add(std::make_shared<Object>());
	table.clear();
	EXPECT_EQ(table.size(), 0u);
	EXPECT_EQ(table.add(std::make_shared<Object>()), 2u);
}

namespace
{
	std::vector<std::u16string> g_echoed;

	void RecordEcho(const std::u16string& line) { g_echoed.push_back(line); }

	void IgnoreBox(const std::u16string&, const std::u16string&) {}

	// A registry (with its Profiler and an open log) in an empty working directory; the log's
	// echo is recorded.
	class HandlesInEngine : public Handles
	{
	protected:
		void SetUp() override
		{
			Handles::SetUp();
			ASSERT_TRUE(m_dir.entered());
			g_echoed.clear();
			platform::debug::SetDebugOutputRecorder(&RecordEcho);
			platform::window::SetMessageBoxRecorder(&IgnoreBox);
			restart();
		}

		void TearDown() override
		{
			m_engine.reset();
			platform::window::SetMessageBoxRecorder(nullptr);
			platform::debug::SetDebugOutputRecorder(nullptr);
			Handles::TearDown();
		}

		void restart()
		{
			m_engine.reset();
			m_engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetLogger()->open();
		}

		test::WorkingDir m_dir;
		std::unique_ptr<OrvexEngine> m_engine;
	};
}

TEST_F(HandlesInEngine, TheProfilerCountsCreationsAndReleasesOnTheHandlePaths)
{
	// Each frame does one thing with handles and, where a case says so, tells the Profiler of the
	// other side itself; the churn guard stops in frame 30 exactly when both sides counted in
	// every frame.
	IOrvexProfiler* profiler = nullptr;
	const auto created = [&] { profiler->onAssetCreated(); };
	const auto released = [&] { profiler->onAssetReleased(); };
	struct Case
	{
		const char* name;
		std::function<void()> frame;
		bool stops;
	};
	const Case cases[] = {
		{ "a resource made and dropped counts both", [] { Resource made(true); }, true },
		{ "a failed creation (id 0) counts as created", [&] { Resource failed(false); released(); }, true },
		{ "a default-constructed value counts nothing", [&] { Resource empty; released(); }, false },
		{ "dropping a Null value releases nothing", [&] { created(); Resource empty; }, false },
		{ "dropping a failed value releases nothing", [] { Resource failed(false); }, false },
		{ "dropping one copy of two releases nothing", [&] { Resource made(true); Resource copy(made); released(); }, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		restart();
		profiler = OrvexEngine::GetProfiler();
		int stoppedIn = 0;
		for (int frame = 1; frame <= 30 && stoppedIn == 0; ++frame)
		{
			c.frame();
			if (!profiler->checkAssetChurn())
			{
				stoppedIn = frame;
			}
		}
		EXPECT_EQ(stoppedIn, c.stops ? 30 : 0);
	}
}

TEST_F(HandlesInEngine, AFullTableLogsItsNameAndGivesZero)
{
	struct Case
	{
		const char* name;
		const char16_t* table;
		bool withNull;
	};
	const Case cases[] = {
		{ "every id taken after the wrap", u"Texture", true },
		{ "every id but 0 taken", u"Sound", false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		HandleManager<Object, uint8> table(c.table);
		if (c.withNull)
		{
			table.setNull(std::make_shared<Object>());
		}
		for (int id = 1; id <= 255; ++id)
		{
			ASSERT_EQ(table.add(std::make_shared<Object>()), id);
		}
		g_echoed.clear();
		EXPECT_EQ(table.add(std::make_shared<Object>()), 0);
		EXPECT_EQ(g_echoed, std::vector<std::u16string>{ u"[fail]" + std::u16string(c.table) + u" これ以上のデータを確保できません。\n" });
		// Once an id is free again the table takes the object without a word.
		table.erase(9);
		g_echoed.clear();
		EXPECT_EQ(table.add(std::make_shared<Object>()), 9);
		EXPECT_TRUE(g_echoed.empty());
	}
}
