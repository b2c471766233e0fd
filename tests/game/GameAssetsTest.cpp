// The game's named assets: every registered file is in the staged runtime folder (a sound whose
// file is missing would play the default sound without a word), and the music loops.
#include <gtest/gtest.h>
#include <filesystem>
#include <set>
#include "GameFixture.hpp"
#include "engine/core/interfaces/IOrvexAsset.hpp"
#include "engine/core/interfaces/IOrvexMP3.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/services/AssetTable.hpp"

using namespace hue;
using hue::test::GameFixture;

namespace
{
	// With the MP3 reader started, so the sounds are decoded from their files.
	class GameAssetsTest : public GameFixture
	{
	protected:
		void SetUp() override
		{
			GameFixture::SetUp();
			ASSERT_TRUE(orx::OrvexEngine::GetMP3()->init());
		}
	};

	bool Staged(const orx::String& path)
	{
		return std::filesystem::is_regular_file(std::filesystem::path(ORVEX_RUN_DIR) / orx::platform::text::ToNativePath(path));
	}
}

TEST_F(GameAssetsTest, EveryRegisteredFileIsInTheRuntimeFolder)
{
	orx::IOrvexAsset* assets = orx::OrvexEngine::GetAsset();
	std::set<orx::String> names;
	for (const auto& [name, entry] : assets->soundTable().entries())
	{
		names.insert(name);
		EXPECT_TRUE(Staged(entry.path)) << orx::platform::text::ToUTF8(name) << ": " << orx::platform::text::ToNativePath(entry.path);
	}
	for (const auto& [name, entry] : assets->textureTable().entries())
	{
		names.insert(name);
		EXPECT_TRUE(Staged(entry.path)) << orx::platform::text::ToUTF8(name) << ": " << orx::platform::text::ToNativePath(entry.path);
	}
	const std::set<orx::String> expected = { Assets::BGM, Assets::Hit, Assets::Explosion, Assets::BlockExplosion,
		Assets::Inve, Assets::Get, Assets::Block, Assets::Wall, Assets::Item, Assets::Map1, Assets::Map2, Assets::Map3,
		Assets::Map4, Assets::BackGraphic, Assets::Logo };
	EXPECT_EQ(names, expected);
}

TEST_F(GameAssetsTest, EachSoundLoadsFromItsFileAndOnlyTheMusicLoops)
{
	const struct { const orx::String& name; bool loops; } cases[] = {
		{ Assets::BGM, true }, { Assets::Inve, true }, { Assets::Hit, false },
		{ Assets::Explosion, false }, { Assets::BlockExplosion, false }, { Assets::Get, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(orx::platform::text::ToUTF8(c.name));
		const orx::SoundAsset sound(c.name);
		EXPECT_NE(sound.id(), 0u) << "not the default sound";
		EXPECT_EQ(sound.isLoop(), c.loops);
		if (c.loops)
		{
			EXPECT_EQ(sound.loopBeginSample(), 0u);
		}
	}
}
