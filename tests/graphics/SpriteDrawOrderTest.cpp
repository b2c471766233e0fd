// Regrouping 2D draws by kind: which draws join, which keep their order, and that no two draws
// that may share a pixel ever change places.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>
#include "engine/graphics/SpriteDrawOrder.hpp"

using namespace orx;

namespace
{
	struct Input
	{
		uint32 kind;
		uint32 count;
		SpriteDrawBounds bounds;
	};

	SpriteDrawBounds Box(const float x, const float y, const float w, const float h)
	{
		return { x, y, x + w, y + h };
	}

	bool MayShare(const SpriteDrawBounds& a, const SpriteDrawBounds& b)
	{
		const auto finite = [](const SpriteDrawBounds& r) {
			return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
		};
		if (!finite(a) || !finite(b))
		{
			return true;
		}
		return a.left <= b.right + 1 && b.left <= a.right + 1 && a.top <= b.bottom + 1 && b.top <= a.bottom + 1;
	}

	// Every draw once; draws that may share a pixel in their recorded order; groups of one kind
	// that cover the draws' indices in the new order.
	void ExpectSound(const SpriteDrawOrder& order, const std::vector<Input>& draws)
	{
		const std::vector<uint32>& o = order.order();
		ASSERT_EQ(o.size(), draws.size());
		std::vector<size_t> position(draws.size(), draws.size());
		for (size_t k = 0; k < o.size(); ++k)
		{
			ASSERT_LT(o[k], draws.size());
			ASSERT_EQ(position[o[k]], draws.size()) << "draw " << o[k] << " twice";
			position[o[k]] = k;
		}
		for (size_t i = 0; i < draws.size(); ++i)
		{
			for (size_t j = i + 1; j < draws.size(); ++j)
			{
				if (MayShare(draws[i].bounds, draws[j].bounds))
				{
					ASSERT_LT(position[i], position[j]) << "draws " << i << " and " << j << " changed places";
				}
			}
		}
		uint32 start = 0;
		size_t k = 0;
		for (const SpriteDrawOrder::Group& g : order.groups())
		{
			EXPECT_EQ(g.start, start);
			uint32 covered = 0;
			while (covered < g.count && k < o.size())
			{
				EXPECT_EQ(draws[o[k]].kind, g.kind);
				covered += draws[o[k]].count;
				++k;
			}
			EXPECT_EQ(covered, g.count);
			start += g.count;
		}
		EXPECT_EQ(k, o.size());
	}

	void Fill(SpriteDrawOrder& order, const std::vector<Input>& draws)
	{
		order.clear();
		for (const Input& d : draws)
		{
			order.add(d.kind, d.count, d.bounds);
		}
	}
}

TEST(SpriteDrawOrder, JoinsDrawsOfAKindUnlessAnotherKindLiesBetweenOnTheirPixels)
{
	constexpr float Inf = INFINITY;
	struct Case
	{
		const char* name;
		std::vector<Input> draws;
		std::vector<uint32> order;
		size_t groups;
	};
	const Case cases[] = {
		{ "one kind stays one group", { { 0, 6, Box(0, 0, 10, 10) }, { 0, 6, Box(50, 0, 10, 10) } }, { 0, 1 }, 1 },
		{ "apart: kinds alternate, then join",
			{ { 0, 6, Box(0, 0, 10, 10) }, { 1, 6, Box(20, 0, 10, 10) }, { 0, 12, Box(40, 0, 10, 10) },
				{ 1, 6, Box(60, 0, 10, 10) } },
			{ 0, 2, 1, 3 }, 2 },
		{ "stacked: every draw on the one before keeps its place",
			{ { 0, 6, Box(0, 0, 10, 10) }, { 1, 6, Box(5, 5, 10, 10) }, { 0, 6, Box(10, 10, 10, 10) },
				{ 1, 6, Box(15, 15, 10, 10) } },
			{ 0, 1, 2, 3 }, 4 },
		{ "labels on faces: faces join, then labels",
			{ { 0, 12, Box(0, 0, 50, 20) }, { 1, 24, Box(5, 5, 40, 10) }, { 0, 12, Box(60, 0, 50, 20) },
				{ 1, 24, Box(65, 5, 40, 10) } },
			{ 0, 2, 1, 3 }, 2 },
		{ "within a pixel counts as touching",
			{ { 0, 6, Box(0, 0, 10, 10) }, { 1, 6, Box(10.5f, 0, 10, 10) }, { 0, 6, Box(21.5f, 0, 10, 10) } },
			{ 0, 1, 2 }, 3 },
		{ "just over a pixel apart is apart",
			{ { 0, 6, Box(0, 0, 10, 10) }, { 1, 6, Box(11.5f, 0, 10, 10) }, { 0, 6, Box(23, 0, 10, 10) } },
			{ 0, 2, 1 }, 2 },
		{ "bounds that are not finite reach everywhere",
			{ { 0, 6, Box(0, 0, 10, 10) }, { 1, 6, { NAN, 0, 1, 1 } }, { 0, 6, Box(500, 500, 10, 10) } },
			{ 0, 1, 2 }, 3 },
		{ "an infinite draw among far ones",
			{ { 0, 6, Box(0, 0, 1, 1) }, { 1, 6, { -Inf, -Inf, Inf, Inf } }, { 0, 6, Box(1e6f, 1e6f, 1, 1) } },
			{ 0, 1, 2 }, 3 },
		{ "the kind that ends a layer goes on first in the next",
			{ { 0, 6, Box(0, 0, 20, 20) }, { 1, 6, Box(100, 0, 20, 20) }, { 0, 6, Box(105, 5, 5, 5) },
				{ 1, 6, Box(5, 5, 5, 5) } },
			{ 0, 1, 3, 2 }, 3 },
		{ "three kinds",
			{ { 0, 6, Box(0, 0, 20, 20) }, { 1, 6, Box(5, 5, 5, 5) }, { 2, 6, Box(100, 0, 20, 20) },
				{ 1, 6, Box(105, 5, 5, 5) }, { 2, 6, Box(200, 0, 5, 5) } },
			{ 0, 2, 4, 1, 3 }, 3 },
	};
	SpriteDrawOrder order;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Fill(order, c.draws);
		bool recorded = true;
		for (size_t k = 0; k < c.order.size(); ++k)
		{
			recorded = recorded && c.order[k] == k;
		}
		EXPECT_EQ(order.regroup(), !recorded);
		EXPECT_EQ(order.order(), c.order);
		EXPECT_EQ(order.groups().size(), c.groups);
		ExpectSound(order, c.draws);
	}
}

// Finite bounds further apart than the largest float: the grid falls back to one cell, where the
// draws are still compared by their bounds. The program built with UBSan's float-cast-overflow
// check ("ubsan.") stops at a conversion out of range.
TEST(SpriteDrawOrder, BoundsSpanningMoreThanTheLargestFloatShareOneCell)
{
	struct Case
	{
		const char* name;
		std::vector<Input> draws;
		std::vector<uint32> order;
		size_t groups;
	};
	const Case cases[] = {
		{ "corner to corner, apart",
			{ { 0, 6, Box(-3e38f, -3e38f, 10, 10) }, { 1, 6, Box(0, 0, 10, 10) }, { 0, 6, Box(3e38f, 3e38f, 10, 10) } },
			{ 0, 2, 1 }, 2 },
		{ "wide: a bar across both keeps its place",
			{ { 0, 6, { -3e38f, 0, -2.9e38f, 10 } }, { 1, 6, { -3e38f, 5, 3e38f, 8 } }, { 0, 6, { 2.9e38f, 0, 3e38f, 10 } } },
			{ 0, 1, 2 }, 3 },
		{ "tall: apart from the column in the middle",
			{ { 0, 6, { 0, -3e38f, 10, -2.9e38f } }, { 1, 6, Box(100, 0, 10, 10) }, { 0, 6, { 0, 2.9e38f, 10, 3e38f } } },
			{ 0, 2, 1 }, 2 },
		{ "the largest floats themselves",
			{ { 0, 6, { -FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX } }, { 1, 6, Box(0, 0, 1, 1) },
				{ 0, 6, { FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX } } },
			{ 0, 2, 1 }, 2 },
	};
	SpriteDrawOrder order;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Fill(order, c.draws);
		order.regroup();
		EXPECT_EQ(order.order(), c.order);
		EXPECT_EQ(order.groups().size(), c.groups);
		ExpectSound(order, c.draws);
	}
}

TEST(SpriteDrawOrder, ManyScatteredDrawsKeepEveryOverlapInOrder)
{
	// Small draws of four kinds over a screen: many overlap, most do not.
	std::mt19937 random(7);
	std::vector<Input> draws;
	for (int k = 0; k < 600; ++k)
	{
		const float x = static_cast<float>(random() % 1200), y = static_cast<float>(random() % 560);
		const float w = static_cast<float>(4 + random() % 60), h = static_cast<float>(4 + random() % 30);
		draws.push_back({ static_cast<uint32>(random() % 4), 6 * (1 + static_cast<uint32>(random() % 5)), Box(x, y, w, h) });
	}
	SpriteDrawOrder order;
	Fill(order, draws);
	EXPECT_TRUE(order.regroup());
	ExpectSound(order, draws);
	EXPECT_LT(order.groups().size(), draws.size() / 4);
}

TEST(SpriteDrawOrder, PastItsBudgetTheRestKeepsItsOrder)
{
	// Every draw covers the same pixels: the comparisons grow with the square of the draws,
	// past the budget; whatever is placed after that must still stay in order.
	std::vector<Input> draws;
	for (int k = 0; k < 2000; ++k)
	{
		draws.push_back({ static_cast<uint32>(k % 3 == 2 ? 1 : 0), 6, Box(static_cast<float>(k % 7), 0, 400, 300) });
	}
	// A few far away at the end could join, were they not past the budget; they may not jump
	// ahead of the draws they do overlap either.
	draws.push_back({ 1, 6, Box(1000, 500, 5, 5) });
	draws.push_back({ 0, 6, Box(3, 3, 5, 5) });
	SpriteDrawOrder order;
	Fill(order, draws);
	order.regroup();
	ExpectSound(order, draws);
	// Runs of a kind on the same pixels still join: 0 0 1 0 0 1 ... makes two groups per three draws.
	EXPECT_LE(order.groups().size(), draws.size() * 2 / 3 + 2);
}
