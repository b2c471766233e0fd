// SpriteBatch shapes: the vertices and indices of every 2D draw, segment counts and angles.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include "engine/api/Log.hpp"
#include "engine/graphics/SpriteBatch.hpp"

namespace orx
{
	namespace
	{
		constexpr float Pi = 3.14159265358979323846f;
		constexpr float TwoPi = 2.0f * Pi;
		constexpr float HalfPi = 0.5f * Pi;

		// A draw whose numbers are not finite (NaN, or too large for a float) is refused whole.
		bool Finite(std::initializer_list<float> values)
		{
			for (const float v : values)
			{
				if (!std::isfinite(v))
				{
					// Shared by all shapes, so the message appears once per run of the program and
					// not for every refused draw.
					static bool logged = false;
					if (!logged)
					{
						logged = true;
						Log(2, u"CD3D11Sprite: 座標または大きさが有限の値ではないため、描画しませんでした。");
					}
					return false;
				}
			}
			return true;
		}

		// Computed in double precision and rounded to float at the end.
		float Cos(const float w) { return static_cast<float>(std::cos(static_cast<double>(w))); }

		float Sin(const float w) { return static_cast<float>(std::sin(static_cast<double>(w))); }

		SpriteVertex Vertex(const float x, const float y, const Color& color)
		{
			// Shapes sample no texture, so their texture coordinates stay 0.
			return { x, y, 0.0f, 0.0f, color };
		}

		// Corners come in the order top left, top right, bottom left, bottom right; the two
		// triangles share the edge from 1 to 2. Callers that hold corners in clockwise order swap
		// the last two.
		constexpr uint16 QuadIndices[6] = { 0, 1, 2, 2, 1, 3 };

		// Even vertices are outer corners and odd ones inner, in the order top left, bottom left,
		// top right, bottom right. Each side takes six indices: left, top, right, then bottom.
		constexpr uint16 RectFrameIndices[24] = {
			0, 1, 2, 3, 2, 1, 0, 4, 1, 5, 1, 4, 5, 4, 7, 6, 7, 4, 3, 7, 2, 6, 2, 7 };

		// Joins the pair (0, 1) to the next pair (2, 3), where even vertices are inner and odd
		// ones outer.
		constexpr uint16 RingPattern[6] = { 0, 2, 1, 1, 2, 3 };

		// The same two triangles as RingPattern, with the second one started at another of its
		// corners.
		constexpr uint16 LineStringPattern[6] = { 0, 2, 1, 2, 3, 1 };

		struct V2
		{
			float x = 0.0f;
			float y = 0.0f;
		};

		V2 operator+(const V2 a, const V2 b) { return { a.x + b.x, a.y + b.y }; }
		V2 operator-(const V2 a, const V2 b) { return { a.x - b.x, a.y - b.y }; }
		V2 operator*(const V2 a, const float s) { return { a.x * s, a.y * s }; }
		V2 operator-(const V2 a) { return { -a.x, -a.y }; }
		float Dot(const V2 a, const V2 b) { return a.x * b.x + a.y * b.y; }
		float LengthSq(const V2 a) { return a.x * a.x + a.y * a.y; }

		// Divided by its length; the zero vector gives NaN components, as the division does.
		V2 Unit(const V2 a)
		{
			const float len = std::sqrt(LengthSq(a));
			return { a.x / len, a.y / len };
		}

		// Turns the direction by a quarter: (1, 0) gives (0, 1). Two equal points have no
		// direction and give NaN.
		V2 LeftNormal(const V2 d) { return Unit({ -d.y, d.x }); }

		bool FiniteV(const V2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

		// The direction in which a sharp corner's extra point moves away from it.
		V2 SplitDirection(const V2 prev, const V2 cur, const V2 next)
		{
			// The sum of both travel directions points along the corner's tangent. When the line
			// turns straight back they cancel out, Unit gives NaN, and the normal of the incoming
			// segment is used instead.
			const V2 s = Unit(cur - prev) + Unit(next - cur);
			const V2 sHat = Unit(s);
			if (!FiniteV(sHat))
			{
				return LeftNormal(cur - prev);
			}
			const V2 out = next - cur;
			// Of the two opposite directions, takes the one that does not lead away from the next
			// point.
			return Dot(out, sHat) >= Dot(out, -sHat) ? sHat : -sHat;
		}

		bool Sharp(const V2 prev, const V2 cur, const V2 next)
		{
			// The dot product is the cosine of the angle between the two arms: straight on gives
			// -1, a right angle 0. Above 0.55 the angle is below about 57 degrees. NaN compares
			// false and counts as not sharp.
			return Dot(Unit(prev - cur), Unit(next - cur)) > 0.55f;
		}
	}

	uint32 CircleSegmentCount(const float r)
	{
		if (r <= 1.0f)
		{
			return 4;
		}
		if (r <= 6.0f)
		{
			return 7;
		}
		if (r <= 8.0f)
		{
			return 11;
		}
		// Radius 10 gives 20.25, so 20 segments; radius 100 gives 40. The count reaches its cap of
		// 255 at a radius of about 1053.
		const float n = r * 0.225f + 18.0f;
		// Compared before the cast, because converting a float too large for uint32 is undefined.
		// A NaN radius fails every test and ends at 255.
		return n < 255.0f ? static_cast<uint32>(n) : 255;
	}

	uint32 PieSegmentCount(const float r, const float a)
	{
		// A sweep of half a turn or more gets the full circle's count. With radius 100, a quarter
		// turn gets 40 * 0.5 = 20.
		const float part = std::min(1.0f, std::fabs(a) / Pi);
		// At least three rim points, so the n - 1 that drawPie divides by cannot be 0.
		const float n = std::max(3.0f, static_cast<float>(CircleSegmentCount(r)) * part);
		return n < 255.0f ? static_cast<uint32>(n) : 255; // NaN sweeps take the full count
	}

	void SpriteBatch::writeQuad(const SpriteVertex (&v)[4], const int32 drawType, const SpriteTexture* texture)
	{
		uint16* indices = nullptr;
		uint16 base = 0;
		// Every shape follows this pattern: begin gives room for the counts and the base to add to
		// each index, and end hands over the same counts with the draw type. A null result means
		// there is nothing to fill, and end is not called.
		SpriteVertex* out = begin(4, 6, indices, base);
		if (!out)
		{
			return;
		}
		for (int k = 0; k < 4; ++k)
		{
			out[k] = v[k];
		}
		for (int k = 0; k < 6; ++k)
		{
			indices[k] = static_cast<uint16>(base + QuadIndices[k]);
		}
		end(4, 6, drawType, texture);
	}

	void SpriteBatch::writeFan(const float cx, const float cy, const float rx, const float ry, const uint32 n,
		const Color& color)
	{
		uint16* indices = nullptr;
		uint16 base = 0;
		// One centre vertex and n rim vertices make n triangles. n must not be 0, as the step
		// divides by it; the callers here pass 18 or more for a radius that is not negative.
		SpriteVertex* out = begin(n + 1, 3 * n, indices, base);
		if (!out)
		{
			return;
		}
		// Fans, rings and pies move their centre by half a pixel; rectangles use their coordinates
		// as given.
		const float x = cx - 0.5f, y = cy - 0.5f;
		const float step = TwoPi / static_cast<float>(n);
		out[0] = Vertex(x, y, color);
		for (uint32 j = 0; j < n; ++j)
		{
			const float w = static_cast<float>(j) * step;
			// y grows downwards, so subtracting the sine makes growing angles run counterclockwise
			// on the screen.
			out[1 + j] = Vertex(x + Cos(w) * rx, y - Sin(w) * ry, color);
		}
		for (uint32 j = 0; j < n; ++j)
		{
			indices[3 * j] = static_cast<uint16>(base + 1 + j);
			indices[3 * j + 1] = base;
			// The remainder closes the fan: with n = 4 the last triangle, j = 3, returns to rim
			// vertex 1.
			indices[3 * j + 2] = static_cast<uint16>(base + 1 + (j + 1) % n);
		}
		end(n + 1, 3 * n, SpriteDrawType::Shape, nullptr);
	}

	// n vertex pairs (inner, outer) from angle w0 in steps; a closed ring joins the last pair to the first.
	void SpriteBatch::writeRing(const float cx, const float cy, const float rx0, const float ry0, const float rx1,
		const float ry1, const uint32 n, const float w0, const float step, const bool closedRing, const Color& color)
	{
		// Five pairs make five quads when closed and four when open.
		const uint32 quads = closedRing ? n : n - 1;
		uint16* indices = nullptr;
		uint16 base = 0;
		SpriteVertex* out = begin(2 * n, 6 * quads, indices, base);
		if (!out)
		{
			return;
		}
		const float x = cx - 0.5f, y = cy - 0.5f;
		for (uint32 j = 0; j < n; ++j)
		{
			// A closed ring starts one step before angle 0 and does not read w0; its callers pass
			// -step there, which is the same angle.
			const float w = closedRing ? (static_cast<float>(j) - 1.0f) * step : w0 + static_cast<float>(j) * step;
			const float c = Cos(w), s = Sin(w);
			out[2 * j] = Vertex(x + c * rx0, y - s * ry0, color);
			out[2 * j + 1] = Vertex(x + c * rx1, y - s * ry1, color);
		}
		for (uint32 j = 0; j < quads; ++j)
		{
			for (int k = 0; k < 6; ++k)
			{
				// In a closed ring the last quad wraps to the first pair: with n = 4 and j = 3,
				// vertex 6 + 2 becomes 0. In an open ring the highest vertex is 2n - 1, so nothing
				// wraps.
				indices[6 * j + k] = static_cast<uint16>(base + (2 * j + RingPattern[k]) % (2 * n));
			}
		}
		end(2 * n, 6 * quads, SpriteDrawType::Shape, nullptr);
	}

	void SpriteBatch::drawTriangle(const Vec2 (&p)[3], const Color (&colors)[3])
	{
		const float x0 = static_cast<float>(p[0].x), y0 = static_cast<float>(p[0].y);
		const float x1 = static_cast<float>(p[1].x), y1 = static_cast<float>(p[1].y);
		const float x2 = static_cast<float>(p[2].x), y2 = static_cast<float>(p[2].y);
		// Checked after the conversion, so that the values tested are the ones the vertices will
		// hold.
		if (!Finite({ x0, y0, x1, y1, x2, y2 }))
		{
			return;
		}
		uint16* indices = nullptr;
		uint16 base = 0;
		SpriteVertex* out = begin(3, 3, indices, base);
		if (!out)
		{
			return;
		}
		out[0] = Vertex(x0, y0, colors[0]);
		out[1] = Vertex(x1, y1, colors[1]);
		out[2] = Vertex(x2, y2, colors[2]);
		for (uint16 k = 0; k < 3; ++k)
		{
			indices[k] = static_cast<uint16>(base + k);
		}
		end(3, 3, SpriteDrawType::Shape, nullptr);
	}

	void SpriteBatch::drawRectColors(const float left, const float top, const float right, const float bottom,
		const Color (&colors)[4])
	{
		if (!Finite({ left, top, right, bottom }))
		{
			return;
		}
		// The colors go clockwise from the top left, while the vertices go row by row, so colors 3
		// and 2 change places.
		const SpriteVertex v[4] = { Vertex(left, top, colors[0]), Vertex(right, top, colors[1]),
			Vertex(left, bottom, colors[3]), Vertex(right, bottom, colors[2]) };
		writeQuad(v, SpriteDrawType::Shape, nullptr);
	}

	void SpriteBatch::drawRect(const float left, const float top, const float right, const float bottom,
		const Color& color)
	{
		if (!Finite({ left, top, right, bottom }))
		{
			return;
		}
		const SpriteVertex v[4] = { Vertex(left, top, color), Vertex(right, top, color),
			Vertex(left, bottom, color), Vertex(right, bottom, color) };
		writeQuad(v, SpriteDrawType::Shape, nullptr);
	}

	void SpriteBatch::drawRectFrame(const float left, const float top, const float right, const float bottom,
		const float t, const Color& color)
	{
		// The outer corners are tested as well, since finite sides and a finite thickness can
		// still add up to infinity.
		if (!Finite({ left, top, right, bottom, t, left - t, top - t, right + t, bottom + t }))
		{
			return;
		}
		uint16* indices = nullptr;
		uint16 base = 0;
		SpriteVertex* out = begin(8, 24, indices, base);
		if (!out)
		{
			return;
		}
		// The frame lies outside the rectangle: with left = 10 and t = 2 its left bar runs from 8
		// to 10. A negative t puts it inside.
		out[0] = Vertex(left - t, top - t, color);
		out[1] = Vertex(left, top, color);
		out[2] = Vertex(left - t, bottom + t, color);
		out[3] = Vertex(left, bottom, color);
		out[4] = Vertex(right + t, top - t, color);
		out[5] = Vertex(right, top, color);
		out[6] = Vertex(right + t, bottom + t, color);
		out[7] = Vertex(right, bottom, color);
		for (int k = 0; k < 24; ++k)
		{
			indices[k] = static_cast<uint16>(base + RectFrameIndices[k]);
		}
		end(8, 24, SpriteDrawType::Shape, nullptr);
	}

	void SpriteBatch::drawCircle(const float cx, const float cy, const float r, const Color& color)
	{
		if (!Finite({ cx, cy, r, cx - r, cx + r, cy - r, cy + r }))
		{
			return;
		}
		// Up to radius 32 the circle is one quad that shows the whole circle texture, which takes
		// 4 vertices; a fan for radius 32 would take 26.
		if (r <= 32.0f)
		{
			const SpriteVertex v[4] = { { cx - r, cy - r, 0.0f, 0.0f, color }, { cx + r, cy - r, 1.0f, 0.0f, color },
				{ cx - r, cy + r, 0.0f, 1.0f, color }, { cx + r, cy + r, 1.0f, 1.0f, color } };
			writeQuad(v, SpriteDrawType::Textured, &m_circleTexture);
			return;
		}
		// The formula of CircleSegmentCount for larger radii: radius 40 gives 27. The small cases
		// cannot occur here.
		const float n = std::min(r * 0.225f + 18.0f, 255.0f);
		writeFan(cx, cy, r, r, static_cast<uint32>(n), color);
	}

	void SpriteBatch::drawCircleFrame(const float cx, const float cy, const float r, const float t,
		const Color& color)
	{
		const float outer = r + t;
		if (!Finite({ cx, cy, r, t, outer }))
		{
			return;
		}
		// The outer edge is the longer one, so it decides how many segments the ring needs.
		const uint32 n = CircleSegmentCount(outer);
		const float step = TwoPi / static_cast<float>(n);
		writeRing(cx, cy, r, r, outer, outer, n, -step, step, true, color);
	}

	void SpriteBatch::drawPie(const float cx, const float cy, const float r, const float startAngle, float a,
		const Color& color)
	{
		// A zero sweep covers nothing and leaves before any room is taken.
		if (a == 0.0f || !Finite({ cx, cy, r, startAngle, a }))
		{
			return;
		}
		// A sweep beyond a full turn would draw over itself, and a translucent color would show
		// twice there.
		a = std::clamp(a, -TwoPi, TwoPi);
		const uint32 n = PieSegmentCount(r, a);
		uint16* indices = nullptr;
		uint16 base = 0;
		SpriteVertex* out = begin(n + 1, 3 * (n - 1), indices, base);
		if (!out)
		{
			return;
		}
		const float x = cx - 0.5f, y = cy - 0.5f;
		// Callers count angles clockwise from twelve o'clock, the cosine counterclockwise from
		// three. Start 0 with a quarter turn gives w0 = 0, and the rim runs from three o'clock up
		// to twelve.
		const float w0 = HalfPi - (startAngle + a);
		// n points span n - 1 steps, so the last one lands on HalfPi - startAngle, for negative
		// sweeps too.
		const float step = a / static_cast<float>(n - 1);
		out[0] = Vertex(x, y, color);
		for (uint32 i = 0; i < n; ++i)
		{
			const float w = w0 + static_cast<float>(i) * step;
			out[1 + i] = Vertex(x + Cos(w) * r, y - Sin(w) * r, color);
		}
		// The first and last rim points are not joined, which leaves n - 1 triangles. Testing j +
		// 1 < n avoids a subtraction on an unsigned count.
		for (uint32 j = 0; j + 1 < n; ++j)
		{
			indices[3 * j] = static_cast<uint16>(base + 1 + j);
			indices[3 * j + 1] = base;
			indices[3 * j + 2] = static_cast<uint16>(base + 2 + j);
		}
		end(n + 1, 3 * (n - 1), SpriteDrawType::Shape, nullptr);
	}

	void SpriteBatch::drawArc(const float cx, const float cy, const float r, const float startAngle, float a,
		const float t, const Color& color)
	{
		const float outer = r + t;
		if (!Finite({ cx, cy, r, startAngle, a, t, outer }))
		{
			return;
		}
		a = std::clamp(a, -TwoPi, TwoPi);
		// Unlike drawPie, an arc takes the full circle's count however short its sweep is. That is
		// at least 4, so n - 1 below is not 0.
		const uint32 n = CircleSegmentCount(outer);
		const float w0 = HalfPi - (startAngle + a);
		// A sweep of 0 is not refused: all pairs fall on one angle and the quads have no area.
		writeRing(cx, cy, r, r, outer, outer, n, w0, a / static_cast<float>(n - 1), false, color);
	}

	void SpriteBatch::drawEllipse(const float cx, const float cy, const float rx, const float ry,
		const Color& color)
	{
		if (!Finite({ cx, cy, rx, ry }))
		{
			return;
		}
		// The longer half axis decides: 100 by 20 gives 40 segments. The absolute value makes a
		// negative radius count like a positive one.
		const float n = std::min(std::max(std::fabs(rx), std::fabs(ry)) * 0.225f + 18.0f, 255.0f);
		writeFan(cx, cy, rx, ry, static_cast<uint32>(n), color);
	}

	void SpriteBatch::drawEllipseFrame(const float cx, const float cy, const float rx, const float ry,
		const float t, const Color& color)
	{
		// The thickness is added to both half axes, so the inner edge keeps the ellipse as given.
		const float orx = rx + t, ory = ry + t;
		if (!Finite({ cx, cy, rx, ry, t, orx, ory }))
		{
			return;
		}
		const uint32 n = CircleSegmentCount(std::max(std::fabs(orx), std::fabs(ory)));
		const float step = TwoPi / static_cast<float>(n);
		writeRing(cx, cy, rx, ry, orx, ory, n, -step, step, true, color);
	}

	void SpriteBatch::drawLine(const float x0, const float y0, const float x1, const float y1, const float t,
		const Color& color0, const Color& color1)
	{
		if (!Finite({ x0, y0, x1, y1, t }))
		{
			return;
		}
		const V2 d{ x1 - x0, y1 - y0 };
		const float len = std::sqrt(LengthSq(d));
		// A line of zero length has no direction; it stays a degenerate quad instead of NaNs.
		const V2 h = len > 0.0f ? V2{ -d.y / len, d.x / len } * (t * 0.5f) : V2{};
		// Finite ends can still lie so far apart that their difference is infinite; infinity over
		// infinity then gives NaN, and the line is refused.
		if (!FiniteV(h))
		{
			return;
		}
		// From (0, 0) to (10, 0) with t = 2, h is (0, 1): the quad spans x from -0.5 to 9.5 and y
		// from -0.5 to 1.5. The first two vertices are the start and take color0.
		const SpriteVertex v[4] = {
			Vertex(x0 - h.x - 0.5f, y0 - h.y + 0.5f, color0), Vertex(x0 + h.x - 0.5f, y0 + h.y + 0.5f, color0),
			Vertex(x1 - h.x - 0.5f, y1 - h.y + 0.5f, color1), Vertex(x1 + h.x - 0.5f, y1 + h.y + 0.5f, color1) };
		writeQuad(v, SpriteDrawType::Shape, nullptr);
	}

	void SpriteBatch::drawQuadColors(const float (&p)[8], const Color (&colors)[4])
	{
		if (!Finite({ p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7] }))
		{
			return;
		}
		// p holds the corners in order around the quad; the third and fourth are swapped to fit
		// QuadIndices.
		const SpriteVertex v[4] = { Vertex(p[0], p[1], colors[0]), Vertex(p[2], p[3], colors[1]),
			Vertex(p[6], p[7], colors[3]), Vertex(p[4], p[5], colors[2]) };
		writeQuad(v, SpriteDrawType::Shape, nullptr);
	}

	void SpriteBatch::drawQuad(const float (&p)[8], const Color& color)
	{
		const Color colors[4] = { color, color, color, color };
		drawQuadColors(p, colors);
	}

	void SpriteBatch::drawTextureRegion(const SpriteTexture& texture, const float left, const float top,
		const float right, const float bottom, const float u0, const float v0, const float u1, const float v1,
		const Color& color)
	{
		if (!Finite({ left, top, right, bottom, u0, v0, u1, v1 }))
		{
			return;
		}
		const SpriteVertex v[4] = { { left, top, u0, v0, color }, { right, top, u1, v0, color },
			{ left, bottom, u0, v1, color }, { right, bottom, u1, v1, color } };
		// A texture in the A8 format is drawn as glyphs, other formats as plain textures.
		const int32 type = texture.format == TextureFormatA8 ? SpriteDrawType::Glyph : SpriteDrawType::Textured;
		writeQuad(v, type, &texture);
	}

	void SpriteBatch::drawTexturedQuad(const SpriteTexture& texture, const float (&p)[8], const float u0,
		const float v0, const float u1, const float v1, const Color& color)
	{
		if (!Finite({ p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], u0, v0, u1, v1 }))
		{
			return;
		}
		// p goes around the quad like in drawQuadColors, so (u1, v1) belongs to its third corner,
		// p[4] and p[5].
		const SpriteVertex v[4] = { { p[0], p[1], u0, v0, color }, { p[2], p[3], u1, v0, color },
			{ p[6], p[7], u0, v1, color }, { p[4], p[5], u1, v1, color } };
		const int32 type = texture.format == TextureFormatA8 ? SpriteDrawType::Glyph : SpriteDrawType::Textured;
		writeQuad(v, type, &texture);
	}

	void SpriteBatch::drawVertices(const SpriteTexture* texture, const SpriteGeometry& geometry,
		const Optional<Vec2>& offset, const Optional<Color>& color)
	{
		const size_t vertexCount = geometry.vertices.size();
		const size_t indexCount = geometry.indices.size();
		// The count is compared as size_t, before it is narrowed to uint32 below.
		if (indexCount == 0 || vertexCount > SpriteLimits::BatchVertices)
		{
			return;
		}
		if (indexCount > SpriteLimits::BatchIndices)
		{
			Log(2, u"CD3D11Sprite: drawVertices のインデックス数がバッチの上限を超えているため、描画しませんでした。");
			return;
		}
		// An index past the caller's vertices would read another draw's vertices or garbage.
		for (const uint16 index : geometry.indices)
		{
			if (index >= vertexCount)
			{
				Log(2, u"CD3D11Sprite: drawVertices のインデックスが頂点の範囲外であるため、描画しませんでした。");
				return;
			}
		}
		float dx = 0.0f, dy = 0.0f;
		if (offset)
		{
			dx = static_cast<float>(offset->x);
			dy = static_cast<float>(offset->y);
			if (!Finite({ dx, dy }))
			{
				return;
			}
		}
		const uint32 v = static_cast<uint32>(vertexCount);
		const uint32 i = static_cast<uint32>(indexCount);
		uint16* indices = nullptr;
		uint16 base = 0;
		SpriteVertex* out = begin(v, i, indices, base);
		if (!out)
		{
			return;
		}
		for (uint32 k = 0; k < v; ++k)
		{
			// Works on a copy, so the caller's geometry stays as it is. A given color replaces the
			// vertex colors and is not multiplied with them.
			SpriteVertex vertex = geometry.vertices[k];
			if (offset)
			{
				vertex.x += dx;
				vertex.y += dy;
			}
			if (color)
			{
				vertex.color = *color;
			}
			out[k] = vertex;
		}
		for (uint32 k = 0; k < i; ++k)
		{
			// The caller's indices count from its own first vertex; base moves them to where begin
			// placed the vertices.
			indices[k] = static_cast<uint16>(base + geometry.indices[k]);
		}
		int32 type = SpriteDrawType::Shape;
		if (texture)
		{
			type = texture->format == TextureFormatA8 ? SpriteDrawType::Glyph : SpriteDrawType::Textured;
		}
		end(v, i, type, texture);
	}

	void SpriteBatch::drawLineString(const Vec2* points, const uint16 count, const Optional<Vec2>& offset,
		const float thickness, const Color& color, const bool closed)
	{
		if (count < 2 || points == nullptr || !Finite({ thickness }))
		{
			return;
		}
		std::vector<V2> input(count);
		for (uint16 k = 0; k < count; ++k)
		{
			input[k] = { static_cast<float>(points[k].x), static_cast<float>(points[k].y) };
			if (!Finite({ input[k].x, input[k].y }))
			{
				return;
			}
		}

		// Near points merge: each is compared with the input point before it.
		std::vector<V2> p;
		p.reserve(count);
		p.push_back(input[0]);
		for (uint32 k = 1; k + 1 < count; ++k)
		{
			// 0.01 is a squared length, so points closer than 0.1 merge. As the comparison is with
			// the input neighbour and not with the last point kept, a long run of tiny steps drops
			// out whole.
			if (!(LengthSq(input[k] - input[k - 1]) < 0.01f))
			{
				p.push_back(input[k]);
			}
		}
		// The last point is tested apart from the loop; when it is too near the one before, the
		// line ends at the last point kept.
		if (LengthSq(input[count - 1] - input[count - 2]) >= 0.01f)
		{
			p.push_back(input[count - 1]);
		}
		// A closed line whose end repeats its start would get a closing segment without a
		// direction, so the repeat is removed.
		if (closed && p.size() >= 2 && LengthSq(p.back() - p[0]) <= 0.01f)
		{
			p.pop_back();
		}
		if (p.size() < 2)
		{
			return;
		}
		const size_t n = p.size();

		// Sharp corners get a second point 0.01 away, so that their miters stay finite.
		std::vector<V2> q;
		q.reserve(2 * n + 1);
		q.push_back(p[0]);
		// On an open line the last point is an end and not a corner. With n = 2 the loop does not
		// run at all.
		const size_t lastCorner = closed ? n - 1 : n - 2;
		for (size_t m = 1; m <= lastCorner; ++m)
		{
			const V2 prev = p[m - 1], cur = p[m], next = p[(m + 1) % n];
			q.push_back(cur);
			if (Sharp(prev, cur, next))
			{
				q.push_back(cur + SplitDirection(prev, cur, next) * 0.01f);
			}
		}
		if (!closed)
		{
			q.push_back(p[n - 1]);
		}
		else if (Sharp(p[n - 1], p[0], p[1]))
		{
			// p[0] is already first in q, so its second point goes to the end of the list. It
			// comes before the corner in the closed path, hence the minus.
			q.push_back(p[0] - SplitDirection(p[n - 1], p[0], p[1]) * 0.01f);
		}
		const size_t m = q.size();
		const uint32 c = closed ? 1 : 0;
		const size_t vertexCount = 2 * m;
		// Four points make three segments and 18 indices when open, four segments and 24 indices
		// when closed.
		const size_t segments = m + c - 1;
		const size_t indexCount = 6 * segments;
		if (vertexCount > SpriteLimits::BatchVertices || indexCount > SpriteLimits::BatchIndices)
		{
			uint16* unused = nullptr;
			uint16 base = 0;
			// The counts are capped at the largest uint32, so that the conversion cannot wrap a
			// huge count into a small one that would be accepted.
			begin(static_cast<uint32>(std::min<size_t>(vertexCount, 0xFFFFFFFFu)),
				static_cast<uint32>(std::min<size_t>(indexCount, 0xFFFFFFFFu)), unused, base); // logs the refusal
			return;
		}

		uint16* indices = nullptr;
		uint16 base = 0;
		SpriteVertex* out = begin(static_cast<uint32>(vertexCount), static_cast<uint32>(indexCount), indices, base);
		if (!out)
		{
			return;
		}
		const float h = thickness * 0.5f;
		const float dx = offset ? static_cast<float>(offset->x) : 0.0f;
		const float dy = offset ? static_cast<float>(offset->y) : 0.0f;
		for (size_t k = 0; k < m; ++k)
		{
			const V2 cur = q[k];
			V2 a, b;
			if (!closed && (k == 0 || k == m - 1))
			{
				// An end point has one segment, so its pair stands at right angles to it and the
				// line ends flat at the point.
				const V2 d = k == 0 ? q[1] - q[0] : q[m - 1] - q[m - 2];
				const V2 nrm = LeftNormal(d);
				a = cur - nrm * h;
				b = cur + nrm * h;
			}
			else
			{
				// Adding m before subtracting 1 keeps the unsigned index from going below zero: in
				// a closed line the point before 0 is m - 1.
				const V2 prev = q[(k + m - 1) % m], next = q[(k + 1) % m];
				const V2 nrm1 = LeftNormal(cur - prev);
				const V2 sHat = Unit(Unit(cur - prev) + Unit(next - cur));
				const V2 mtr{ -sHat.y, sHat.x };
				// The miter is longer than the half thickness so that both edges stay parallel to
				// their segments. At a right angle the dot product is about 0.707, and a half
				// thickness of 1 gives 1.414. Near a full reversal it tends to 0 and the length
				// grows without limit, which the extra points at sharp corners prevent.
				const float len = h / Dot(mtr, nrm1);
				a = cur - mtr * len;
				b = cur + mtr * len;
			}
			// The offset is added last, after merging, corner tests and miters, so these depend on
			// the points as given.
			out[2 * k] = Vertex(a.x + dx, a.y + dy, color);
			out[2 * k + 1] = Vertex(b.x + dx, b.y + dy, color);
		}
		const size_t ring = 2 * m;
		for (size_t s = 0; s < segments; ++s)
		{
			for (int k = 0; k < 6; ++k)
			{
				// For a closed line the last segment wraps to the first pair: with m = 4 and s =
				// 3, vertex 6 + 2 becomes 0. An open line stays below ring.
				indices[6 * s + k] = static_cast<uint16>(base + (2 * s + LineStringPattern[k]) % ring);
			}
		}
		end(static_cast<uint32>(vertexCount), static_cast<uint32>(indexCount), SpriteDrawType::Shape, nullptr);
	}
}
