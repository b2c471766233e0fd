// The frame loop drives the named assets and the add-ons: a changed texture file is reloaded by
// System::Update, and a failing add-on ends the loop.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include "core/EngineFolder.hpp"
#include "engine/api/Asset.hpp"
#include "engine/api/Image.hpp"
#include "engine/api/System.hpp"

namespace orx::test
{
	namespace
	{
		using FrameUpdate = StartedEngine;

		// Checks that System::Update, called once per frame, also updates the named assets and the
		// add-ons. One test rewrites a picture between two frames and expects its new width; the
		// other registers an add-on that fails and expects the update to return false.
		class FailingAddon final : public IAddon
		{
		public:
			String name() const override { return u"Failing"; }

			bool update() override { return false; }
		};

		void WritePicture(const uint32 width, const int seconds)
		{
			ASSERT_TRUE(Image(width, 2, Color(0, 0, 255, 255)).save(u"picture.png"));
			// Times count from a day ago, so writes marked 10 and 20 lie at least ten seconds
			// apart, however fast the test runs.
			const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
			std::filesystem::last_write_time("picture.png", base + std::chrono::seconds(seconds));
		}
	}

	TEST_F(FrameUpdate, ChangedFilesAreReloadedByTheUpdate)
	{
		WritePicture(4, 10);
		ASSERT_TRUE(TextureAsset::Register(u"Picture", u"picture.png"));
		EXPECT_EQ(TextureAsset(u"Picture").width(), 4u);
		// A frame with the file unchanged, before the rewrite.
		ASSERT_TRUE(System::Update());
		WritePicture(6, 20);
		ASSERT_TRUE(System::Update());
		EXPECT_EQ(TextureAsset(u"Picture").width(), 6u);
	}

	TEST_F(FrameUpdate, AFailingAddonEndsTheLoop)
	{
		ASSERT_TRUE(System::Update());
		ASSERT_TRUE(OrvexEngine::GetAddon()->registerAddon(std::make_shared<FailingAddon>()));
		EXPECT_FALSE(System::Update());
		// Still false on a second call, though the message is logged only once.
		EXPECT_FALSE(System::Update());
		EXPECT_EQ(count("アドオン: Failing の処理に失敗しました。"), 1u);
	}
}
