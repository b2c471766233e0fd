// SpriteDrawOrder: regroups a run of 2D draws that share every state but their shader pair and
// texture (their kind), so that the draws of one kind go to the GPU together wherever no draw of
// another kind lies on the same pixels between them. Draws that share a pixel keep their order.
#pragma once
#include <vector>
#include "engine/base/Types.hpp"

namespace orx
{
	// The pixels a draw may touch lie within the bounds of its vertices.
	struct SpriteDrawBounds
	{
		float left = 0.0f;
		float top = 0.0f;
		float right = 0.0f;
		float bottom = 0.0f;
	};

	class SpriteDrawOrder
	{
	public:
		// Consecutive draws of one kind in the new order: `count` indices from `start`, counted
		// from the first index of the run of draws given.
		struct Group
		{
			uint32 kind = 0;
			uint32 start = 0;
			uint32 count = 0;
		};

		void clear();

		// The draws in the order they were recorded; each one's indices follow the previous one's.
		void add(uint32 kind, uint32 indexCount, const SpriteDrawBounds& bounds);

		size_t size() const { return m_draws.size(); }

		// Orders the draws given since clear and groups them; false when the order is the
		// recorded one (the groups then merge only neighbours of one kind).
		bool regroup();

		// The draws by their position in the new order, and the groups they make.
		const std::vector<uint32>& order() const { return m_order; }
		const std::vector<Group>& groups() const { return m_groups; }

		// Where draw i's indices start among the recorded ones.
		uint32 recordedStart(uint32 i) const { return m_draws[i].start; }
		uint32 indexCount(uint32 i) const { return m_draws[i].count; }

	private:
		struct Draw
		{
			uint32 kind;
			uint32 start;
			uint32 count;
			uint32 layer;
			SpriteDrawBounds bounds;
			bool everywhere; // bounds not finite: taken to touch every pixel
		};

		uint32 place(uint32 i);

		std::vector<Draw> m_draws;
		std::vector<uint32> m_order;
		std::vector<Group> m_groups;
		// Scratch of regroup: a grid of cells listing the draws whose bounds reach into them.
		std::vector<std::vector<uint32>> m_cells;
		std::vector<uint32> m_layerStarts;
		uint32 m_columns = 0;
		uint32 m_rows = 0;
		float m_originX = 0.0f;
		float m_originY = 0.0f;
		float m_cellSize = 1.0f;
		size_t m_visits = 0;
		uint32 m_topLayer = 0;
		uint32 m_freshLayer = 0; // the layer the budget's overflow last opened
	};
}
