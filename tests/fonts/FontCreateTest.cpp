// Making fonts: names, sizes, atlas sizes, metrics, built-in typefaces and font files.
#include "fonts/FontTestSupport.hpp"
#include "engine/api/Font.hpp"
#include "engine/api/Image.hpp"

using namespace orx;
using orx::test::FontTest;
using orx::test::Logged;

// Checks how a requested name, size or Typeface becomes a font id, and what is logged when it does
// not. Creation returns 0 on refusal, and queries for id 0 or an unknown id are answered by the
// null font, so a failed Font still reports a size. A Typeface is first turned into a face name,
// registering its file on the way if that file is present. Messages accumulate in one shared list,
// so tests clear it where only later messages may count. The last tests use a fixture without the
// engine folder and without graphics.
TEST_F(FontTest, SizesAndNamesAcceptedOrRefused)
{
	struct Case
	{
		const char16_t* name;
		int32 size;
		bool valid;
		int32 atlasHeight;
		const char16_t* message;
	};
	// The longest accepted and the shortest refused name. The table keeps pointers into both
	// strings, so they have to outlive it.
	const String name31(31, u'a');
	const String name32(32, u'a');
	// Sizes come in pairs around each step of the atlas height: up to 16 gives 160, up to 32 gives
	// 256, up to 64 gives 384 and up to 128 gives 512.
	const Case cases[] = {
		{ u"Meiryo", 0, false, 0, u"Font のサイズは 1 以上 128 以下にしてください。" },
		{ u"Meiryo", 129, false, 0, u"Font のサイズは 1 以上 128 以下にしてください。" },
		{ u"Meiryo", -5, false, 0, u"Font のサイズは 1 以上 128 以下にしてください。" },
		{ u"Meiryo", 1, true, 160, nullptr },
		{ u"Meiryo", 16, true, 160, nullptr },
		{ u"Meiryo", 17, true, 256, nullptr },
		{ u"Meiryo", 32, true, 256, nullptr },
		{ u"Meiryo", 33, true, 384, nullptr },
		{ u"Meiryo", 64, true, 384, nullptr },
		{ u"Meiryo", 65, true, 512, nullptr },
		{ u"Meiryo", 128, true, 512, nullptr },
		{ name31.c_str(), 20, true, 256, nullptr },
		{ name32.c_str(), 20, false, 0, u"フォントの名前が長すぎるため、Font の作成に失敗しました。" },
		{ u"", 20, false, 0, u"CFont: 空の フォント名です。" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "size " << c.size << " name length " << String(c.name).size());
		// Several cases expect the same text, so a message left from an earlier case would satisfy
		// a later check.
		orx::test::Echoes().clear();
		const uint32 id = fonts->create(c.name, c.size);
		EXPECT_EQ(id != 0, c.valid);
		if (c.valid)
		{
			const auto data = fonts->data(id);
			EXPECT_EQ(data->atlasWidth(), 1024);
			EXPECT_EQ(data->atlasHeight(), c.atlasHeight);
			EXPECT_EQ(fonts->size(id), c.size);
			EXPECT_EQ(fonts->name(id), String(c.name));
			// A positive height asks for the cell: ascent + descent is twice the size.
			EXPECT_EQ(fonts->height(id), 2 * c.size);
			EXPECT_EQ(data->metrics().ascent + data->metrics().descent, 2 * c.size);
			EXPECT_GT(data->metrics().ascent, data->metrics().descent);
			fonts->release(id);
		}
		else
		{
			EXPECT_TRUE(Logged(c.message));
			// Only refusals of a non-empty name are required to log the general failure line as
			// well.
			if (!String(c.name).empty())
			{
				EXPECT_TRUE(Logged(u"CFont: Font の作成に失敗しました。"));
			}
		}
	}
}

TEST_F(FontTest, NullFontIsMeiryo24AndStandsInForUnknownIds)
{
	EXPECT_EQ(fonts->name(0), u"Meiryo");
	EXPECT_EQ(fonts->size(0), 24);
	EXPECT_EQ(fonts->height(0), 48);
	EXPECT_EQ(fonts->size(12345), 24);

	// Size 200 is over the limit of 128, so the id is 0 and the 24 reported below is the null
	// font's size, not the one asked for.
	const Font failed(200, u"Meiryo");
	EXPECT_EQ(failed.id(), 0u);
	EXPECT_EQ(failed.size(), 24);
}

TEST_F(FontTest, FaceNamesResolveThroughTheEngineRules)
{
	struct Case
	{
		const char* asked;
		const char* family;
	};
	// Both M+ weights resolve to one family, so this table cannot tell them apart; the ink test
	// for thin and black does.
	const Case cases[] = {
		{ "Meiryo", "UmePlus P Gothic" },
		{ "Georgia", "DejaVu Serif" },
		{ "UmePlus P Gothic", "UmePlus P Gothic" },
		{ "M+ 1p regular", "M PLUS 1" },
		{ "M+ 1p heavy", "M PLUS 1" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.asked);
		EXPECT_EQ(platform::fonts::MatchFamily(c.asked), c.family);
	}
	// A name nobody knows is substituted, as Windows does.
	EXPECT_NE(fonts->create(u"No Such Face 123", 12), 0u);
}

TEST_F(FontTest, WeightsOfTheBuiltInFamilyDiffer)
{
	// Thin and black strokes of one letter cover clearly different amounts of ink.
	const auto ink = [&](Typeface t) {
		const Font font(40, t);
		Image image(200, 100, Color(0, 0, 0, 255));
		fonts->drawToImage(font.id(), image, u"W", Point(0, 0), 1.0, Color(255, 255, 255));
		long sum = 0;
		for (uint32 i = 0; i < 200 * 100; ++i)
		{
			sum += image.data()[i].r;
		}
		return sum;
	};
	const long thin = ink(Typeface::Thin);
	const long black = ink(Typeface::Black);
	// Without this check, a thin face that drew nothing would let the comparison below pass for
	// any visible black face.
	EXPECT_GT(thin, 0);
	EXPECT_GT(black, 2 * thin);
}

TEST_F(FontTest, TypefaceRegistersItsFileOnce)
{
	EXPECT_EQ(fonts->typefaceName(Typeface::Regular), u"M+ 1p regular");
	// The second call must give the same name without registering the file again, which would log
	// the warning checked below.
	EXPECT_EQ(fonts->typefaceName(Typeface::Regular), u"M+ 1p regular");
	EXPECT_EQ(fonts->registeredFiles().size(), 1u);
	EXPECT_EQ(fonts->registeredFiles().count(u"engine/fonts/mplus/mplus-1p-regular.ttf"), 1u);
	EXPECT_FALSE(Logged(u"はすでにシステムに登録されています。"));

	const Font font(20, Typeface::Default);
	EXPECT_NE(font.id(), 0u);
	EXPECT_EQ(fonts->name(font.id()), u"UmePlus P Gothic");
	EXPECT_EQ(fonts->registeredFiles().size(), 2u);
}

TEST_F(FontTest, TypefaceOutsideTheTableIsRefused)
{
	EXPECT_EQ(TypefaceName(static_cast<Typeface>(8)), u"");
	EXPECT_EQ(TypefaceName(static_cast<Typeface>(-1)), u"");
	// The empty name of an unknown typeface reaches font creation, which refuses it like any other
	// empty name.
	const Font font(20, static_cast<Typeface>(8));
	EXPECT_EQ(font.id(), 0u);
	EXPECT_TRUE(Logged(u"CFont: 空の フォント名です。"));
	EXPECT_TRUE(fonts->registeredFiles().empty());
}

TEST_F(FontTest, RegisteringAFileTwiceWarnsAndMissingFilesFail)
{
	const FilePath file = u"engine/fonts/umeplus-p-gothic.ttf";
	EXPECT_TRUE(fonts->registerFontFile(file, false));
	// Repeating a registration still succeeds; it only warns, and the file is counted once.
	EXPECT_TRUE(fonts->registerFontFile(file, false));
	EXPECT_TRUE(Logged(u"フォント \"engine/fonts/umeplus-p-gothic.ttf\" はすでにシステムに登録されています。"));

	// The quiet attempt comes first because the loud one logs the file's name, after which the
	// check for silence could not hold.
	EXPECT_FALSE(fonts->registerFontFile(u"engine/fonts/none.ttf", true));
	EXPECT_FALSE(Logged(u"none.ttf"));
	EXPECT_FALSE(fonts->registerFontFile(u"engine/fonts/none.ttf", false));
	EXPECT_TRUE(Logged(u"システムに登録しようとしたフォント \"engine/fonts/none.ttf\" が見つかりませんでした。"));
	EXPECT_EQ(fonts->registeredFiles().size(), 1u);
}

class FontWithoutEngineFolder : public FontTest
{
protected:
	// Passing false leaves out the link to the engine folder, the window and the graphics start;
	// the sprite component is initialised with null arguments instead.
	void SetUp() override { start(false); }
};

TEST_F(FontWithoutEngineFolder, MissingBuiltInFilesAreTriedOnceQuietly)
{
	// Both messages come from the font component's start in SetUp, so they have to be checked
	// before the list is cleared.
	EXPECT_TRUE(Logged(u"標準フォントを使用しません。"));
	EXPECT_TRUE(Logged(u"M+ フォントを使用しません。"));
	orx::test::Echoes().clear();
	// The name is returned even though its file is absent, which lets creation look for the face
	// among the system's fonts.
	EXPECT_EQ(fonts->typefaceName(Typeface::Bold), u"M+ 1p bold");
	EXPECT_EQ(fonts->typefaceName(Typeface::Bold), u"M+ 1p bold");
	EXPECT_TRUE(fonts->registeredFiles().empty());
	EXPECT_FALSE(Logged(u"mplus-1p-bold.ttf"));
	// The face is still found among the system's fonts.
	EXPECT_NE(Font(20, Typeface::Bold).id(), 0u);
	// The engine's face rules come from the working folder: without it "Meiryo" is not mapped.
	EXPECT_NE(platform::fonts::MatchFamily("Meiryo"), "UmePlus P Gothic");
}

TEST_F(FontWithoutEngineFolder, WithoutAGraphicsDeviceTextIsMeasuredAndDrawnIntoImagesOnly)
{
	// No graphics device: no atlas texture can be made, so nothing is cached or drawn in the batch,
	// while measuring and drawing into images work from the glyph bitmaps.
	const Font font(20, u"DejaVu Sans");
	const auto data = fonts->data(font.id());
	const Rect measured = font.region(u"AB");
	EXPECT_GT(measured.w, 0);
	EXPECT_FALSE(fonts->cacheGlyphs(*data, u"AB"));
	EXPECT_TRUE(data->atlas().isEmpty());
	// A failed caching must leave no entry, or a later lookup would find a glyph with no place in
	// any atlas.
	EXPECT_EQ(data->glyphs().count(u'A'), 0u);
	font.draw(u"AB", Vec2(0, 0));
	EXPECT_EQ(sprite->batch().vertexCount(), 0u);

	Image image(64, 48, Color(0, 0, 0, 255));
	// The result is the draw position with the measured size, the same size that region gives.
	EXPECT_EQ(fonts->drawToImage(font.id(), image, u"AB", Point(2, 2), 1.0, Color(255, 255, 255)), Rect(2, 2, measured.w, measured.h));
	size_t lit = 0;
	for (uint32 i = 0; i < 64 * 48; ++i)
	{
		lit += image.data()[i].r != 0 ? 1 : 0;
	}
	EXPECT_GT(lit, 0u);
}
