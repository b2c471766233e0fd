// Add-ons: registration by name, lookups, and the per-frame update that stops at the first failure.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::test
{
	namespace
	{
		// Checks the add-on component through a real engine, with small add-ons that count their
		// own updates. The fixture starts an engine for each test and sends the debug output
		// through Record into one static list of lines, which logged() searches. The tests then
		// register add-ons, call the component's update by hand as a frame would, and compare the
		// counters with the log. As the list outlives each test, SetUp has to empty it first.
		std::vector<std::string>& Lines()
		{
			static std::vector<std::string> lines;
			return lines;
		}

		void Record(const std::u16string& line) { Lines().push_back(platform::text::ToUTF8(line)); }

		// Counts its updates and returns a fixed result from each, so one class serves as both the
		// working and the failing add-on.
		class CountingAddon final : public IAddon
		{
		public:
			CountingAddon(const String& name, const bool result)
				: m_name(name), m_result(result)
			{
			}

			String name() const override { return m_name; }

			bool update() override
			{
				++updates;
				return m_result;
			}

			int updates = 0;

		private:
			String m_name;
			bool m_result;
		};

		// Registers `count` counting add-ons during its first update.
		class RegisteringAddon final : public IAddon
		{
		public:
			explicit RegisteringAddon(const int count) : m_count(count) {}

			String name() const override { return u"Registrar"; }

			bool update() override
			{
				// The counter goes up on every call, but only the first call registers anything; a
				// second frame must not add the same names again.
				if (updates++ == 0)
				{
					for (int i = 0; i < m_count; ++i)
					{
						auto addon = std::make_shared<CountingAddon>(u"Late" + platform::text::FromUTF8(std::to_string(i)), true);
						// Kept here as well, so the test can read each late add-on's counter
						// afterwards.
						added.push_back(addon);
						OrvexEngine::GetAddon()->registerAddon(addon);
					}
				}
				return true;
			}

			int updates = 0;
			std::vector<std::shared_ptr<CountingAddon>> added;

		private:
			int m_count;
		};

		class AddonFixture : public ::testing::Test
		{
		protected:
			void SetUp() override
			{
				ASSERT_TRUE(dir.entered());
				Lines().clear();
				// Set before the engine is made, so that lines written while it starts are
				// collected too.
				platform::debug::SetDebugOutputRecorder(&Record);
				engine = std::make_unique<OrvexEngine>();
				OrvexEngine::GetLogger()->open();
			}

			void TearDown() override
			{
				// The engine goes first, while the recorder is still in place for anything it
				// writes on its way out.
				engine.reset();
				platform::debug::SetDebugOutputRecorder(nullptr);
			}

			static IOrvexAddon& addons() { return *OrvexEngine::GetAddon(); }

			// Counts lines, not occurrences: a line that holds the part twice adds one.
			static size_t logged(const std::string& part)
			{
				size_t count = 0;
				for (const std::string& line : Lines())
				{
					count += line.find(part) != std::string::npos ? 1 : 0;
				}
				return count;
			}

			WorkingDir dir;
			std::unique_ptr<OrvexEngine> engine;
		};
	}

	TEST_F(AddonFixture, RegisteredByNameAndTheFirstOneStays)
	{
		EXPECT_TRUE(addons().update());	// nothing registered
		EXPECT_FALSE(addons().registerAddon(nullptr));
		const auto first = std::make_shared<CountingAddon>(u"Net", true);
		const auto second = std::make_shared<CountingAddon>(u"Net", true);
		EXPECT_TRUE(addons().registerAddon(first));
		// A second add-on of the same name is accepted with true but not kept: the lookup below
		// still gives the first, and the second is never updated.
		EXPECT_TRUE(addons().registerAddon(second));
		EXPECT_TRUE(addons().isRegistered(u"Net"));
		EXPECT_FALSE(addons().isRegistered(u"Other"));
		EXPECT_EQ(addons().getAddon(u"Net"), first.get());
		EXPECT_EQ(addons().getAddon(u"Other"), nullptr);
		EXPECT_TRUE(addons().update());
		EXPECT_TRUE(addons().update());
		EXPECT_EQ(first->updates, 2);
		EXPECT_EQ(second->updates, 0);
	}

	TEST_F(AddonFixture, FailingAddonStopsTheUpdateAndIsReportedOnce)
	{
		const auto failing = std::make_shared<CountingAddon>(u"Broken", false);
		ASSERT_TRUE(addons().registerAddon(failing));
		EXPECT_FALSE(addons().update());
		// The failing add-on is called again on the next frame, hence two updates, but its message
		// is logged only the first time.
		EXPECT_FALSE(addons().update());
		EXPECT_EQ(failing->updates, 2);
		EXPECT_EQ(logged("[fail]アドオン: Broken の処理に失敗しました。"), 1u);
	}

	TEST_F(AddonFixture, AddonsLiveAsLongAsTheComponent)
	{
		std::weak_ptr<IAddon> watched;
		{
			// The local pointer ends with this block, so from then on only the component can keep
			// the add-on alive.
			auto addon = std::make_shared<CountingAddon>(u"Owned", true);
			watched = addon;
			ASSERT_TRUE(addons().registerAddon(addon));
		}
		EXPECT_FALSE(watched.expired());
		engine.reset();
		EXPECT_TRUE(watched.expired());
	}

	TEST_F(AddonFixture, AddonsRegisteredDuringAnUpdateRunFromTheNextFrame)
	{
		// Enough of them to make the table grow while the update walks it.
		const auto registrar = std::make_shared<RegisteringAddon>(64);
		// Must be updated exactly once in the frame where the table grows, neither skipped nor run
		// twice.
		const auto early = std::make_shared<CountingAddon>(u"Early", true);
		ASSERT_TRUE(addons().registerAddon(registrar));
		ASSERT_TRUE(addons().registerAddon(early));
		EXPECT_TRUE(addons().update());
		EXPECT_EQ(registrar->updates, 1);
		EXPECT_EQ(early->updates, 1);
		ASSERT_EQ(registrar->added.size(), 64u);
		for (const auto& late : registrar->added)
		{
			// Registration takes effect at once for lookups; only the first update waits for the
			// next frame.
			EXPECT_TRUE(addons().isRegistered(late->name()));
			EXPECT_EQ(late->updates, 0);
		}

		EXPECT_TRUE(addons().update());
		EXPECT_EQ(registrar->updates, 2);
		EXPECT_EQ(early->updates, 2);
		for (const auto& late : registrar->added)
		{
			EXPECT_EQ(late->updates, 1);
		}
	}
}
