// The game's pictures: block and wall textures, the item texture, the menu background, the logo
// and the stage-select pictures drawn from the stage layouts.
#include "Pictures.hpp"
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "Paint.hpp"
#include "StageMaps.hpp"
#include "engine/api/Font.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace datagen
{
	namespace
	{
		// Draws the pictures from formulas and fixed hash seeds, with the engine's fonts for
		// lettering. Each Draw function paints a Canvas from back to front, since later layers
		// cover earlier ones, and returns it as an orx::Image. WritePictures calls them in turn,
		// hands the results to Save and stops at the first failure. Text is first rendered to a
		// coverage mask by TextMask, which the canvas then colours through blend. The font
		// component must have been started before WritePictures runs.
		constexpr float Pi = 3.14159265f;

		// Coverage 0..1 of a text drawn with an engine font, centred on (cx, cy) of a canvas-sized mask.
		std::vector<float> TextMask(int width, int height, const orx::String& text, const orx::Font& font, float cx, float cy)
		{
			// White text on black makes a single channel serve as coverage; red is the one read
			// below.
			orx::Image image(static_cast<orx::uint32>(width), static_cast<orx::uint32>(height), orx::Color(0, 0, 0, 255));
			const orx::Rect box = font.region(text);
			// Centring uses the box size and drops fractions: a box 201 wide centred on 250 starts
			// at 149.
			const orx::Point at(static_cast<orx::int32>(cx - box.w / 2.0f), static_cast<orx::int32>(cy - box.h / 2.0f));
			orx::OrvexEngine::GetFont()->drawToImage(font.id(), image, text, at, 1.0, orx::Color(255, 255, 255, 255));
			std::vector<float> mask(static_cast<size_t>(width) * height);
			for (size_t i = 0; i < mask.size(); ++i)
			{
				mask[i] = image.data()[i].r / 255.0f;
			}
			return mask;
		}

		// The mask grown by `radius` pixels (the largest coverage within a disc).
		std::vector<float> Dilate(const std::vector<float>& mask, int width, int height, int radius)
		{
			// A separate output is needed: growing in place would let already widened pixels
			// spread again.
			std::vector<float> out(mask.size(), 0.0f);
			for (int y = 0; y < height; ++y)
			{
				for (int x = 0; x < width; ++x)
				{
					float best = 0;
					for (int dy = -radius; dy <= radius; ++dy)
					{
						for (int dx = -radius; dx <= radius; ++dx)
						{
							const int sx = x + dx, sy = y + dy;
							// The added radius rounds the disc out: for radius 6 the limit is 42,
							// so (6, 2) at 40 counts and (6, 3) at 45 does not.
							if (sx < 0 || sy < 0 || sx >= width || sy >= height || dx * dx + dy * dy > radius * radius + radius)
							{
								continue;
							}
							best = std::max(best, mask[static_cast<size_t>(sy) * width + sx]);
						}
					}
					out[static_cast<size_t>(y) * width + x] = best;
				}
			}
			return out;
		}

		// A glowing sphere as the game draws its actors: lit from the upper left, with a rim glow.
		void Orb(Canvas& canvas, float cx, float cy, float radius, const RGBA& colour)
		{
			// The halo is a stack of 5% discs from 1.72 down to 1.06 radii. They add up inwards,
			// to 1 - 0.95^12, about 46%, where they overlap completely.
			for (int ring = 12; ring >= 1; --ring)
			{
				const float r = radius * (1.0f + ring * 0.06f);
				canvas.disc(cx, cy, r, RGBA{ colour.r, colour.g, colour.b, 0.05f });
			}
			canvas.disc(cx, cy, radius, [&](float dx, float dy) {
				// Height of a unit sphere at this offset. max keeps the root real on the soft
				// edge, where the offset is a little longer than 1.
				const float z = std::sqrt(std::max(0.0f, 1 - dx * dx - dy * dy));
				// The weights form a nearly unit-length light direction; y grows downwards, so the
				// negative terms point up and left. At the centre light is 0.35 + 0.65 * 0.7 =
				// 0.805.
				const float light = std::clamp(0.35f + 0.65f * (-0.45f * dx - 0.55f * dy + 0.7f * z), 0.0f, 1.0f);
				RGBA c = Scale(colour, 0.35f + 0.75f * light);
				// The high power keeps the highlight small: it is near 1 facing the light, but
				// 0.77^24, about 0.002, at the sphere's centre.
				const float spot = std::pow(std::max(0.0f, -0.4f * dx - 0.5f * dy + 0.77f * z), 24.0f);
				c = Mix(c, RGBA{ 1, 1, 1, 1 }, std::clamp(spot, 0.0f, 1.0f));
				c.a = 1;
				return c;
			});
		}

		// Reports a failed write on stderr with the full path and leaves it to the caller to stop.
		bool Save(const orx::Image& image, const std::filesystem::path& folder, const char* name)
		{
			const std::filesystem::path path = folder / name;
			if (!image.save(orx::FilePath(path.u16string())))
			{
				std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
				return false;
			}
			return true;
		}

		// Stone bricks: four courses with offset joints, chiselled edges and grain.
		orx::Image DrawBlock()
		{
			// Brick and Course divide Size evenly, giving two bricks across and four courses down,
			// so the pattern repeats without a cut joint.
			constexpr int Size = 256, Course = 64, Brick = 128, Mortar = 5;
			Canvas canvas(Size, Size);
			const RGBA stone{ 0.52f, 0.49f, 0.46f, 1 };
			const RGBA mortar{ 0.16f, 0.15f, 0.17f, 1 };
			for (int y = 0; y < Size; ++y)
			{
				const int course = y / Course;
				const int offset = (course % 2) * (Brick / 2);
				for (int x = 0; x < Size; ++x)
				{
					// Offset courses wrap at the right edge: x = 200 becomes 264, so local
					// position 8 of brick 0. That is the same brick that starts the row, so its
					// two halves match when the texture repeats.
					const int bx = (x + offset) % Size;
					const int brick = (x + offset) / Brick % (Size / Brick);
					const int lx = bx % Brick, ly = y % Course;
					const int edge = std::min({ lx, ly, Brick - 1 - lx, Course - 1 - ly });
					const float grain = Fractal(static_cast<float>(x), static_cast<float>(y), Size, 8, 5, 3);
					const float speck = Hash(x, y, 9) * 0.06f;
					// Mortar / 2 + 1 is 3, so pixels 0 to 2 from a brick's edge are mortar, and
					// the joint between two bricks is 6 pixels wide.
					if (edge < Mortar / 2 + 1)
					{
						canvas.at(x, y) = Scale(mortar, 0.8f + 0.5f * grain);
						continue;
					}
					// Hashed by brick and course rather than by pixel, so a whole brick shares one
					// tone between 0.82 and 1.12.
					const float tone = 0.82f + 0.3f * Hash(brick, course, 5);
					RGBA c = Scale(stone, tone * (0.75f + 0.45f * grain) + speck);
					// Warm and cool bricks side by side.
					c.r *= 0.95f + 0.12f * Hash(brick, course, 6);
					c.b *= 0.95f + 0.12f * Hash(brick, course, 7);
					// Chiselled edges: lit from the upper left, shaded at the lower right.
					const int inset = Mortar / 2 + 1;
					// Both distances count from the first stone pixel, which is 0. The nearer side
					// decides the corners, and a tie goes to the light; the effect fades from 0.5
					// at 0 to about 0.08 at 5.
					const int litEdge = std::min(ly, lx) - inset, shadedEdge = std::min(Course - 1 - ly, Brick - 1 - lx) - inset;
					if (litEdge < 6 && litEdge <= shadedEdge)
					{
						c = Mix(c, RGBA{ 0.86f, 0.84f, 0.80f, 1 }, 0.5f * (6 - litEdge) / 6.0f);
					}
					else if (shadedEdge < 6)
					{
						c = Scale(c, 1 - 0.5f * (6 - shadedEdge) / 6.0f);
					}
					// Chips and cracks from the noise's ridges.
					const float ridge = std::fabs(Fractal(static_cast<float>(x), static_cast<float>(y), Size, 4, 4, 11) - 0.5f);
					// Smooth noise passes through 0.5 along thin winding lines, and this narrow
					// band around the crossing darkens just those.
					if (ridge < 0.004f)
					{
						c = Scale(c, 0.8f);
					}
					c.a = 1;
					canvas.at(x, y) = c;
				}
			}
			// A dark rim so the edges of neighbouring boxes read.
			canvas.border(4, [](RGBA& pixel, int rim) { pixel = Scale(pixel, 0.45f + rim * 0.1f); });
			return canvas.toImage();
		}

		// Crystal glass: facets of a Voronoi pattern in cyan and violet, bright facet edges, streaks of
		// reflection and a frosted rim.
		orx::Image DrawWall()
		{
			constexpr int Size = 256, Seeds = 18;
			Canvas canvas(Size, Size);
			float sx[Seeds], sy[Seeds];
			for (int i = 0; i < Seeds; ++i)
			{
				// The second hash argument selects a property of the seed: 1 and 2 are its
				// position, 3 to 5 the colour shift, tilt and brightness of its facet.
				sx[i] = Hash(i, 1, 21) * Size;
				sy[i] = Hash(i, 2, 21) * Size;
			}
			for (int y = 0; y < Size; ++y)
			{
				for (int x = 0; x < Size; ++x)
				{
					float d1 = 1e9f, d2 = 1e9f;
					int nearest = 0;
					for (int i = 0; i < Seeds; ++i)
					{
						// Distances do not wrap round the canvas, so facets end at its edges
						// instead of continuing on the opposite side.
						const float dx = x - sx[i], dy = y - sy[i];
						const float d = std::sqrt(dx * dx + dy * dy);
						if (d < d1)
						{
							// The old nearest distance must move to d2 before it is overwritten,
							// or the facet edge test below would use a wrong second distance.
							d2 = d1;
							d1 = d;
							nearest = i;
						}
						else if (d < d2)
						{
							d2 = d;
						}
					}
					const float hueShift = Hash(nearest, 3, 21);
					const RGBA cyan{ 0.30f, 0.78f, 0.95f, 1 }, violet{ 0.62f, 0.52f, 0.98f, 1 };
					RGBA c = Mix(cyan, violet, hueShift * 0.7f);
					// Each facet is tilted: a gradient along its own direction.
					const float angle = Hash(nearest, 4, 21) * 2 * Pi;
					// Signed distance from the seed along the tilt, in units of 60 pixels; one
					// unit changes the brightness by 0.28.
					const float along = ((x - sx[nearest]) * std::cos(angle) + (y - sy[nearest]) * std::sin(angle)) / 60.0f;
					c = Scale(c, std::clamp(0.72f + 0.28f * along + 0.18f * Hash(nearest, 5, 21), 0.35f, 1.25f));
					// Depth: the glass is darker towards the middle of the pane.
					const float mx = (x - Size / 2.0f) / (Size / 2.0f), my = (y - Size / 2.0f) / (Size / 2.0f);
					// The factor is 0.83 in the middle and rises to 1.05 at the inscribed circle,
					// where max holds it out to the corners.
					c = Scale(c, 1.05f - 0.22f * std::max(0.0f, 1 - (mx * mx + my * my)));
					// Zero where two facets meet. Straight across the joint it grows by 2 per
					// pixel, so the bright line reaches about 1.5 pixels to each side there.
					const float edge = d2 - d1;
					if (edge < 3.0f)
					{
						c = Mix(c, RGBA{ 0.9f, 0.98f, 1.0f, 1 }, 0.75f * (1 - edge / 3.0f));
					}
					// Two diagonal streaks of reflected light.
					const float diagonal = (x + y) / static_cast<float>(Size);
					// Two bell curves over the diagonal: a wide one centred on x + y = 141 and a
					// narrow one on x + y = 192.
					const float streak = std::exp(-std::pow((diagonal - 0.55f) * 18, 2.0f)) * 0.35f
						+ std::exp(-std::pow((diagonal - 0.75f) * 40, 2.0f)) * 0.25f;
					c = Mix(c, RGBA{ 1, 1, 1, 1 }, streak);
					c.a = 1;
					canvas.at(x, y) = c;
				}
			}
			// A frosted rim with a dark inner line, like the edge of a pane.
			canvas.border(9, [](RGBA& pixel, int rim) {
				// From outside in: two lightly frosted pixels, five strongly frosted ones, then
				// two dark ones.
				pixel = rim < 7 ? Mix(pixel, RGBA{ 0.86f, 0.97f, 1.0f, 1 }, rim < 2 ? 0.4f : 0.8f) : Scale(pixel, 0.55f);
			});
			return canvas.toImage();
		}

		// Rainbow stripes behind a white star.
		orx::Image DrawItem()
		{
			constexpr int Size = 128;
			Canvas canvas(Size, Size);
			for (int y = 0; y < Size; ++y)
			{
				for (int x = 0; x < Size; ++x)
				{
					// The sum runs from 0 to 254 of 256, so the stripes go once round the colour
					// wheel from the top left to the bottom right corner.
					RGBA c = Mix(Hue((x + y) / (2.0f * Size)), RGBA{ 1, 1, 1, 1 }, 0.2f);
					c.a = 1;
					canvas.at(x, y) = c;
				}
			}
			const float cx = Size / 2.0f, cy = Size / 2.0f;
			for (int y = 0; y < Size; ++y)
			{
				for (int x = 0; x < Size; ++x)
				{
					const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
					// Straight up is -Pi/2 from atan2; the shift makes it 0, where the cosine
					// below peaks, so one point of the star faces up.
					const float angle = std::atan2(dy, dx) + Pi / 2;
					const float r = std::sqrt(dx * dx + dy * dy);
					// The absolute cosine repeats every 72 degrees, which gives five points.
					const float spikes = std::fabs(std::cos(angle * 2.5f));
					// The edge lies 20 pixels out between points and 46 at a tip; cubing narrows
					// the points, as half a spike adds just 3.25.
					const float outline = 20 + 26 * std::pow(spikes, 3.0f);
					canvas.blend(x, y, RGBA{ 1, 1, 0.92f, 1 }, std::clamp(outline - r, 0.0f, 1.0f));
				}
			}
			canvas.border(4, [](RGBA& pixel, int) { pixel = RGBA{ 1, 1, 1, 1 }; });
			return canvas.toImage();
		}

		// A soft, colourful picture: a pastel gradient, drifting light circles and ribbons.
		orx::Image DrawMenuBack()
		{
			constexpr int Width = 1280, Height = 600;
			Canvas canvas(Width, Height);
			// In the order top left, top right, bottom left, bottom right, as the nested Mix below
			// reads them.
			const RGBA corners[4] = { { 0.55f, 0.45f, 0.85f, 1 }, { 0.95f, 0.55f, 0.70f, 1 }, { 0.35f, 0.75f, 0.85f, 1 }, { 0.98f, 0.80f, 0.55f, 1 } };
			for (int y = 0; y < Height; ++y)
			{
				for (int x = 0; x < Width; ++x)
				{
					const float u = x / (Width - 1.0f), v = y / (Height - 1.0f);
					// Halving both the coordinates and the size leaves three noise cells across
					// the width. The warp stays within 0.06 either way and bends the gradient's
					// straight bands.
					const float warp = 0.12f * (Fractal(x * 0.5f, y * 0.5f, Width / 2, 3, 3, 31) - 0.5f);
					const float uu = std::clamp(u + warp, 0.0f, 1.0f), vv = std::clamp(v - warp, 0.0f, 1.0f);
					RGBA c = Mix(Mix(corners[0], corners[1], uu), Mix(corners[2], corners[3], uu), vv);
					c.a = 1;
					canvas.at(x, y) = c;
				}
			}
			// Bokeh: large faint circles, then smaller brighter ones.
			for (int i = 0; i < 46; ++i)
			{
				const float x = Hash(i, 1, 41) * Width, y = Hash(i, 2, 41) * Height;
				const float radius = i < 16 ? 70 + 90 * Hash(i, 3, 41) : 12 + 40 * Hash(i, 3, 41);
				RGBA c = Mix(Hue(Hash(i, 4, 41)), RGBA{ 1, 1, 1, 1 }, 0.55f);
				c.a = i < 16 ? 0.16f : 0.26f;
				canvas.disc(x, y, radius, [&](float dx, float dy) {
					RGBA k = c;
					// Circles are fainter in the middle, at 0.7 of their alpha, and reach the full
					// value at the rim.
					k.a *= 0.7f + 0.3f * std::sqrt(dx * dx + dy * dy);
					return k;
				});
			}
			// Ribbons of light.
			for (int ribbon = 0; ribbon < 3; ++ribbon)
			{
				// The ribbons sit at heights 210, 318 and 426 with swings of 60, 48 and 36; the
				// phase keeps them from running parallel.
				const float base = Height * (0.35f + 0.18f * ribbon), amplitude = 60.0f - 12 * ribbon, phase = ribbon * 1.7f;
				for (int x = 0; x < Width; ++x)
				{
					const float centre = base + amplitude * std::sin(x * 0.006f + phase) + 20 * std::sin(x * 0.017f + phase * 2);
					for (int dy = -30; dy <= 30; ++dy)
					{
						// At 30 pixels from the centre the strength is about 0.0001, too little to
						// show, so the loop's cut leaves no visible edge.
						const float k = std::exp(-dy * dy / 120.0f) * 0.22f;
						canvas.blend(x, static_cast<int>(centre) + dy, RGBA{ 1, 1, 1, 1 }, k);
					}
				}
			}
			return canvas.toImage();
		}

		// "Hue Duel" over a rainbow ring, a green and a red orb facing each other.
		orx::Image DrawLogo()
		{
			constexpr int Size = 500;
			Canvas canvas(Size, Size);
			const float cx = Size / 2.0f, cy = Size / 2.0f;
			// The ring: hue around the circle, glowing.
			for (int y = 0; y < Size; ++y)
			{
				for (int x = 0; x < Size; ++x)
				{
					const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
					const float r = std::sqrt(dx * dx + dy * dy);
					// Moves atan2's range to 0..1. Its jump on the left side leaves no seam,
					// because Hue wraps.
					const float angle = std::atan2(dy, dx) / (2 * Pi) + 0.5f;
					const float band = std::fabs(r - 205);
					const float glow = std::exp(-band * band / 500.0f) * 0.55f;
					RGBA c = Hue(angle + 0.1f);
					if (band < 11)
					{
						c = Mix(c, RGBA{ 1, 1, 1, 1 }, std::max(0.0f, 0.5f - band / 14));
						c.a = std::clamp(11.5f - band, 0.0f, 1.0f);
						// The soft edge would fall below the glow near the ring's border; taking
						// the larger value avoids a dark gap between them.
						c.a = std::max(c.a, glow);
					}
					else
					{
						c.a = glow;
					}
					// Stored directly, not blended, so the pixel keeps the ring's own alpha and
					// the area away from it stays nearly transparent.
					canvas.at(x, y) = c;
				}
			}
			// A dark disc inside the ring keeps the text readable on the white splash.
			canvas.disc(cx, cy, 192, [&](float dx, float dy) {
				const float d = std::sqrt(dx * dx + dy * dy);
				return RGBA{ 0.08f + 0.05f * (1 - d), 0.06f, 0.16f + 0.08f * (1 - d), 0.92f };
			});
			// Drawn after the dark disc, so that the orbs' halos lie on top of it.
			Orb(canvas, 150, 372, 38, RGBA{ 0.15f, 0.95f, 0.25f, 1 });
			Orb(canvas, 350, 372, 38, RGBA{ 1.0f, 0.2f, 0.18f, 1 });
			// Sparks between the two orbs.
			for (int i = 0; i < 9; ++i)
			{
				// t runs from -1 to 1, placing the sparks from x = 190 to 310, with radius 3 at
				// the ends and 6 in the middle.
				const float t = (i - 4) / 4.0f;
				canvas.disc(cx + t * 60, 372 + 14 * std::sin(i * 2.1f), 3.0f + 3 * (1 - std::fabs(t)), RGBA{ 1, 0.95f, 0.6f, 0.9f });
			}

			const orx::Font font(112, orx::Typeface::Black);
			struct Word
			{
				const char16_t* text;
				float y;
			};
			const Word words[] = { { u"Hue", 150 }, { u"Duel", 250 } };
			for (int w = 0; w < 2; ++w)
			{
				const auto mask = TextMask(Size, Size, words[w].text, font, cx, words[w].y);
				// The grown mask is painted under the fill as a dark outline 6 pixels wide. The
				// second word comes later, so its outline covers the first where they overlap.
				const auto outline = Dilate(mask, Size, Size, 6);
				for (int y = 0; y < Size; ++y)
				{
					for (int x = 0; x < Size; ++x)
					{
						const size_t i = static_cast<size_t>(y) * Size + x;
						canvas.blend(x, y, RGBA{ 0.04f, 0.02f, 0.10f, 1 }, outline[i]);
						// "Hue" in the colours of the wheel, "Duel" in gold.
						RGBA fill = w == 0 ? Mix(Hue(x / 300.0f - 0.25f), RGBA{ 1, 1, 1, 1 }, 0.15f)
										   : Mix(RGBA{ 1.0f, 0.93f, 0.45f, 1 }, RGBA{ 1.0f, 0.62f, 0.12f, 1 }, std::clamp((y - 205) / 90.0f, 0.0f, 1.0f));
						fill.a = 1;
						canvas.blend(x, y, fill, mask[i]);
					}
				}
			}
			return canvas.toImage();
		}

		// A stage's picture: its number, and the whole map in two halves (start above, boss below).
		orx::Image DrawStagePicture(int stage, const StageLayout& layout, const orx::Font& font)
		{
			constexpr int Size = 400, Cell = 8, Half = 45;
			// Indexed by stage, which counts from 0 and must stay below StageCount.
			const RGBA accents[StageCount] = { { 0.3f, 0.9f, 0.4f, 1 }, { 0.3f, 0.7f, 1.0f, 1 }, { 1.0f, 0.7f, 0.2f, 1 }, { 1.0f, 0.3f, 0.3f, 1 } };
			const RGBA accent = accents[stage];
			Canvas canvas(Size, Size);
			for (int y = 0; y < Size; ++y)
			{
				for (int x = 0; x < Size; ++x)
				{
					canvas.at(x, y) = Mix(RGBA{ 0.10f, 0.10f, 0.22f, 1 }, RGBA{ 0.03f, 0.03f, 0.08f, 1 }, y / (Size - 1.0f));
				}
			}
			canvas.border(10, [&](RGBA& pixel, int rim) { pixel = Mix(pixel, accent, rim < 3 ? 0.5f : 0.9f); });
			// One digit is built from the zero-based index: stage 0 gives '1'. This holds up to
			// stage 8, which gives '9'.
			const std::u16string title = u"STAGE " + std::u16string(1, static_cast<char16_t>(u'1' + stage));
			const auto mask = TextMask(Size, Size, orx::String(title), font, Size / 2.0f, 48);
			for (int y = 0; y < Size; ++y)
			{
				for (int x = 0; x < Size; ++x)
				{
					canvas.blend(x, y, Mix(RGBA{ 1, 1, 1, 1 }, accent, y / 120.0f), mask[static_cast<size_t>(y) * Size + x]);
				}
			}
			// Difficulty: one filled star per stage.
			for (int s = 0; s < StageCount; ++s)
			{
				// Subtracting 1.5 centres a row of four stars, at x = 149, 183, 217 and 251;
				// another StageCount needs another middle.
				const float sx = Size / 2.0f + (s - 1.5f) * 34, sy = 100;
				for (int y = -16; y <= 16; ++y)
				{
					for (int x = -16; x <= 16; ++x)
					{
						const float angle = std::atan2(static_cast<float>(y), static_cast<float>(x)) + Pi / 2;
						const float r = std::sqrt(static_cast<float>(x * x + y * y));
						// The item star's shape at a smaller size, 6 to 14 pixels, which fits the
						// 16-pixel reach of the loops.
						const float outline = 6 + 8 * std::pow(std::fabs(std::cos(angle * 2.5f)), 3.0f);
						const RGBA c = s <= stage ? RGBA{ 1, 0.85f, 0.25f, 1 } : RGBA{ 0.3f, 0.3f, 0.4f, 1 };
						canvas.blend(static_cast<int>(sx) + x, static_cast<int>(sy) + y, c, std::clamp(outline - r, 0.0f, 1.0f));
					}
				}
			}
			// Blocks and walls as framed squares, actors as a halo around a dot.
			struct Tile
			{
				char cell;
				int inset;
				RGBA edge, face;
			};
			const Tile tiles[] = {
				{ '#', 1, { 0.55f, 0.55f, 0.62f, 1 }, { 0.40f, 0.40f, 0.47f, 1 } },
				{ 'w', 2, { 0.45f, 0.85f, 1.0f, 1 }, { 0.75f, 0.95f, 1.0f, 1 } },
			};
			struct Marker
			{
				char cell;
				float outer;
				RGBA outerColour;
				float inner;
				RGBA innerColour;
			};
			// Radii are in pixels, so 'B' and 'P' spill over their 8-pixel cell. Cells are drawn
			// row by row, and a block or wall further right or below can cover part of them.
			const Marker markers[] = {
				{ 'e', 3.5f, { 1, 0.25f, 0.2f, 1 }, 1.8f, { 1, 1, 1, 1 } },
				{ 'B', 9, { 1, 0.2f, 1, 0.35f }, 6, { 0.95f, 0.25f, 0.95f, 1 } },
				{ 'P', 8, { 0.2f, 1, 0.3f, 0.35f }, 4.5f, { 0.3f, 1, 0.4f, 1 } },
			};
			// 45 cells of 8 pixels are 360 wide, leaving 20 on either side.
			const int left = (Size - Half * Cell) / 2;
			// The halves start at 126 and 260 and the lower one ends at 380. The height is written
			// as 15 rows here and in the fills below, so it must agree with MapRows.
			const int tops[2] = { 126, 126 + 15 * Cell + 14 };
			for (int half = 0; half < 2; ++half)
			{
				// The lower half shows the last 45 columns; the two halves meet without a gap or
				// overlap when MapColumns is 90.
				const int firstColumn = half == 0 ? 0 : MapColumns - Half;
				const int top = tops[half];
				// A translucent accent frame goes down first, and the opaque floor then covers its
				// middle, leaving a 3-pixel border.
				canvas.fillRect(left - 3, top - 3, Half * Cell + 6, 15 * Cell + 6, RGBA{ accent.r, accent.g, accent.b, 0.6f });
				canvas.fillRect(left, top, Half * Cell, 15 * Cell, RGBA{ 0.02f, 0.02f, 0.05f, 1 });
				for (int r = 0; r < MapRows; ++r)
				{
					for (int c = 0; c < Half; ++c)
					{
						const char cell = layout[r][firstColumn + c];
						const float x = left + c * Cell, y = top + r * Cell;
						const float mx = x + Cell / 2.0f, my = y + Cell / 2.0f;
						// Kept out of the tables because its colour depends on the position: the
						// hue steps along the diagonals and repeats after ten cells.
						if (cell == 'i')
						{
							canvas.fillRect(static_cast<int>(x) + 1, static_cast<int>(y) + 1, Cell - 2, Cell - 2, Hue((r + c) / 10.0f));
						}
						for (const Tile& tile : tiles)
						{
							if (tile.cell == cell)
							{
								// The edge colour fills the whole cell and the face goes over it,
								// so '#' gets a 6-pixel face and 'w' a 4-pixel one. A cell that
								// matches no entry keeps the floor colour.
								canvas.fillRect(static_cast<int>(x), static_cast<int>(y), Cell, Cell, tile.edge);
								canvas.fillRect(static_cast<int>(x) + tile.inset, static_cast<int>(y) + tile.inset, Cell - 2 * tile.inset, Cell - 2 * tile.inset, tile.face);
							}
						}
						for (const Marker& marker : markers)
						{
							if (marker.cell == cell)
							{
								canvas.disc(mx, my, marker.outer, marker.outerColour);
								canvas.disc(mx, my, marker.inner, marker.innerColour);
							}
						}
					}
				}
			}
			return canvas.toImage();
		}
	}

	// The && chain stops drawing at the first picture that cannot be saved; those written before
	// it stay in the folder. folder must already exist, as it is not created here.
	bool WritePictures(const std::filesystem::path& folder)
	{
		const orx::Font titleFont(56, orx::Typeface::Heavy);
		bool ok = Save(DrawBlock(), folder, "Block.jpg") && Save(DrawWall(), folder, "Wall.jpg")
			&& Save(DrawItem(), folder, "Item.jpg") && Save(DrawMenuBack(), folder, "MenuBack.jpg")
			&& Save(DrawLogo(), folder, "Logo.png");
		// ok in the condition skips the stage pictures after an earlier failure and ends the loop
		// at a failed one.
		for (int stage = 0; ok && stage < StageCount; ++stage)
		{
			// File names count from 1: stage 0 is saved as Map1.png.
			const std::string name = "Map" + std::to_string(stage + 1) + ".png";
			ok = Save(DrawStagePicture(stage, StageLayouts()[stage], titleFont), folder, name.c_str());
		}
		return ok;
	}
}
