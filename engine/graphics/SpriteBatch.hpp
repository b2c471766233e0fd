// SpriteBatch: the CPU half of the 2D batch. Shapes become vertices and indices in one current
// batch; full batches are closed into a list; flush replays the commands over a SpriteBackend.
#pragma once
#include <span>
#include <vector>
#include "engine/base/Optional.hpp"
#include "engine/base/Vec2.hpp"
#include "engine/graphics/SpriteCommandQueue.hpp"

namespace orx
{
	// What the replay needs from the GPU: ring-buffer writes, draws and state binds.
	class SpriteBackend
	{
	public:
		virtual ~SpriteBackend() = default;

		// Depth off, the "Sprite" layout, both ring buffers bound.
		virtual void begin() = 0;

		// Writes at a position of the ring (counted in elements); discard restarts the ring.
		// False when the buffer could not be mapped. The data stays readable until the next
		// write or end.
		virtual bool writeIndices(uint32 position, const uint16* indices, uint32 count, bool discard) = 0;
		virtual bool writeVertices(uint32 position, const SpriteVertex* vertices, uint32 count, bool discard) = 0;

		virtual void drawIndexed(uint32 indexCount, uint32 startIndex, int32 baseVertex) = 0;

		// Render-target size in pixels.
		virtual void renderTargetSize(int32& width, int32& height) = 0;

		virtual void setTransformConstant(const float (&c)[4]) = 0;
		virtual void setPipeline(int32 pipeline) = 0;
		virtual void setBlendState(const BlendState& state) = 0;
		virtual void setSamplerState(uint32 slot, const SamplerState& state) = 0;
		virtual void setStencilState(const StencilState& state) = 0;
		virtual void setStencilValue(uint8 value) = 0;
		virtual void setTexture(uint32 slot, const SpriteTexture& texture) = 0;

		// The replay is over: whatever the backend held back goes to the GPU now.
		virtual void end() {}
	};

	// Segment count of a circle of radius r.
	uint32 CircleSegmentCount(float r);

	// Segment count of a pie of radius r and (clamped) sweep a.
	uint32 PieSegmentCount(float r, float a);

	class SpriteBatch
	{
	public:
		SpriteBatch();

		SpriteCommandQueue& queue() { return m_queue; }
		const SpriteCommandQueue& queue() const { return m_queue; }

		// The texture drawn over the bounding square of small circles.
		void setCircleTexture(const SpriteTexture& texture) { m_circleTexture = texture; }

		bool hasPendingDraws() const { return m_closedCount != 0 || m_vertexCount != 0; }

		// Renders everything recorded, then starts the next frame with the current states.
		// A failed ring-buffer map drops the frame's batches and commands; false then.
		bool flush(SpriteBackend& backend);

		// Empties the command list, then queues the current states for a new frame.
		void reset();

		// Shapes.
		void drawTriangle(const Vec2 (&p)[3], const Color (&colors)[3]);
		void drawRectColors(float left, float top, float right, float bottom, const Color (&colors)[4]);
		void drawRect(float left, float top, float right, float bottom, const Color& color);
		void drawRectFrame(float left, float top, float right, float bottom, float thickness, const Color& color);
		void drawCircle(float cx, float cy, float r, const Color& color);
		void drawCircleFrame(float cx, float cy, float innerRadius, float thickness, const Color& color);
		void drawPie(float cx, float cy, float r, float startAngle, float angle, const Color& color);
		void drawArc(float cx, float cy, float innerRadius, float startAngle, float angle, float thickness, const Color& color);
		void drawEllipse(float cx, float cy, float rx, float ry, const Color& color);
		void drawEllipseFrame(float cx, float cy, float rx, float ry, float thickness, const Color& color);
		void drawLine(float x0, float y0, float x1, float y1, float thickness, const Color& color0, const Color& color1);
		void drawQuadColors(const float (&p)[8], const Color (&colors)[4]);
		void drawQuad(const float (&p)[8], const Color& color);
		void drawLineString(const Vec2* points, uint16 count, const Optional<Vec2>& offset, float thickness,
			const Color& color, bool closed);
		void drawTextureRegion(const SpriteTexture& texture, float left, float top, float right, float bottom,
			float u0, float v0, float u1, float v1, const Color& color);
		void drawTexturedQuad(const SpriteTexture& texture, const float (&p)[8],
			float u0, float v0, float u1, float v1, const Color& color);
		void drawVertices(const SpriteTexture* texture, const SpriteGeometry& geometry,
			const Optional<Vec2>& offset, const Optional<Color>& color);

		// Inspection for tests and tools.
		uint32 vertexCount() const { return m_vertexCount; }
		uint32 indexCount() const { return m_indexCount; }
		std::span<const SpriteVertex> currentVertices() const { return { m_vertices.data(), m_vertexCount }; }
		std::span<const uint16> currentIndices() const { return { m_indices.data(), m_indexCount }; }
		size_t closedBatchCount() const { return m_closedCount; }
		std::span<const SpriteVertex> closedVertices(size_t i) const
		{
			return { m_closed[i].vertices.data(), m_closed[i].vertexCount };
		}
		std::span<const uint16> closedIndices(size_t i) const { return { m_closed[i].indices.data(), m_closed[i].indexCount }; }
		uint32 vertexRingPosition() const { return m_vertexRingPosition; }
		uint32 indexRingPosition() const { return m_indexRingPosition; }

	private:
		// Room for v vertices and i indices in the current batch (closing it first when needed).
		// Null when the draw could never fit a batch; the draw is then refused.
		SpriteVertex* begin(uint32 v, uint32 i, uint16*& indices, uint16& base);

		// Adds the written counts and records the draw.
		void end(uint32 v, uint32 i, int32 drawType, const SpriteTexture* texture);

		void closeBatch(bool upload);

		void dropFrame();

		void writeQuad(const SpriteVertex (&v)[4], int32 drawType, const SpriteTexture* texture);
		void writeFan(float cx, float cy, float rx, float ry, uint32 n, const Color& color);
		void writeRing(float cx, float cy, float rx0, float ry0, float rx1, float ry1, uint32 n,
			float w0, float step, bool closedRing, const Color& color);

		// A closed batch owns the full-sized storage the current batch wrote into; closing swaps
		// the two, so that batches are neither copied nor allocated again frame after frame.
		struct ClosedBatch
		{
			std::vector<SpriteVertex> vertices;
			std::vector<uint16> indices;
			uint32 vertexCount = 0;
			uint32 indexCount = 0;
		};

		std::vector<SpriteVertex> m_vertices;
		std::vector<uint16> m_indices;
		std::vector<ClosedBatch> m_closed; // the first m_closedCount are this frame's
		size_t m_closedCount = 0;
		uint32 m_indexCount = 0;
		SpriteCommandQueue m_queue;
		uint32 m_vertexCount = 0;
		uint32 m_indexRingPosition = 0;
		uint32 m_vertexRingPosition = 0;
		SpriteTexture m_circleTexture;
	};
}
