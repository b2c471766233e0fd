// The integer rectangle's draw near the ends of the int32 range.
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include "engine/base/Rect.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/graphics/Sprite.hpp"

using namespace orx;

// Draws integer rectangles, two of them with edges outside the int32 range, and compares the first
// and last of the four vertices that each draw adds to the sprite batch. These are the top left
// and the bottom right corner. The expected edges are summed in 64 bits and turned to float
// afterwards, since kMax - 5 + 10 does not fit 32 bits.
TEST(RectDraw, RightAndBottomEdgesAreSummedWithoutWrapping)
{
	OrvexEngine engine;
	auto* sprite = dynamic_cast<CD3D11Sprite*>(OrvexEngine::GetSprite());
	ASSERT_NE(sprite, nullptr);
	ASSERT_TRUE(sprite->init(nullptr, nullptr));
	constexpr int32 kMax = std::numeric_limits<int32>::max();
	constexpr int32 kMin = std::numeric_limits<int32>::min();
	struct Case { const char* name; Rect rect; };
	const Case cases[] = {
		{ "past the largest int32", { kMax - 5, kMax - 1, 10, 20 } },
		{ "below the smallest int32", { kMin + 3, kMin, -10, -1 } },
		{ "ordinary", { 1, 2, 3, 4 } },
	};
	const Color c(10, 20, 30);
	for (const Case& k : cases)
	{
		SCOPED_TRACE(k.name);
		// The batch is not flushed between cases, so the new vertices start at the size it had
		// before the draw.
		const size_t first = sprite->batch().currentVertices().size();
		k.rect.draw(c);
		const auto v = sprite->batch().currentVertices();
		ASSERT_EQ(v.size(), first + 4);
		const float right = static_cast<float>(static_cast<std::int64_t>(k.rect.x) + k.rect.w);
		const float bottom = static_cast<float>(static_cast<std::int64_t>(k.rect.y) + k.rect.h);
		EXPECT_EQ(v[first], (SpriteVertex{ static_cast<float>(k.rect.x), static_cast<float>(k.rect.y), 0, 0, c }));
		EXPECT_EQ(v[first + 3], (SpriteVertex{ right, bottom, 0, 0, c }));
	}
	sprite->flush();
}
