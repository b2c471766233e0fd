// SpriteDrawOrder: each draw goes on the lowest layer that keeps it above every earlier draw it
// may share a pixel with (on the same layer when that draw is of its own kind); layers are then
// drawn in turn, kind by kind, each kind's draws in their recorded order.
#include "engine/graphics/SpriteDrawOrder.hpp"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orx
{
	namespace
	{
		// Draws further apart than this never share a pixel or a sample, whatever the rounding of
		// the transform.
		constexpr float Margin = 1.0f;

		// A grid of at most this many cells a side, of at least MinCell pixels.
		constexpr uint32 MaxCells = 64;
		constexpr float MinCell = 32.0f;

		// Past this many comparisons, the remaining draws keep their recorded order.
		constexpr size_t VisitBudget = size_t(1) << 20;

		bool Finite(const SpriteDrawBounds& b)
		{
			return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom);
		}
	}

	void SpriteDrawOrder::clear()
	{
		m_draws.clear();
		m_order.clear();
		m_groups.clear();
	}

	void SpriteDrawOrder::add(const uint32 kind, const uint32 indexCount, const SpriteDrawBounds& bounds)
	{
		const uint32 start = m_draws.empty() ? 0 : m_draws.back().start + m_draws.back().count;
		m_draws.push_back({ kind, start, indexCount, 0, bounds, !Finite(bounds) });
	}

	uint32 SpriteDrawOrder::place(const uint32 i)
	{
		Draw& d = m_draws[i];
		if (m_visits > VisitBudget)
		{
			// Above everything so far, on a layer of its own; a draw of the same kind as the one
			// before it joins that layer.
			if (m_freshLayer != m_topLayer || m_draws[i - 1].kind != d.kind)
			{
				m_freshLayer = ++m_topLayer;
			}
			d.layer = m_topLayer;
			return d.layer;
		}
		uint32 x0 = 0, y0 = 0, x1 = m_columns - 1, y1 = m_rows - 1;
		if (!d.everywhere)
		{
			const auto cell = [this](const float v, const float origin, const uint32 count) {
				const float c = std::floor((v - origin) / m_cellSize);
				return static_cast<uint32>(std::clamp(c, 0.0f, static_cast<float>(count - 1)));
			};
			x0 = cell(d.bounds.left - Margin, m_originX, m_columns);
			x1 = cell(d.bounds.right + Margin, m_originX, m_columns);
			y0 = cell(d.bounds.top - Margin, m_originY, m_rows);
			y1 = cell(d.bounds.bottom + Margin, m_originY, m_rows);
		}
		uint32 layer = 0;
		for (uint32 y = y0; y <= y1; ++y)
		{
			for (uint32 x = x0; x <= x1; ++x)
			{
				std::vector<uint32>& cell = m_cells[y * m_columns + x];
				for (const uint32 j : cell)
				{
					const Draw& e = m_draws[j];
					const bool overlap = d.everywhere || e.everywhere
						|| (d.bounds.left <= e.bounds.right + Margin && e.bounds.left <= d.bounds.right + Margin
							&& d.bounds.top <= e.bounds.bottom + Margin && e.bounds.top <= d.bounds.bottom + Margin);
					if (overlap)
					{
						layer = std::max(layer, e.layer + (e.kind != d.kind ? 1u : 0u));
					}
				}
				m_visits += cell.size();
				cell.push_back(i);
			}
		}
		d.layer = layer;
		m_topLayer = std::max(m_topLayer, layer);
		return layer;
	}

	bool SpriteDrawOrder::regroup()
	{
		m_order.clear();
		m_groups.clear();
		const uint32 n = static_cast<uint32>(m_draws.size());
		if (n == 0)
		{
			return false;
		}
		bool mixed = false;
		for (const Draw& d : m_draws)
		{
			mixed = mixed || d.kind != m_draws[0].kind;
		}
		if (mixed)
		{
			float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
			for (const Draw& d : m_draws)
			{
				if (!d.everywhere)
				{
					left = std::min(left, d.bounds.left);
					top = std::min(top, d.bounds.top);
					right = std::max(right, d.bounds.right);
					bottom = std::max(bottom, d.bounds.bottom);
				}
			}
			if (left > right)
			{
				left = top = right = bottom = 0.0f;
			}
			m_originX = left;
			m_originY = top;
			const float width = right - left;
			const float height = bottom - top;
			if (std::isfinite(width) && std::isfinite(height))
			{
				m_cellSize = std::max(MinCell, std::max(width, height) / MaxCells);
				m_columns = std::min(MaxCells + 1, static_cast<uint32>(width / m_cellSize) + 1);
				m_rows = std::min(MaxCells + 1, static_cast<uint32>(height / m_cellSize) + 1);
			}
			else
			{
				// Bounds further apart than the largest float: one cell holds every draw.
				m_cellSize = MinCell;
				m_columns = 1;
				m_rows = 1;
			}
			if (m_cells.size() < static_cast<size_t>(m_columns) * m_rows)
			{
				m_cells.resize(static_cast<size_t>(m_columns) * m_rows);
			}
			for (size_t c = 0; c < static_cast<size_t>(m_columns) * m_rows; ++c)
			{
				m_cells[c].clear();
			}
			m_visits = 0;
			m_topLayer = 0;
			m_freshLayer = UINT32_MAX;
			for (uint32 i = 0; i < n; ++i)
			{
				place(i);
			}

			// Draws by layer, each layer's in recorded order.
			m_layerStarts.assign(m_topLayer + 2, 0);
			for (const Draw& d : m_draws)
			{
				++m_layerStarts[d.layer + 1];
			}
			for (uint32 l = 1; l < m_layerStarts.size(); ++l)
			{
				m_layerStarts[l] += m_layerStarts[l - 1];
			}
			m_order.resize(n);
			{
				std::vector<uint32> fill(m_layerStarts.begin(), m_layerStarts.end() - 1);
				for (uint32 i = 0; i < n; ++i)
				{
					m_order[fill[m_draws[i].layer]++] = i;
				}
			}
			// Within a layer, kind by kind in order of first appearance, the kind that ended the
			// layer below first, so that it continues that layer's last group.
			bool hasLast = false;
			uint32 lastKind = 0;
			std::vector<std::pair<uint32, uint32>> ranked; // (rank of the kind, draw)
			for (uint32 l = 0; l + 1 < m_layerStarts.size(); ++l)
			{
				const uint32 s = m_layerStarts[l], e = m_layerStarts[l + 1];
				if (s == e)
				{
					continue;
				}
				ranked.clear();
				std::vector<uint32> kinds;
				if (hasLast)
				{
					kinds.push_back(lastKind);
				}
				for (uint32 k = s; k < e; ++k)
				{
					const uint32 id = m_order[k];
					const auto it = std::find(kinds.begin(), kinds.end(), m_draws[id].kind);
					uint32 rank = static_cast<uint32>(it - kinds.begin());
					if (it == kinds.end())
					{
						kinds.push_back(m_draws[id].kind);
					}
					ranked.emplace_back(rank, id);
				}
				std::stable_sort(ranked.begin(), ranked.end(),
					[](const auto& a, const auto& b) { return a.first < b.first; });
				for (uint32 k = s; k < e; ++k)
				{
					m_order[k] = ranked[k - s].second;
				}
				hasLast = true;
				lastKind = m_draws[m_order[e - 1]].kind;
			}
		}
		else
		{
			m_order.resize(n);
			for (uint32 i = 0; i < n; ++i)
			{
				m_order[i] = i;
			}
		}

		bool moved = false;
		uint32 position = 0;
		for (uint32 k = 0; k < n; ++k)
		{
			const Draw& d = m_draws[m_order[k]];
			moved = moved || m_order[k] != k;
			if (!m_groups.empty() && m_groups.back().kind == d.kind)
			{
				m_groups.back().count += d.count;
			}
			else
			{
				m_groups.push_back({ d.kind, position, d.count });
			}
			position += d.count;
		}
		return moved;
	}
}
