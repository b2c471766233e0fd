// Frames of 2D drawing on llvmpipe: rectangles, circles, textured quads and glyphs through the
// engine's 2D batch, and the same through SFML 2.5 with sf::VertexArray and with one drawable a
// shape (sf::RectangleShape, sf::CircleShape, sf::Sprite, sf::Text). Prints each frame time and
// the ratios to the engine. Run with a display for SFML (tools/bench-sprite.sh starts Xvfb).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <SDL.h>
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#include "engine/api/Font.hpp"
#include "engine/api/Image.hpp"
#include "engine/api/Texture.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexConfig.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/graphics/Sprite.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/core/interfaces/IOrvexSprite.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace
{
	constexpr int Width = 1280;
	constexpr int Height = 600;
	constexpr int Warmup = 2;
	constexpr int Frames = 8;

	// Mean milliseconds of one frame's drawing: record, submit and wait for the GPU. The clear
	// before it is not counted (the engine clears all of its targets, SFML one).
	double TimeFrames(const std::function<void()>& clear, const std::function<void()>& frame)
	{
		for (int i = 0; i < Warmup; ++i)
		{
			clear();
			frame();
		}
		double total = 0.0;
		for (int i = 0; i < Frames; ++i)
		{
			clear();
			glFinish();
			const auto start = std::chrono::steady_clock::now();
			frame();
			const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
			total += elapsed.count();
		}
		return total / Frames;
	}

	// Shape k of a frame: a position spread over the target and a colour.
	float X(int k) { return static_cast<float>((k * 37) % (Width - 40)); }
	float Y(int k) { return static_cast<float>((k * 53) % (Height - 40)); }
	sf::Color SfColor(int k) { return sf::Color(static_cast<sf::Uint8>(k * 7), static_cast<sf::Uint8>(k * 13), 200, 160); }
	orx::Color OrxColor(int k) { return orx::Color(static_cast<orx::uint8>(k * 7), static_cast<orx::uint8>(k * 13), 200, 160); }

	const std::vector<int> Counts = { 10000, 100000 };
	constexpr float CircleRadius = 12.0f;
	constexpr int GlyphCount = 10000;

	// 10,000 printable characters in lines of 100.
	std::u16string GlyphText()
	{
		std::u16string text;
		for (int k = 0; k < GlyphCount; ++k)
		{
			text.push_back(static_cast<char16_t>(u'!' + k % 90));
			if (k % 100 == 99)
			{
				text.push_back(u'\n');
			}
		}
		return text;
	}

	std::vector<sf::Uint8> Checker()
	{
		std::vector<sf::Uint8> bytes;
		for (int y = 0; y < 64; ++y)
		{
			for (int x = 0; x < 64; ++x)
			{
				const bool on = ((x / 8) + (y / 8)) % 2 == 0;
				bytes.insert(bytes.end(), { static_cast<sf::Uint8>(on ? 255 : 30), 180, static_cast<sf::Uint8>(on ? 40 : 220), 255 });
			}
		}
		return bytes;
	}

	using Results = std::map<std::string, double>;

	void RunEngine(Results& results, const std::string& runDir)
	{
		using namespace orx;
		namespace gpu = platform::gpu;
		if (SDL_Init(SDL_INIT_VIDEO) != 0)
		{
			std::printf("SDL: %s\n", SDL_GetError());
			return;
		}
		gpu::SetContextAttributes();
		SDL_Window* window = SDL_CreateWindow("bench", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		if (!window)
		{
			std::printf("SDL: %s\n", SDL_GetError());
			return;
		}
		{
			// A working folder with the runtime files and a configuration that asks for the
			// software device (no multisampling, as SFML's render texture).
			namespace fs = std::filesystem;
			const fs::path work = fs::temp_directory_path() / "orvex-sprite-bench";
			fs::remove_all(work);
			fs::create_directories(work);
			fs::copy(runDir + "/engine", work / "engine", fs::copy_options::recursive);
			std::FILE* config = std::fopen((work / "engine/config.ini").c_str(), "wb");
			std::fputs("[D3D11]\neDriverType = WARP\n", config);
			std::fclose(config);
			fs::current_path(work);
			OrvexEngine engine;
			OrvexEngine::GetConfig()->load();
			IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
			if (!graphics->init(window, Point(Width, Height), true) || !OrvexEngine::GetFont()->init())
			{
				std::printf("the engine's graphics could not start\n");
				return;
			}
			IOrvexSprite* sprite = OrvexEngine::GetSprite();

			const auto bytes = Checker();
			Image checkerImage(64, 64);
			for (size_t i = 0; i < 64 * 64; ++i)
			{
				checkerImage.data()[i] = Color(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]);
			}
			const Texture checkerTexture(checkerImage);
			const SpriteTexture checker{ checkerTexture.id(), checkerTexture.format(), checkerTexture.keepAlive() };

			const auto frame = [&](const std::function<void()>& draw) {
				return TimeFrames([&] { graphics->clear(); }, [&] {
					draw();
					graphics->render();
					glFinish();
				});
			};
			for (const int n : Counts)
			{
				const std::string suffix = " " + std::to_string(n);
				results["rectangles" + suffix] = frame([&] {
					for (int k = 0; k < n; ++k)
					{
						sprite->drawRect(X(k), Y(k), X(k) + 20, Y(k) + 14, OrxColor(k));
					}
				});
				results["circles" + suffix] = frame([&] {
					for (int k = 0; k < n; ++k)
					{
						sprite->drawCircle(X(k) + CircleRadius, Y(k) + CircleRadius, CircleRadius, OrxColor(k));
					}
				});
				results["textured quads" + suffix] = frame([&] {
					for (int k = 0; k < n; ++k)
					{
						sprite->drawTextureRegion(checker, X(k), Y(k), X(k) + 24, Y(k) + 24, 0, 0, 1, 1, OrxColor(k));
					}
				});
			}
			const Font font(8, Typeface::Default);
			const std::u16string text = GlyphText();
			results["glyphs 10000"] = frame([&] { font.draw(text, Vec2(0, 0), Color(255, 255, 255)); });
		}
		SDL_DestroyWindow(window);
		SDL_Quit();
	}

	void RunSfml(Results& vertexArray, Results& shapes, const std::string& runDir)
	{
		sf::RenderTexture target;
		if (!target.create(Width, Height))
		{
			std::printf("SFML: no render texture (is a display set?)\n");
			return;
		}
		sf::Texture checker;
		checker.create(64, 64);
		const auto bytes = Checker();
		checker.update(bytes.data());
		checker.setSmooth(true); // the engine's default sampler filters linearly too
		sf::Font font;
		font.loadFromFile(runDir + "/engine/fonts/umeplus-p-gothic.ttf");

		const auto frame = [&](const std::function<void()>& draw) {
			return TimeFrames([&] { target.clear(sf::Color::Black); }, [&] {
				draw();
				target.display();
				glFinish();
			});
		};
		for (const int n : Counts)
		{
			const std::string suffix = " " + std::to_string(n);
			// Vertex arrays are rebuilt every frame, as the engine rebuilds its batch.
			sf::VertexArray va(sf::Triangles);
			vertexArray["rectangles" + suffix] = frame([&] {
				va.clear();
				for (int k = 0; k < n; ++k)
				{
					const float x = X(k), y = Y(k);
					const sf::Color c = SfColor(k);
					va.append({ { x, y }, c });
					va.append({ { x + 20, y }, c });
					va.append({ { x, y + 14 }, c });
					va.append({ { x, y + 14 }, c });
					va.append({ { x + 20, y }, c });
					va.append({ { x + 20, y + 14 }, c });
				}
				target.draw(va);
			});
			// The engine draws a circle of this radius as one quad with its circle texture; SFML
			// has none, so its circles are fans with the segment count of the engine's fans.
			const int segments = static_cast<int>(CircleRadius * 0.225f + 18.0f);
			vertexArray["circles" + suffix] = frame([&] {
				va.clear();
				for (int k = 0; k < n; ++k)
				{
					const float cx = X(k) + CircleRadius, cy = Y(k) + CircleRadius;
					const sf::Color c = SfColor(k);
					for (int s = 0; s < segments; ++s)
					{
						const float a0 = 6.2831853f * s / segments, a1 = 6.2831853f * (s + 1) / segments;
						va.append({ { cx, cy }, c });
						va.append({ { cx + CircleRadius * std::sin(a0), cy - CircleRadius * std::cos(a0) }, c });
						va.append({ { cx + CircleRadius * std::sin(a1), cy - CircleRadius * std::cos(a1) }, c });
					}
				}
				target.draw(va);
			});
			vertexArray["textured quads" + suffix] = frame([&] {
				va.clear();
				for (int k = 0; k < n; ++k)
				{
					const float x = X(k), y = Y(k);
					const sf::Color c = SfColor(k);
					va.append({ { x, y }, c, { 0, 0 } });
					va.append({ { x + 24, y }, c, { 64, 0 } });
					va.append({ { x, y + 24 }, c, { 0, 64 } });
					va.append({ { x, y + 24 }, c, { 0, 64 } });
					va.append({ { x + 24, y }, c, { 64, 0 } });
					va.append({ { x + 24, y + 24 }, c, { 64, 64 } });
				}
				target.draw(va, &checker);
			});

			sf::RectangleShape rect({ 20, 14 });
			shapes["rectangles" + suffix] = frame([&] {
				for (int k = 0; k < n; ++k)
				{
					rect.setPosition(X(k), Y(k));
					rect.setFillColor(SfColor(k));
					target.draw(rect);
				}
			});
			sf::CircleShape circle(CircleRadius, segments);
			shapes["circles" + suffix] = frame([&] {
				for (int k = 0; k < n; ++k)
				{
					circle.setPosition(X(k), Y(k));
					circle.setFillColor(SfColor(k));
					target.draw(circle);
				}
			});
			sf::Sprite sprite(checker);
			sprite.setScale(24.0f / 64.0f, 24.0f / 64.0f);
			shapes["textured quads" + suffix] = frame([&] {
				for (int k = 0; k < n; ++k)
				{
					sprite.setPosition(X(k), Y(k));
					sprite.setColor(SfColor(k));
					target.draw(sprite);
				}
			});
		}
		// sf::Text and its vertex array, the same characters at the engine's cell height (16 px).
		const std::u16string text = GlyphText();
		sf::String string;
		for (const char16_t ch : text)
		{
			string += static_cast<sf::Uint32>(ch);
		}
		sf::Text drawable(string, font, 14);
		shapes["glyphs 10000"] = frame([&] { target.draw(drawable); });
		const sf::Texture& atlas = font.getTexture(14);
		vertexArray["glyphs 10000"] = frame([&] {
			sf::VertexArray glyphs(sf::Triangles);
			float x = 0, y = 0;
			for (const char16_t ch : text)
			{
				if (ch == u'\n')
				{
					x = 0;
					y += 16;
					continue;
				}
				const sf::Glyph& g = font.getGlyph(ch, 14, false);
				const float l = x + g.bounds.left, t = y + 14 + g.bounds.top;
				const float r = l + g.bounds.width, b = t + g.bounds.height;
				const float u0 = static_cast<float>(g.textureRect.left), v0 = static_cast<float>(g.textureRect.top);
				const float u1 = u0 + g.textureRect.width, v1 = v0 + g.textureRect.height;
				glyphs.append({ { l, t }, sf::Color::White, { u0, v0 } });
				glyphs.append({ { r, t }, sf::Color::White, { u1, v0 } });
				glyphs.append({ { l, b }, sf::Color::White, { u0, v1 } });
				glyphs.append({ { l, b }, sf::Color::White, { u0, v1 } });
				glyphs.append({ { r, t }, sf::Color::White, { u1, v0 } });
				glyphs.append({ { r, b }, sf::Color::White, { u1, v1 } });
				x += g.advance;
			}
			target.draw(glyphs, &atlas);
		});
	}
}

int main(int argc, char** argv)
{
	const std::string runDir = argc > 1 ? argv[1] : ORVEX_RUN_DIR;
	Results engine, vertexArray, shapes;
	RunEngine(engine, runDir);
	RunSfml(vertexArray, shapes, runDir);
	std::printf("%-22s %12s %16s %16s %12s %12s\n", "frame of", "engine ms", "sf::VertexArray", "SFML drawables",
		"VA/engine", "shapes/eng");
	for (const auto& [name, ms] : engine)
	{
		const double va = vertexArray.count(name) ? vertexArray[name] : 0.0;
		const double sh = shapes.count(name) ? shapes[name] : 0.0;
		std::printf("%-22s %12.2f %16.2f %16.2f %12.2f %12.2f\n", name.c_str(), ms, va, sh, va > 0 ? va / ms : 0.0,
			sh > 0 ? sh / ms : 0.0);
	}
	return 0;
}
