// Named assets: load on first use and preload, names per kind, the same-path warning, unknown names,
// missing files tried again, and the hot reload of sounds and textures whose files changed.
#include <fcntl.h>
#include <sys/stat.h>
#include <cmath>
#include "AssetFixture.hpp"
#include "engine/api/Asset.hpp"

namespace orx::test
{
	namespace
	{
		// Tests named assets from registration to hot reload, with real files in a working
		// directory. Each test writes a sound or picture with a chosen write time, registers it
		// and fetches it by name, which loads it if needed. To test a reload, it rewrites the file
		// with a later time, calls the asset component's update and fetches again, since a handle
		// taken earlier stays with the old resource. Ids tell whether a resource was replaced;
		// lengths, sizes, pixels and samples tell which file it came from.
		int LeftAt(const std::vector<float>& out, const size_t frame)
		{
			return static_cast<int>(std::lround(out[2 * frame] * 32768.0f));
		}

		// Samples are interleaved, left then right, so frame 3 has its right sample at index 7;
		// the factor turns floats back into 16-bit values, 0.5 into 16384.
		int RightAt(const std::vector<float>& out, const size_t frame)
		{
			return static_cast<int>(std::lround(out[2 * frame + 1] * 32768.0f));
		}

		// Gives the file a write time of a fixed second and the given nanoseconds past it.
		void SetStamp(const std::string& name, const long nanoseconds)
		{
			const timespec time{ 1700000000, nanoseconds };
			// The first entry is the access time and the second the write time; both get the same
			// value.
			const timespec times[2] = { time, time };
			ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
		}
	}

	TEST_F(AssetFixture, SoundsAndTexturesLoadOnFirstUseOrAtRegistrationWithPreload)
	{
		writeRamp("hit.wav", 300, 0, 10);
		writePicture("wall.png", 4, 2, Color(255, 0, 0, 255), 10);
		ASSERT_TRUE(SoundAsset::Register(u"Hit", u"hit.wav", SoundLoop{}, {}, AssetFlag::WarnSamePath));
		ASSERT_TRUE(TextureAsset::Register(u"Wall", u"wall.png", {}, AssetFlag::WarnSamePath));
		// Looking an entry up in the table does not load it; its object stays empty until a
		// SoundAsset or TextureAsset is made from the name.
		EXPECT_FALSE(assets().soundTable().find(u"Hit")->object);
		EXPECT_FALSE(assets().textureTable().find(u"Wall")->object);

		const SoundAsset hit(u"Hit");
		EXPECT_NE(hit.id(), 0u);
		EXPECT_EQ(hit.lengthSample(), 300u);
		EXPECT_EQ(SoundAsset(u"Hit").id(), hit.id());	// one sound, shared
		const TextureAsset wall(u"Wall");
		EXPECT_NE(wall.id(), 0u);
		EXPECT_EQ(wall.width(), 4u);
		EXPECT_EQ(wall.height(), 2u);
		EXPECT_EQ(TextureAsset(u"Wall").id(), wall.id());

		// Preloaded assets exist right after registration, with their loop and mipmap settings.
		ASSERT_TRUE(SoundAsset::Register(u"Music", u"hit.wav", SoundLoop{ 1, 100, 0 }, { u"bgm" }, AssetFlag::Preload));
		ASSERT_TRUE(TextureAsset::Register(u"Sky", u"wall.png", 1, {}, AssetFlag::Preload));
		const SoundAssetEntry* music = assets().soundTable().find(u"Music");
		ASSERT_TRUE(music->object);
		EXPECT_EQ(music->tags, std::vector<String>{ u"bgm" });
		EXPECT_TRUE(music->object->isLoop());
		EXPECT_EQ(music->object->loopBeginSample(), 100u);
		// The loop was registered with end 0, which stands for the end of the sound, here 300
		// frames.
		EXPECT_EQ(music->object->loopEndSample(), 300u);
		ASSERT_TRUE(assets().textureTable().find(u"Sky")->object);
		EXPECT_TRUE(TextureAsset(u"Sky").hasMipmap());
		EXPECT_EQ(SoundAsset(u"Music").id(), music->object->id());
	}

	TEST_F(AssetFixture, NamesAreUniquePerKind)
	{
		writeRamp("hit.wav", 100, 0, 10);
		writePicture("hit.png", 2, 2, Color(0, 255, 0, 255), 10);
		ASSERT_TRUE(SoundAsset::Register(u"Hit", u"hit.wav"));
		// Refused for its name alone: the path differs, and the first entry must keep its own.
		EXPECT_FALSE(SoundAsset::Register(u"Hit", u"other.wav"));
		EXPECT_EQ(logged("[fail]Asset Register : Sound アセット名 \"Hit\" はすでに登録されています。違う名前を使用してください。"), 1u);
		EXPECT_EQ(assets().soundTable().find(u"Hit")->path, u"hit.wav");	// the first one stays

		// Each kind has its own table, so a texture may share the sound's name, and below a font
		// and a renderer share another.
		EXPECT_TRUE(TextureAsset::Register(u"Hit", u"hit.png"));
		EXPECT_EQ(SoundAsset(u"Hit").lengthSample(), 100u);
		EXPECT_EQ(TextureAsset(u"Hit").width(), 2u);

		EXPECT_TRUE(assets().registerFont(u"Title", 20, u"Georgia", {}, 0));
		EXPECT_TRUE(assets().registerRenderer(u"Title", RendererState{}, {}, 0));
		EXPECT_FALSE(assets().registerRenderer(u"Title", defaultForwardRendererState(), {}, 0));
		EXPECT_EQ(logged("Asset Register : Renderer アセット名 \"Title\""), 1u);
		EXPECT_FALSE(assets().registerFont(u"Title", 30, u"Georgia", {}, 0));
		// The refused call asked for size 30; the first registration's 20 must survive it.
		EXPECT_EQ(assets().fontTable().find(u"Title")->size, 20);
		EXPECT_EQ(assets().rendererTable().find(u"Title")->state, RendererState{});
	}

	TEST_F(AssetFixture, SamePathWarnsOnlyWithTheFlagAndRegistersBoth)
	{
		// No file of this name is written: without Preload, registration does not need one.
		ASSERT_TRUE(SoundAsset::Register(u"A", u"same.wav"));
		ASSERT_TRUE(SoundAsset::Register(u"B", u"same.wav"));
		EXPECT_EQ(logged("と同じパスまたはプロパティを持つ"), 0u);
		ASSERT_TRUE(SoundAsset::Register(u"C", u"same.wav", SoundLoop{}, {}, AssetFlag::WarnSamePath));
		// The expected text stops before the other asset's name, because either A or B may be the
		// one reported.
		EXPECT_EQ(logged("[warning]Asset Register : \"C\" と同じパスまたはプロパティを持つ Sound アセット \""), 1u);
		EXPECT_TRUE(assets().soundTable().contains(u"C"));

		ASSERT_TRUE(TextureAsset::Register(u"T1", u"same.png"));
		ASSERT_TRUE(TextureAsset::Register(u"T2", u"same.png", {}, AssetFlag::WarnSamePath));
		EXPECT_EQ(logged("[warning]Asset Register : \"T2\" と同じパスまたはプロパティを持つ Texture アセット \"T1\" がすでに登録されています。"), 1u);
		// Compared exactly: another spelling of the path is another path.
		ASSERT_TRUE(TextureAsset::Register(u"T3", u"./same.png", {}, AssetFlag::WarnSamePath));
		EXPECT_EQ(logged("\"T3\" と同じパス"), 0u);
	}

	TEST_F(AssetFixture, UnknownNamesGiveTheNullResourcesAndAreReportedOnce)
	{
		const SoundAsset sound(u"Nothing");
		EXPECT_EQ(sound.id(), 0u);
		EXPECT_EQ(sound.lengthSample(), 44100u);	// the one-second tone
		const TextureAsset texture(u"Nothing");
		EXPECT_EQ(texture.id(), 0u);
		EXPECT_EQ(texture.width(), 16u);
		EXPECT_EQ(logged("[fail]Asset : 登録されていない Sound アセット \"Nothing\" を取得しようとしました。"), 1u);
		// The texture lookup above failed too but added no line: the report is made once across
		// both kinds, not once for each.
		EXPECT_EQ(logged("を取得しようとしました。"), 1u);	// one message for the whole run
	}

	TEST_F(AssetFixture, MissingFilesAreTriedAgainOnEveryFetch)
	{
		ASSERT_TRUE(TextureAsset::Register(u"Late", u"late.png"));
		// Registration succeeds although the preload fails; the entry stays, without an object,
		// and can load later.
		ASSERT_TRUE(SoundAsset::Register(u"Late", u"late.wav", SoundLoop{}, {}, AssetFlag::Preload));
		EXPECT_EQ(logged("[fail]Sound アセット \"late.wav\" のロードに失敗しました。"), 1u);
		EXPECT_FALSE(assets().soundTable().find(u"Late")->object);
		EXPECT_EQ(TextureAsset(u"Late").id(), 0u);
		EXPECT_EQ(TextureAsset(u"Late").id(), 0u);
		// Two fetches, two failed loads, two lines: a failure is not remembered, which is what
		// lets a file that appears later be picked up.
		EXPECT_EQ(logged("[fail]Texture アセット \"late.png\" のロードに失敗しました。"), 2u);

		writePicture("late.png", 3, 3, Color(0, 0, 255, 255), 10);
		writeRamp("late.wav", 50, 0, 10);
		const TextureAsset texture(u"Late");
		EXPECT_NE(texture.id(), 0u);
		EXPECT_EQ(texture.width(), 3u);
		EXPECT_EQ(SoundAsset(u"Late").lengthSample(), 50u);
		// One line from the sound's preload and two from the texture's fetches; the successful
		// loads add none.
		EXPECT_EQ(logged("のロードに失敗しました。"), 3u);
	}

	TEST_F(AssetFixture, LoopingSoundReloadedKeepsPlayingFromTheSameSample)
	{
		writeRamp("music.wav", 2000, 0, 10);
		ASSERT_TRUE(SoundAsset::Register(u"Music", u"music.wav", SoundLoop{ 1, 0, 0 }));
		uint32 oldId = 0;
		{
			// The handle lives only in this block, so that it does not keep the old sound alive
			// through the reload.
			const SoundAsset music(u"Music");
			oldId = music.id();
			music.setVolume(0.5, 0.25);
			ASSERT_TRUE(music.play());
			// The mixer is driven by hand, so the position moves by exactly the frames rendered
			// here.
			mixer->render(700);
			ASSERT_EQ(music.posSample(), 700u);
		}
		// Nothing changed on disk: nothing happens.
		assets().update();
		EXPECT_EQ(SoundAsset(u"Music").id(), oldId);

		// Same length, but the ramp now starts at 5000, so the samples heard show which file is
		// playing.
		writeRamp("music.wav", 2000, 5000, 20);
		assets().update();
		const SoundAsset music(u"Music");
		EXPECT_NE(music.id(), oldId);
		EXPECT_TRUE(music.isPlaying());
		EXPECT_TRUE(music.isLoop());
		EXPECT_EQ(music.loopBeginSample(), 0u);
		EXPECT_EQ(music.loopEndSample(), 2000u);
		EXPECT_EQ(music.posSample(), 700u);
		EXPECT_DOUBLE_EQ(music.volumeLeft(), 0.5);
		EXPECT_DOUBLE_EQ(music.volumeRight(), 0.25);
		const SoundLoop& loop = assets().soundTable().find(u"Music")->loop;
		EXPECT_EQ(loop.loop, 1);
		// Registered with end 0; the entry now holds the real end of the sound.
		EXPECT_EQ(loop.endSample, 2000u);

		// The old sound is gone with its last handle; the new one is heard from sample 700 on, and loops.
		const std::vector<float> out = mixer->render(1400);
		for (const size_t k : { size_t(0), size_t(1), size_t(650), size_t(1299) })
		{
			// At k = 1299 the sample is 5000 + 700 + 1299 = 6999, the last one before the loop
			// end, and half volume gives about 3500. The tolerance of 1 covers rounding.
			EXPECT_NEAR(LeftAt(out, k), (5000 + 700 + static_cast<int>(k)) * 0.5, 1.0) << k;
			EXPECT_NEAR(RightAt(out, k), -(5000 + 700 + static_cast<int>(k)) * 0.25, 1.0) << k;
		}
		// Frame 700 + 1300 = 2000 is the loop end, so the ramp starts over at 5000.
		EXPECT_NEAR(LeftAt(out, 1300), 5000 * 0.5, 1.0);	// back at the loop's start
		EXPECT_TRUE(music.isPlaying());
	}

	TEST_F(AssetFixture, ReloadedSoundKeepsSpeedAndAPausedOneStaysPaused)
	{
		writeRamp("voice.wav", 1000, 0, 10);
		ASSERT_TRUE(SoundAsset::Register(u"Voice", u"voice.wav"));
		const SoundAsset before(u"Voice");
		before.setSpeed(1.5);
		// Set without ever playing; 400 also lies inside the shorter file of 800 frames written
		// next, so the position can be carried over as it is.
		before.setPosSample(400);
		writeRamp("voice.wav", 800, 0, 20);
		assets().update();
		const SoundAsset after(u"Voice");
		EXPECT_NE(after.id(), before.id());
		EXPECT_EQ(after.lengthSample(), 800u);
		EXPECT_DOUBLE_EQ(after.speed(), 1.5);
		EXPECT_EQ(after.posSample(), 400u);
		EXPECT_FALSE(after.isPlaying());
		EXPECT_FALSE(after.isLoop());
		// The copy taken before keeps the old sound.
		EXPECT_EQ(before.lengthSample(), 1000u);
	}

	TEST_F(AssetFixture, TextureReloadedReplacesTheAssetAndOldHandlesKeepTheOldPicture)
	{
		writePicture("wall.png", 4, 4, Color(255, 0, 0, 255), 10);
		ASSERT_TRUE(TextureAsset::Register(u"Wall", u"wall.png", 1, {}, 0));
		const TextureAsset before(u"Wall");
		ASSERT_NE(before.id(), 0u);
		EXPECT_EQ(texturePixel(before.id()), Color(255, 0, 0, 255));

		// Both the width and the colour change, so size and pixels can each tell the new texture
		// from the old.
		writePicture("wall.png", 8, 4, Color(0, 0, 255, 255), 20);
		assets().update();
		const TextureAsset after(u"Wall");
		EXPECT_NE(after.id(), 0u);
		EXPECT_NE(after.id(), before.id());
		EXPECT_EQ(after.width(), 8u);
		// The mipmap setting comes from the registration and must apply to the reloaded texture as
		// well.
		EXPECT_TRUE(after.hasMipmap());
		EXPECT_EQ(texturePixel(after.id()), Color(0, 0, 255, 255));
		// The handle taken before still holds the old texture, alive and unchanged.
		EXPECT_EQ(before.width(), 4u);
		EXPECT_EQ(texturePixel(before.id()), Color(255, 0, 0, 255));
	}

	TEST_F(AssetFixture, BrokenFileKeepsTheOldResourceUntilItsNextChange)
	{
		writePicture("wall.png", 4, 4, Color(255, 0, 0, 255), 10);
		writeRamp("hit.wav", 100, 0, 10);
		ASSERT_TRUE(TextureAsset::Register(u"Wall", u"wall.png"));
		ASSERT_TRUE(SoundAsset::Register(u"Hit", u"hit.wav"));
		const uint32 texture = TextureAsset(u"Wall").id();
		const uint32 sound = SoundAsset(u"Hit").id();

		// The later time makes update() see a change and try to load it; the bytes cannot be
		// decoded, so the old resources have to stay.
		writeFile("wall.png", "not a picture", 20);
		writeFile("hit.wav", "not a sound", 20);
		assets().update();
		EXPECT_EQ(TextureAsset(u"Wall").id(), texture);
		EXPECT_EQ(SoundAsset(u"Hit").id(), sound);
		EXPECT_EQ(TextureAsset(u"Wall").width(), 4u);

		// A file that went away is no change either.
		std::filesystem::remove("wall.png");
		assets().update();
		EXPECT_EQ(TextureAsset(u"Wall").id(), texture);

		// A newer time and valid content again: an earlier failed reload must not stop the asset
		// from following its file.
		writePicture("wall.png", 2, 2, Color(0, 255, 0, 255), 30);
		writeRamp("hit.wav", 60, 0, 30);
		assets().update();
		EXPECT_EQ(TextureAsset(u"Wall").width(), 2u);
		EXPECT_EQ(SoundAsset(u"Hit").lengthSample(), 60u);
	}

	TEST_F(AssetFixture, WithAutoReloadOffOnlyFlaggedAssetsReload)
	{
		writePicture("a.png", 4, 4, Color(255, 0, 0, 255), 10);
		writePicture("b.png", 4, 4, Color(255, 0, 0, 255), 10);
		writePicture("unloaded.png", 4, 4, Color(255, 0, 0, 255), 10);
		ASSERT_TRUE(TextureAsset::Register(u"Plain", u"a.png"));
		ASSERT_TRUE(TextureAsset::Register(u"Flagged", u"b.png", {}, AssetFlag::AutoReload));
		ASSERT_TRUE(TextureAsset::Register(u"Unloaded", u"unloaded.png"));
		const uint32 plain = TextureAsset(u"Plain").id();
		const uint32 flagged = TextureAsset(u"Flagged").id();
		// Switched off only after the first fetches, so the entries are already loaded when their
		// files change.
		assets().setAutoReload(false);
		writePicture("a.png", 2, 2, Color(0, 255, 0, 255), 20);
		writePicture("b.png", 2, 2, Color(0, 255, 0, 255), 20);
		writePicture("unloaded.png", 2, 2, Color(0, 255, 0, 255), 20);
		assets().update();
		EXPECT_EQ(TextureAsset(u"Plain").id(), plain);
		EXPECT_NE(TextureAsset(u"Flagged").id(), flagged);
		EXPECT_EQ(TextureAsset(u"Flagged").width(), 2u);
		// Reload replaces loaded objects only.
		EXPECT_FALSE(assets().textureTable().find(u"Unloaded")->object);	// never fetched: nothing to reload
		EXPECT_EQ(TextureAsset(u"Unloaded").width(), 2u);	// a first load reads the file as it is

		assets().setAutoReload(true);
		assets().update();
		// The change made while reloading was off is not lost: the file was not written again, yet
		// the next update with reloading on picks it up.
		EXPECT_EQ(TextureAsset(u"Plain").width(), 2u);
	}

	TEST_F(AssetFixture, ARewriteWithinOneMillisecondOfTheLastIsSeen)
	{
		writeRamp("hit.wav", 100, 0, 10);
		// Replaces the time writeRamp has just set, since this test needs steps finer than its
		// whole seconds.
		SetStamp("hit.wav", 500000000);
		ASSERT_TRUE(SoundAsset::Register(u"Hit", u"hit.wav"));
		ASSERT_EQ(SoundAsset(u"Hit").getWave()[0].left, 0);

		// As long as before and one microsecond later: only the nanoseconds tell.
		writeRamp("hit.wav", 100, 7, 10);
		// 1000 nanoseconds after the first stamp, within the same millisecond; a comparison in
		// milliseconds would miss it.
		SetStamp("hit.wav", 500001000);
		assets().update();
		EXPECT_EQ(SoundAsset(u"Hit").getWave()[0].left, 7);

		// The end of that write landing in the same tick: only the length tells.
		writeRamp("hit.wav", 160, 9, 10);
		// The same stamp as the previous write, while the length goes from 100 to 160 frames.
		SetStamp("hit.wav", 500001000);
		assets().update();
		EXPECT_EQ(SoundAsset(u"Hit").lengthSample(), 160u);
		EXPECT_EQ(SoundAsset(u"Hit").getWave()[0].left, 9);

		// Nothing changed since: nothing is loaded again.
		const uint32 id = SoundAsset(u"Hit").id();
		assets().update();
		EXPECT_EQ(SoundAsset(u"Hit").id(), id);
	}
}
