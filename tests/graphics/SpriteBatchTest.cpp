// Recording and replay of the 2D batch: batches, merged runs, state queues, ring buffers, failed maps.
#include <gtest/gtest.h>
#include "engine/api/Graphics.hpp"
#include "engine/base/Circle.hpp"
#include "engine/base/Rect.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/Sprite.hpp"
#include "SpriteTestSupport.hpp"

using namespace orx;
using orx::test::CountCommands;
using orx::test::DrawCommands;
using orx::test::RecordingBackend;

namespace
{
	// Feeds shapes to the sprite batch, inspects the commands and vertices it queues, and replays
	// them into a recording backend that shows which writes, states and draws would reach the
	// device. reset() comes before the first draw and queues the starting states. Drawing fills a
	// current batch, which is closed when full; flush() writes the batches into a vertex and an
	// index ring, issues the draws and resets for the next frame. State changes pass through the
	// batch's queue, and one that changes nothing leaves the running draw whole. The later tests
	// reach the same batch through the engine's sprite component.
	const Color White(255, 255, 255);

	// Both flags have to match. A count of 0 with discard set says that this ring never restarted,
	// not that nothing was written to it.
	size_t CountWrites(const RecordingBackend& b, bool indices, bool discard)
	{
		size_t n = 0;
		for (const auto& w : b.writes)
		{
			n += (w.indices == indices && w.discard == discard) ? 1 : 0;
		}
		return n;
	}
}

TEST(SpriteBatch, TwentyThousandRectanglesMakeFiveBatches)
{
	SpriteBatch batch;
	batch.reset();
	for (int k = 0; k < 20000; ++k)
	{
		batch.drawRect(static_cast<float>(k % 1280), 0, static_cast<float>(k % 1280 + 1), 1, White);
	}
	// 20,000 rectangles make four full batches of 4,096 and leave 3,616 in the current one, which
	// is not closed yet.
	EXPECT_EQ(batch.closedBatchCount(), 4u);
	EXPECT_EQ(batch.closedVertices(0).size(), 16384u); // 4,096 rectangles fill one batch
	EXPECT_EQ(batch.vertexCount(), (20000u - 4u * 4096u) * 4u);
	// The open batch has its upload and draw queued already, so both counts are 5. The pipeline is
	// the same throughout and is queued once, across the batch borders.
	EXPECT_EQ(CountCommands(batch.queue(), SpriteCommandCode::UploadBatch), 5u);
	EXPECT_EQ(CountCommands(batch.queue(), SpriteCommandCode::Draw), 5u);
	EXPECT_EQ(CountCommands(batch.queue(), SpriteCommandCode::Pipeline), 1u);

	RecordingBackend gpu;
	ASSERT_TRUE(batch.flush(gpu));
	ASSERT_EQ(gpu.draws.size(), 5u);
	for (size_t k = 0; k < 4; ++k)
	{
		EXPECT_EQ(gpu.draws[k].count, 4096u * 6u);
	}
	EXPECT_EQ(gpu.draws[4].count, 3616u * 6u);
	// Vertex writes: 0 and 16384 fill the ring of 32,768; the third restarts it with a discard.
	std::vector<RecordingBackend::Write> vertexWrites;
	for (const auto& w : gpu.writes)
	{
		if (!w.indices)
		{
			vertexWrites.push_back(w);
		}
	}
	ASSERT_EQ(vertexWrites.size(), 5u);
	EXPECT_EQ(vertexWrites[0].position, 0u);
	EXPECT_FALSE(vertexWrites[0].discard);
	EXPECT_EQ(vertexWrites[1].position, 16384u);
	EXPECT_FALSE(vertexWrites[1].discard);
	EXPECT_EQ(vertexWrites[2].position, 0u);
	EXPECT_TRUE(vertexWrites[2].discard);
	// The base is where the batch landed in the vertex ring. It is added to every index at draw
	// time, which lets the indices count from 0 in each batch and stay within 16 bits.
	EXPECT_EQ(gpu.draws[1].base, 16384);
	EXPECT_EQ(gpu.draws[2].base, 0);
	// Indices: 5 * 24,576 fit the index ring without a wrap; each draw starts where its batch lies.
	EXPECT_EQ(CountWrites(gpu, true, true), 0u);
	EXPECT_EQ(gpu.draws[3].start, 3u * 24576u);
	// The fifth batch (14,464 vertices) does not fit behind the fourth either and restarts the ring.
	EXPECT_EQ(batch.vertexRingPosition(), 3616u * 4u);
	// The two discards are the third and the fifth vertex write.
	EXPECT_EQ(CountWrites(gpu, false, true), 2u);
	EXPECT_FALSE(batch.hasPendingDraws());
}

TEST(SpriteBatch, RunsMergeUntilTypeOrStateChanges)
{
	SpriteBatch batch;
	batch.reset();
	const SpriteTexture tex{ 9, 28, nullptr };
	batch.drawRect(0, 0, 1, 1, White);
	batch.drawRect(0, 0, 1, 1, White);
	batch.drawTextureRegion(tex, 0, 0, 1, 1, 0, 0, 1, 1, White);
	batch.drawRect(0, 0, 1, 1, White);
	batch.drawRect(0, 0, 1, 1, White);
	// A rectangle takes 6 indices, so two merged ones make a Draw of 12. The Texture command
	// carries 0 and not the texture's id 9. Going back to plain rectangles queues a pipeline
	// again, but no texture command.
	const std::vector<SpriteCommand> expected = {
		{ SpriteCommandCode::Pipeline, 1 }, { SpriteCommandCode::Draw, 12 },
		{ SpriteCommandCode::Texture, 0 }, { SpriteCommandCode::Pipeline, 2 }, { SpriteCommandCode::Draw, 6 },
		{ SpriteCommandCode::Pipeline, 1 }, { SpriteCommandCode::Draw, 12 } };
	EXPECT_EQ(DrawCommands(batch.queue()), expected);
}

TEST(SpriteBatch, RepeatedStateKeepsTheRunADifferentOneSplitsIt)
{
	SpriteBatch batch;
	batch.reset();
	// The reset queues a blend state of its own, so the checks below count from this number and
	// not from 0.
	const size_t resetBlends = CountCommands(batch.queue(), SpriteCommandCode::BlendState);
	batch.drawRect(0, 0, 1, 1, White);
	// This equals the blend state in force, so nothing is queued and the rectangles on both sides
	// stay one draw.
	batch.queue().setBlendState(BlendState{});
	batch.drawRect(0, 0, 1, 1, White);
	EXPECT_EQ(CountCommands(batch.queue(), SpriteCommandCode::Draw), 1u);
	EXPECT_EQ(CountCommands(batch.queue(), SpriteCommandCode::BlendState), resetBlends);

	const BlendState additive{ true, BlendValue::SrcAlpha, BlendValue::One, BlendValue::OpAdd };
	batch.queue().setBlendState(additive);
	batch.drawRect(0, 0, 1, 1, White);
	EXPECT_EQ(CountCommands(batch.queue(), SpriteCommandCode::Draw), 2u);
	EXPECT_EQ(CountCommands(batch.queue(), SpriteCommandCode::BlendState), resetBlends + 1);

	RecordingBackend gpu;
	ASSERT_TRUE(batch.flush(gpu));
	// The first is the reset's blend state, the second the additive one.
	ASSERT_EQ(gpu.blends.size(), 2u);
	EXPECT_EQ(gpu.blends[1], additive);
	ASSERT_EQ(gpu.draws.size(), 2u);
	// The start counts indices: the two merged rectangles before this draw take 2 * 6 = 12.
	EXPECT_EQ(gpu.draws[1].start, 12u);
}

TEST(SpriteBatch, StencilSelectsStencilPipelines)
{
	SpriteBatch batch;
	batch.reset();
	batch.queue().setStencilState({ true, true, StencilOp::Replace, Comparison::Always });
	batch.drawRect(0, 0, 1, 1, White);
	batch.drawTextureRegion({ 2, TextureFormatA8, nullptr }, 0, 0, 1, 1, 0, 0, 1, 1, White);
	// Differs from the state above in the second flag alone.
	batch.queue().setStencilState({ true, false, StencilOp::Replace, Comparison::Always });
	batch.drawTextureRegion({ 2, TextureFormatA8, nullptr }, 0, 0, 1, 1, 0, 0, 1, 1, White);
	std::vector<uint32> pipelines;
	for (const SpriteCommand& c : batch.queue().commands())
	{
		if (c.code == SpriteCommandCode::Pipeline)
		{
			pipelines.push_back(c.value);
		}
	}
	// The same A8 texture goes through the stencil pipeline while the second flag is set and
	// through the Font pipeline once it is not. Shapes and sprites have separate stencil
	// pipelines.
	EXPECT_EQ(pipelines, (std::vector<uint32>{ SpritePipeline::ShapeStencil, SpritePipeline::SpriteStencil,
		SpritePipeline::Font }));
}

TEST(SpriteBatch, EmptyFrameSetsStatesAndDrawsNothing)
{
	SpriteBatch batch;
	batch.reset();
	RecordingBackend gpu;
	ASSERT_TRUE(batch.flush(gpu));
	EXPECT_TRUE(gpu.writes.empty());
	EXPECT_TRUE(gpu.draws.empty());
	EXPECT_EQ(gpu.transforms.size(), 1u);
	EXPECT_EQ(gpu.blends.size(), 1u);
	EXPECT_EQ(gpu.samplers.size(), 2u);
	EXPECT_EQ(gpu.stencils.size(), 1u);
	// The reset queues no pipeline; that comes with the first shape.
	EXPECT_TRUE(gpu.pipelines.empty());
	// The default transform on 1280 x 600.
	ASSERT_EQ(gpu.transforms[0].size(), 4u);
	// 2 / 1280 = 0.0015625 and -2 / 600 = -0.0033333. With the offsets -1 and 1, pixel (0, 0)
	// lands on the top left of clip space and (1280, 600) on its bottom right, (1, -1).
	EXPECT_NEAR(gpu.transforms[0][0], 0.0015625f, 1e-7f);
	EXPECT_NEAR(gpu.transforms[0][1], -0.0033333f, 1e-7f);
	EXPECT_FLOAT_EQ(gpu.transforms[0][2], -1.0f);
	EXPECT_FLOAT_EQ(gpu.transforms[0][3], 1.0f);
	// And the next frame starts the same way.
	gpu.clear();
	// No reset() is needed here, as the flush before has already queued the starting states.
	ASSERT_TRUE(batch.flush(gpu));
	EXPECT_EQ(gpu.transforms.size(), 1u);
	EXPECT_TRUE(gpu.draws.empty());
}

TEST(SpriteBatch, SaveRestoreKeepsQueuedValuesUntilFlush)
{
	SpriteBatch batch;
	batch.reset();
	const BlendState additive{ true, BlendValue::SrcAlpha, BlendValue::One, BlendValue::OpAdd };
	batch.queue().saveRenderStates();
	batch.queue().setBlendState(additive);
	batch.queue().setSamplerState(1, { 4, TextureAddress::Clamp, TextureFilter::Anisotropic });
	batch.queue().restoreRenderStates();
	// Restoring does not touch the queued values at once, so the getter still gives the additive
	// state until the flush.
	EXPECT_EQ(batch.queue().getBlendState(), additive);
	RecordingBackend gpu;
	ASSERT_TRUE(batch.flush(gpu));
	EXPECT_EQ(batch.queue().getBlendState(), BlendState{}); // the reset queued the restored state
	// Slots 0 and 1 are the ones in use here; 2 is refused with false.
	EXPECT_FALSE(batch.queue().setSamplerState(2, SamplerState{}));
}

TEST(SpriteBatch, FailedMapDropsTheFrameCleanly)
{
	// A batch takes two writes, vertices and indices. So 0 and 1 fail inside the first batch, and
	// 2 fails in the second, after the first has been uploaded.
	for (const int failAt : { 0, 1, 2 })
	{
		SCOPED_TRACE(failAt);
		SpriteBatch batch;
		batch.reset();
		const SpriteTexture tex{ 5, 28, nullptr };
		for (int k = 0; k < 5000; ++k) // two batches
		{
			batch.drawRect(0, 0, 1, 1, White);
		}
		batch.drawTextureRegion(tex, 0, 0, 1, 1, 0, 0, 1, 1, White);
		RecordingBackend gpu;
		gpu.failWriteAt = failAt;
		EXPECT_FALSE(batch.flush(gpu));
		// A failed frame is dropped and not kept for another try, so nothing of it is pending even
		// though flush() returned false.
		EXPECT_FALSE(batch.hasPendingDraws());
		EXPECT_EQ(batch.queue().queuedValues(), 5u); // only the new frame's transform, blend, two samplers, stencil
		// The next frame replays only its own work, from a discarded ring.
		gpu.clear();
		batch.drawRect(0, 0, 1, 1, White);
		ASSERT_TRUE(batch.flush(gpu));
		ASSERT_EQ(gpu.draws.size(), 1u);
		EXPECT_EQ(gpu.draws[0].count, 6u);
		// The lost frame's textured region must not leave its texture behind in the queue.
		EXPECT_TRUE(gpu.textures.empty());
		ASSERT_EQ(gpu.writes.size(), 2u);
		// After a failed map neither ring goes on from its old position; both the vertex and the
		// index write start over with a discard.
		EXPECT_TRUE(gpu.writes[0].discard);
		EXPECT_TRUE(gpu.writes[1].discard);
		EXPECT_EQ(gpu.transforms.size(), 1u);
	}
}

TEST(SpriteBatch, AFrameAfterAHeavierOneWritesOnlyItsOwnShapes)
{
	SpriteBatch batch;
	batch.reset();
	RecordingBackend gpu;
	for (int k = 0; k < 9000; ++k) // three batches, whose storage the next frame takes over
	{
		batch.drawRect(static_cast<float>(k % 1280), 0, static_cast<float>(k % 1280 + 1), 1, White);
	}
	ASSERT_TRUE(batch.flush(gpu));
	gpu.clear();

	const Color red(255, 0, 0);
	for (int k = 0; k < 5000; ++k)
	{
		batch.drawRect(10, static_cast<float>(k % 600), 30, static_cast<float>(k % 600 + 2), red);
	}
	ASSERT_EQ(batch.closedBatchCount(), 1u);
	EXPECT_EQ(batch.closedVertices(0).size(), 16384u);
	EXPECT_EQ(batch.closedIndices(0).size(), 4096u * 6u);
	EXPECT_EQ(batch.closedVertices(0)[0], (SpriteVertex{ 10, 0, 0, 0, red }));
	// The 904 rectangles beyond the first 4,096 make 3,616 vertices. Reused storage must not add
	// leftovers of the heavier frame to that size.
	EXPECT_EQ(batch.currentVertices().size(), (5000u - 4096u) * 4u);
	// The second batch begins with rectangle 4,096, whose top is 4096 % 600 = 496.
	EXPECT_EQ(batch.currentVertices()[0], (SpriteVertex{ 10, static_cast<float>(4096 % 600), 0, 0, red }));

	ASSERT_TRUE(batch.flush(gpu));
	// The backend was cleared after the heavier frame, so these are this frame's 5,000 rectangles
	// alone, at 4 vertices and 6 indices each.
	ASSERT_EQ(gpu.vertexData.size(), 20000u);
	ASSERT_EQ(gpu.indexData.size(), 30000u);
	for (size_t i = 0; i < gpu.vertexData.size(); ++i)
	{
		const SpriteVertex& v = gpu.vertexData[i];
		// i / 4 is the rectangle and i % 4 its corner, in the order top left, top right, bottom
		// left, bottom right. Vertex 6 is corner 2 of rectangle 1: x is 10 and y is 1 + 2 = 3.
		const float top = static_cast<float>((i / 4) % 600);
		ASSERT_EQ(v, (SpriteVertex{ i % 2 ? 30.0f : 10.0f, i % 4 < 2 ? top : top + 2, 0, 0, red })) << i;
	}
	// Each batch's indices count from its own first vertex.
	for (size_t i = 0; i < gpu.indexData.size(); ++i)
	{
		// Index 24,576 opens the second batch: 24576 / 6 = 4096, which the remainder turns back
		// into quad 0. The highest value, 4095 * 4 + 3 = 16,383, fits 16 bits.
		const size_t quad = (i / 6) % 4096;
		// Two triangles that share the edge between the top right and bottom left corners.
		const uint16 pattern[6] = { 0, 1, 2, 2, 1, 3 };
		ASSERT_EQ(gpu.indexData[i], quad * 4 + pattern[i % 6]) << i;
	}
}

TEST(SpriteBatch, ValueTypesForwardThroughTheRegistry)
{
	OrvexEngine engine;
	auto* sprite = dynamic_cast<CD3D11Sprite*>(OrvexEngine::GetSprite());
	ASSERT_NE(sprite, nullptr);
	ASSERT_TRUE(sprite->init(nullptr, nullptr));
	const Color c(10, 20, 30);

	RectF(10, 20, 30, 40).drawFrame(2, 3, c);
	auto v = sprite->batch().currentVertices();
	ASSERT_EQ(v.size(), 8u);
	// Frame vertices alternate between outer and inner corners, here 3 outwards and 2 inwards: 10
	// - 3 = 7 and 20 - 3 = 17, then 12 and 22. The last pair is the bottom right corner, at 40 + 3
	// = 43 and 60 + 3 = 63, then 38 and 58.
	EXPECT_EQ(v[0], (SpriteVertex{ 7, 17, 0, 0, c }));
	EXPECT_EQ(v[1], (SpriteVertex{ 12, 22, 0, 0, c }));
	EXPECT_EQ(v[6], (SpriteVertex{ 43, 63, 0, 0, c }));
	EXPECT_EQ(v[7], (SpriteVertex{ 38, 58, 0, 0, c }));

	Rect(1, 2, 3, 4).draw(c).drawFrame(1, 0, c);
	v = sprite->batch().currentVertices();
	// 8 vertices of the first frame, 4 of the filled rectangle and 8 of the second frame. The
	// chained call works because draw() hands the rectangle back.
	ASSERT_EQ(v.size(), 20u);
	EXPECT_EQ(v[8], (SpriteVertex{ 1, 2, 0, 0, c }));
	EXPECT_EQ(v[11], (SpriteVertex{ 4, 6, 0, 0, c }));
	EXPECT_EQ(v[13], (SpriteVertex{ 2, 3, 0, 0, c })); // frame inset by 1, thickness 1

	Circle(100, 100, 50).drawFrame(5, 5, c); // inner radius 45, thickness 10: n = circleSegmentCount(55) = 30
	// 30 segments with an outer and an inner vertex each add 60.
	EXPECT_EQ(sprite->batch().vertexCount(), 20u + 60u);
	Quad({ 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 }).draw(c);
	v = sprite->batch().currentVertices();
	// The quad takes vertices 80 to 83. Its corners are given clockwise but stored in rows, so the
	// fourth corner comes before the third.
	EXPECT_EQ(v[82], (SpriteVertex{ 0, 4, 0, 0, c }));
	EXPECT_EQ(v[83], (SpriteVertex{ 4, 4, 0, 0, c }));
	RectF(0, 0, 2, 2).draw(Color(1, 0, 0), Color(2, 0, 0), Color(3, 0, 0), Color(4, 0, 0));
	v = sprite->batch().currentVertices();
	// Colours are swapped in the same way: they are given clockwise, and the bottom left one, the
	// fourth, is stored third.
	EXPECT_EQ(v[86].color, Color(4, 0, 0));
	EXPECT_EQ(v[87].color, Color(3, 0, 0));
	EXPECT_TRUE(sprite->hasPendingDraws());
	sprite->flush();
	EXPECT_FALSE(sprite->hasPendingDraws());
}

// A transform set through the component reads back as set (in float) and gives the constant
// (sx·2/W, sy·−2/H, (2/W)·tx − 1, (−2/H)·ty + 1) for the target it is drawn into.
TEST(SpriteBatch, ATransformReadsBackAsSetAndGivesItsConstant)
{
	OrvexEngine engine;
	auto* sprite = dynamic_cast<CD3D11Sprite*>(OrvexEngine::GetSprite());
	ASSERT_NE(sprite, nullptr);
	ASSERT_TRUE(sprite->init(nullptr, nullptr));
	auto recording = std::make_unique<RecordingBackend>();
	// Taken before the move below hands the backend over to the component; the reference is good
	// for as long as the component keeps that backend.
	RecordingBackend& gpu = *recording;
	sprite->setBackend(std::move(recording));
	struct Case
	{
		Vec2 scale;
		Vec2 translation;
		int32 width, height;
		std::array<double, 4> read; // what getTransform gives
		std::vector<float> constant;
	};
	// The first case worked out: 2 * 2 / 1280 = 0.003125, 0.5 * -2 / 600 = -0.0016667, 100 * 2 /
	// 1280 - 1 = -0.84375 and -30 * -2 / 600 + 1 = 1.1.
	const Case cases[] = {
		{ { 2, 0.5 }, { 100, -30 }, 1280, 600, { 2, 0.5, 100, -30 }, { 0.003125f, -0.5f * 2 / 600, -0.84375f, 1.1f } },
		{ { -1, 3 }, { 0.25, 7 }, 640, 480, { -1, 3, 0.25, 7 }, { -0.003125f, -0.0125f, -0.99921875f, -14.0f / 480 + 1 } },
		// Vec2 holds doubles; the transform keeps floats.
		{ { 0.1, 1 }, { 0, 0 }, 1000, 1000, { double(0.1f), 1, 0, 0 }, { 0.1f * 2 / 1000, -0.002f, -1, 1 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.translation.x << " " << c.translation.y);
		sprite->setTransform(c.scale, c.translation);
		EXPECT_EQ(sprite->getTransform(), c.read);
		Rect(0, 0, 10, 10).draw(White);
		gpu.clear();
		// The size is set after the transform and the draw, so the constant can match only if it
		// is worked out during the flush, from the target's size at that time.
		gpu.width = c.width;
		gpu.height = c.height;
		sprite->flush();
		ASSERT_FALSE(gpu.transforms.empty());
		ASSERT_EQ(gpu.draws.size(), 1u);
		// The transform queued by the last reset may be replayed ahead of the one set here, so the
		// last one is what the draw uses.
		const std::vector<float>& got = gpu.transforms.back();
		ASSERT_EQ(got.size(), 4u);
		for (int k = 0; k < 4; ++k)
		{
			EXPECT_NEAR(got[k], c.constant[k], 1e-6f) << "c" << k;
		}
	}
	// The transform stays for the next frame: it is queued again by the reset after the flush.
	gpu.clear();
	sprite->flush();
	ASSERT_EQ(gpu.transforms.size(), 1u);
	EXPECT_NEAR(gpu.transforms[0][0], 0.1f * 2 / 1000, 1e-6f);
}

// The 2D sampler setter asks for anisotropy 4 with the anisotropic filter (85) alone.
TEST(SpriteBatch, SamplerStatesGetAnisotropyFourOnlyForTheAnisotropicFilter)
{
	OrvexEngine engine;
	auto* sprite = dynamic_cast<CD3D11Sprite*>(OrvexEngine::GetSprite());
	ASSERT_NE(sprite, nullptr);
	ASSERT_TRUE(sprite->init(nullptr, nullptr));
	struct Case
	{
		uint32 slot;
		int32 filter;
		int32 address;
		uint32 anisotropy;
	};
	const Case cases[] = {
		{ 0, TextureFilter::Anisotropic, TextureAddress::Wrap, 4 },
		{ 0, TextureFilter::MinMagMipLinear, TextureAddress::Clamp, 0 },
		{ 1, TextureFilter::MinMagMipPoint, TextureAddress::Mirror, 0 },
		{ 1, TextureFilter::Anisotropic, TextureAddress::Border, 4 },
		{ 0, 0xD5, TextureAddress::Wrap, 0 }, // the comparison form of the anisotropic filter
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "slot " << c.slot << " filter " << c.filter);
		// The overload without a slot sets slot 0, so the cases run through both overloads.
		if (c.slot == 0)
		{
			Graphics2D::SetSamplerState(c.filter, c.address);
		}
		else
		{
			Graphics2D::SetSamplerState(c.slot, c.filter, c.address);
		}
		// Read back without a flush in between, so this is the state as it was queued.
		const SamplerState got = sprite->getSamplerState(c.slot);
		EXPECT_EQ(got.maxAnisotropy, c.anisotropy);
		EXPECT_EQ(got.addressMode, c.address);
		EXPECT_EQ(got.filter, c.filter);
	}
}
