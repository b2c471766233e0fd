// Textures: mip chains, the Null texture, creation limits, blank contents, fills, glyph uploads,
// sampling back through the engine's own shaders, and the public handles.
#include "GraphicsFixture.hpp"
#include "engine/api/Image.hpp"
#include "engine/api/Texture.hpp"
#include "engine/graphics/Texture.hpp"

namespace orx::test
{
	namespace
	{
		// Creates textures through the engine's texture component and reads their bytes back from
		// the device to compare them with values worked out by hand. The component comes from the
		// engine's registry and is cast, unchecked, to its concrete class, whose calls take
		// numeric ids. Id 0 is the Null texture and also what a refused creation returns. The
		// public Texture and DynamicTexture handles are tested beside those calls, since they
		// carry the same ids and decide how long a texture lives.
		CD3D11Texture& Textures()
		{
			return *static_cast<CD3D11Texture*>(OrvexEngine::GetTexture());
		}
	}

	class TextureFixture : public GraphicsFixture
	{
	protected:
		// Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
		// value. An id without a texture therefore records a failure and gives an empty vector,
		// which pixel() must not be handed.
		std::vector<uint8_t> read(const uint32 id)
		{
			const auto texture = Textures().gpuTexture(id);
			EXPECT_TRUE(texture);
			return texture ? ReadTexture(*graphics->device(), *graphics->getContext(), texture) : std::vector<uint8_t>{};
		}

		// Needs rows packed without padding and four bytes to a pixel, in the order Color takes
		// them, and checks no bounds. At width 8 the pixel (7, 7) starts at byte (7 * 8 + 7) * 4 =
		// 252.
		Color pixel(const std::vector<uint8_t>& bytes, const uint32 width, const uint32 x, const uint32 y)
		{
			const size_t i = (static_cast<size_t>(y) * width + x) * 4;
			return Color(bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]);
		}
	};

	TEST(MipLevels, ChainStopsWhenEitherSideIsOne)
	{
		struct Case { uint32 w, h, levels; };
		// The shorter side decides. 256 x 64 runs through heights 64, 32, 16, 8, 4, 2 and 1, which
		// makes 7 levels, where a chain down to 1 x 1 would have 9. 3 x 3 halves to 1 at once and
		// has 2.
		const Case cases[] = { { 1, 1, 1 }, { 256, 64, 7 }, { 3, 3, 2 }, { 256, 1, 1 }, { 1, 256, 1 }, { 2, 2, 2 } };
		for (const Case& c : cases)
		{
			EXPECT_EQ(mipLevelCount(c.w, c.h), c.levels) << c.w << "x" << c.h;
		}
	}

	TEST_F(TextureFixture, NullTextureIsYellowAndStandsInForFailures)
	{
		EXPECT_EQ(Textures().getSize(0), Point(16, 16));
		const auto bytes = read(0);
		EXPECT_EQ(pixel(bytes, 16, 0, 0), Color(255, 255, 0, 255));
		EXPECT_EQ(pixel(bytes, 16, 15, 15), Color(255, 255, 0, 255));

		struct Case { const char* name; uint32 w, h; };
		// Each case breaks a single limit, and the 8192 x 1 texture below shows that the limit
		// itself is still accepted.
		const Case refused[] = { { "zero width", 0, 5 }, { "too wide", 8193, 1 }, { "too tall", 1, 8193 } };
		for (const Case& c : refused)
		{
			EXPECT_EQ(Textures().createDynamic(c.w, c.h, 28), 0u) << c.name;
		}
		EXPECT_NE(Textures().createDynamic(8192, 1, 28), 0u);
		EXPECT_EQ(Textures().createFromImage(Image(), false), 0u);
		EXPECT_TRUE(Texture(Image()).isEmpty());
		// Unknown ids are refused quietly.
		EXPECT_EQ(Textures().getSize(999), Point(0, 0));
		EXPECT_FALSE(Textures().fill(999, Color(1, 2, 3), true));
	}

	TEST_F(TextureFixture, BlankTexturesStartAtZero)
	{
		for (const uint32 format : { 28u, 65u, 10u })
		{
			SCOPED_TRACE(format);
			const uint32 id = Textures().createDynamic(5, 3, format);
			ASSERT_NE(id, 0u);
			EXPECT_EQ(Textures().getFormat(id), format);
			const auto bytes = read(id);
			// Counts raw bytes instead of going through pixel(), so the check holds whatever the
			// size of a pixel in the format.
			EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(bytes.size()));
		}
	}

	TEST_F(TextureFixture, ImageTextureSamplesBackTheSamePixelsRightWayUp)
	{
		Image image(4, 3);
		for (uint32 i = 0; i < 12; ++i)
		{
			// Red and green differ in every pixel and blue marks the first row, so a flipped,
			// mirrored or shifted result cannot match. Pixel 5 is (100, 150, 99), and the last
			// one, 11, has red 220 and green 30, so nothing wraps.
			image.data()[i] = Color(static_cast<uint8>(i * 20), static_cast<uint8>(250 - i * 20), static_cast<uint8>(i < 4 ? 7 : 99), 255);
		}
		const Texture texture(image, true);
		ASSERT_FALSE(texture.isEmpty());
		EXPECT_EQ(texture.width(), 4u);
		EXPECT_TRUE(texture.hasMipmap());

		D3D11RenderTarget target;
		// The target is as large as the image, so each target pixel falls on one texel and the
		// comparison can be exact.
		ASSERT_TRUE(target.create(graphics->device(), { 4, 3 }, 28));
		gpu::Context& context = *graphics->getContext();
		context.OMSetRenderTargets(1, &target.renderTargetView(), nullptr);
		context.RSSetViewports({ 0, 0, 4, 3, 0, 1 });
		// Depth and blending are off, so the target keeps the shader's output unchanged.
		graphics->setDepthState({ false, 0 });
		graphics->setBlendState({ false, BlendValue::One, BlendValue::Zero, BlendValue::OpAdd });
		graphics->setSamplerStatePS(0, { 0, TextureAddress::Clamp, TextureFilter::MinMagMipPoint });
		graphics->setInputLayout(u"ScreenQuad");
		OrvexEngine::GetShader()->setVS(u"ScreenQuad");
		OrvexEngine::GetShader()->setPS(u"FXAA_None");
		Textures().setPS(0, texture);
		// Two triangles over the whole of clip space, each vertex being x, y, u, v, which is the
		// 16 byte stride given below. Clip y 1 goes with v 0, which puts the image's first row at
		// the top; swapping them would turn the picture over.
		const float quad[] = { -1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1, -1, -1, 0, 1 };
		gpu::BufferDesc desc;
		desc.byteWidth = sizeof(quad);
		desc.usage = gpu::Usage::Immutable;
		desc.bindFlags = gpu::Bind::VertexBuffer;
		std::shared_ptr<gpu::Buffer> buffer;
		ASSERT_EQ(graphics->device()->createBuffer(desc, quad, buffer), gpu::Result::Ok);
		context.IASetVertexBuffer(buffer, 16, 0);
		context.Draw(6, 0);
		const auto bytes = ReadTexture(*graphics->device(), context, target.texture());
		for (uint32 y = 0; y < 3; ++y)
		{
			for (uint32 x = 0; x < 4; ++x)
			{
				EXPECT_EQ(pixel(bytes, 4, x, y), image.data()[y * 4 + x]) << x << "," << y;
			}
		}
	}

	TEST_F(TextureFixture, FillsAreRefusedWhereTheyCannotApply)
	{
		const Texture immutable(Image(8, 8, Color(1, 2, 3)));
		EXPECT_FALSE(Textures().fill(immutable.id(), Color(9, 9, 9), true));
		EXPECT_FALSE(Textures().fill(immutable.id(), Image(8, 8), true));
		const uint32 alpha = Textures().createDynamic(8, 8, 65);
		EXPECT_FALSE(Textures().fill(alpha, Color(9, 9, 9), true));
		const uint32 rgba = Textures().createDynamic(8, 8, 28);
		EXPECT_FALSE(Textures().fill(rgba, Image(4, 8), true)) << "size differs";
		ASSERT_TRUE(Textures().fill(rgba, Color(9, 8, 7, 6), false));
		EXPECT_EQ(pixel(read(rgba), 8, 7, 7), Color(9, 8, 7, 6));

		DynamicTexture dynamic;
		// A default-made DynamicTexture has no size yet, so its first fill creates it at the
		// image's size. From then on the size is fixed, and the smaller image below is refused
		// instead of causing a rebuild.
		ASSERT_TRUE(dynamic.fill(Image(640, 480, Color(5, 5, 5))));
		EXPECT_EQ(dynamic.width(), 640u);
		EXPECT_EQ(dynamic.format(), 28u);
		EXPECT_FALSE(dynamic.fill(Image(320, 240)));
	}

	TEST_F(TextureFixture, RegionFillsAreMovedOntoTheTextureAndCut)
	{
		struct Case
		{
			const char* name;
			Rect rect;
			Rect written; // empty when nothing is written
		};
		// A negative start is moved to 0 with the size kept, so 20 pixels from -10 cover 0 to 19,
		// where plain clipping would leave 0 to 9. What hangs over the far edge is cut: 64 - 50 =
		// 14.
		const Case cases[] = {
			{ "starts outside", { -10, -10, 20, 20 }, { 0, 0, 20, 20 } },
			{ "overhangs", { 50, 50, 20, 20 }, { 50, 50, 14, 14 } },
			{ "wholly right", { 70, 0, 5, 5 }, { 0, 0, 0, 0 } },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const uint32 id = Textures().createDynamic(64, 64, 28);
			// A rectangle wholly outside succeeds too; it just writes nothing.
			ASSERT_TRUE(Textures().fillRegion(id, Color(200, 100, 50, 255), true, c.rect));
			const auto bytes = read(id);
			// Steps of 3 cut the checks to 22 x 22 and still reach 63, the last row and column.
			for (uint32 y = 0; y < 64; y += 3)
			{
				for (uint32 x = 0; x < 64; x += 3)
				{
					const bool inside = c.written.w > 0 && static_cast<int32>(x) >= c.written.x
						&& static_cast<int32>(x) < c.written.x + c.written.w && static_cast<int32>(y) >= c.written.y
						&& static_cast<int32>(y) < c.written.y + c.written.h;
					ASSERT_EQ(pixel(bytes, 64, x, y), inside ? Color(200, 100, 50, 255) : Color(0, 0, 0, 0)) << x << "," << y;
				}
			}
		}
		// The Image form copies the same pixels of the Image.
		const uint32 id = Textures().createDynamic(4, 4, 28);
		Image source(4, 4, Color(1, 1, 1, 1));
		// Index 5 in a row length of 4 is the pixel (1, 1), the same place the rectangle names.
		// Reading from the image's top left corner instead would give (1, 1, 1, 1).
		source.data()[5] = Color(77, 66, 55, 44);
		ASSERT_TRUE(Textures().fillRegion(id, source, true, Rect(1, 1, 1, 1)));
		const auto bytes = read(id);
		EXPECT_EQ(pixel(bytes, 4, 1, 1), Color(77, 66, 55, 44));
		EXPECT_EQ(pixel(bytes, 4, 0, 0), Color(0, 0, 0, 0));
	}

	TEST_F(TextureFixture, GlyphLevelsBecomeAlphaBytes)
	{
		const DynamicTexture atlas(8, 4, 65);
		ASSERT_FALSE(atlas.isEmpty());
		// Two rows of three levels with one padding byte each.
		const uint8 glyph[] = { 16, 8, 1, 99, 0, 4, 12, 99 };
		// The last argument is the padding at the end of each glyph row, so the rows start 3 + 1 =
		// 4 bytes apart and the 99s are skipped.
		ASSERT_TRUE(Textures().MapFont(atlas, Rect(2, 1, 3, 2), glyph, 1));
		const auto bytes = read(atlas.id());
		// Levels run from 0 to 16 and the results match level * 255 / 16 rounded down: 8 gives
		// 127, 1 gives 15, 4 gives 63 and 12 gives 191.
		const uint8 expected[2][3] = { { 255, 127, 15 }, { 0, 63, 191 } };
		for (int i = 0; i < 2; ++i)
		{
			for (int j = 0; j < 3; ++j)
			{
				// This format has one byte to a pixel and the atlas is 8 wide, so the glyph's
				// first level lies at byte 1 * 8 + 2 = 10.
				EXPECT_EQ(bytes[(1 + i) * 8 + 2 + j], expected[i][j]);
			}
		}
		EXPECT_EQ(bytes[0], 0);
		// Columns 6 to 8 do not fit a width of 8. A glyph is refused as a whole, where
		// fillRegion() would cut it.
		EXPECT_FALSE(Textures().MapFont(atlas, Rect(6, 0, 3, 1), glyph, 0)) << "past the atlas";
		EXPECT_FALSE(Textures().MapFont(DynamicTexture(8, 4, 28), Rect(0, 0, 1, 1), glyph, 0)) << "not alpha";
		EXPECT_FALSE(Textures().MapFont(Texture(Image(2, 2)), Rect(0, 0, 1, 1), glyph, 0)) << "immutable";
	}

	TEST_F(TextureFixture, RegionsQuadsAndHandleLifetime)
	{
		// The batch keeps the last texture of a slot, so this one is drawn apart from the lifetime check.
		const RectF drawn = Texture(Image(8, 8)).region(0, 0, 32, 16).draw(Vec2(100, 50));
		EXPECT_EQ(drawn, RectF(100, 50, 32, 16));
		uint32 id = 0;
		{
			const Texture texture(Image(64, 64));
			id = texture.id();
			const TextureRegion r = texture.region(16, 16, 32, 32);
			// Region edges are divided by the texture's size: 16 / 64 = 0.25 and (16 + 32) / 64 =
			// 0.75.
			EXPECT_FLOAT_EQ(r.u0, 0.25f);
			EXPECT_FLOAT_EQ(r.v1, 0.75f);
			EXPECT_EQ(r.size, Vec2(32, 32));
			const Texture small(Image(32, 32));
			const TextureRegion t = small.tiled(Vec2(128, 64));
			// The size asked for over the texture's own gives the repeats: 128 / 32 = 4 and 64 /
			// 32 = 2.
			EXPECT_FLOAT_EQ(t.u1, 4.0f);
			EXPECT_FLOAT_EQ(t.v1, 2.0f);
			const TexturedQuad q = Rect(10, 20, 5, 7)(texture.region(0, 0, 32, 16));
			// The corners run clockwise from the top left, so p1 is the top right and p3 the
			// bottom left.
			EXPECT_EQ(q.quad.p1, Vec2(15, 20));
			EXPECT_EQ(q.quad.p3, Vec2(10, 27));
			// The centre of an integer rectangle is cut to whole numbers: 12.5 becomes 12 and 23.5
			// becomes 23.
			EXPECT_EQ(q.center, Vec2(12, 23));
			// The copy shares the id, so the texture is released when both handles end at the
			// closing brace. After that getSize() answers as it does for an unknown id.
			const Texture copy = texture;
			EXPECT_EQ(copy.id(), id);
		}
		EXPECT_EQ(Textures().getSize(id), Point(0, 0)) << "the last holder released it";
	}
}
