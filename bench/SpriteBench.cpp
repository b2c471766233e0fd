// Frames of 2D drawing on llvmpipe: rectangles, circles, textured quads and glyphs through the
// engine's 2D batch, and the same through SFML 2.5 with sf::VertexArray and with one drawable a
// shape (sf::RectangleShape, sf::CircleShape, sf::Sprite, sf::Text). Both sides live in one
// process on their own GL contexts and take turns, case by case, for several rounds; prints the
// median frame times, the engine's ratio to each and the sample count and colour format of each
// side's target. Run with a display for SFML (tools/bench-sprite.sh starts Xvfb). Arguments: the
// runtime folder, the number of rounds, and a part of a case name to run only those cases.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <SDL.h>
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#include "bench/CpuClock.hpp"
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
	constexpr int Warmup = 1;
	constexpr int Frames = 3;

	struct Timing
	{
		double wallMs = 0.0;
		double cpuMs = 0.0;
		double mainMs = 0.0; // of the main thread alone: what the rasterizer threads cannot share
	};

	// Mean wall, CPU and main-thread CPU milliseconds of one frame's drawing: record, submit and
	// wait for the GPU. The clear before it is not counted (the engine clears all of its targets, SFML one).
	Timing TimeFrames(const std::function<void()>& clear, const std::function<void()>& frame)
	{
		for (int i = 0; i < Warmup; ++i)
		{
			clear();
			frame();
		}
		Timing total;
		for (int i = 0; i < Frames; ++i)
		{
			clear();
			glFinish();
			const double cpu = bench::ProcessCpuMs();
			const double mainCpu = bench::ThreadCpuMs();
			const auto start = std::chrono::steady_clock::now();
			frame();
			const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
			total.cpuMs += bench::ProcessCpuMs() - cpu;
			total.mainMs += bench::ThreadCpuMs() - mainCpu;
			total.wallMs += elapsed.count();
		}
		return { total.wallMs / Frames, total.cpuMs / Frames, total.mainMs / Frames };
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

	using Case = std::function<Timing()>;
	using Cases = std::map<std::string, Case>;

	// Sample count and bits per channel of the colour target bound for drawing.
	std::string DrawTargetFormat()
	{
		using Query = void (*)(GLenum, GLenum, GLenum, GLint*);
		const auto query = reinterpret_cast<Query>(SDL_GL_GetProcAddress("glGetFramebufferAttachmentParameteriv"));
		GLint samples = 0;
		glGetIntegerv(GL_SAMPLES, &samples);
		GLint bits[4] = { 0, 0, 0, 0 };
		const GLenum names[4] = { GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
			GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE };
		for (int i = 0; i < 4 && query; ++i)
		{
			query(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, names[i], &bits[i]);
		}
		return std::to_string(std::max(samples, 1)) + " sample(s), RGBA " + std::to_string(bits[0]) + "/"
			+ std::to_string(bits[1]) + "/" + std::to_string(bits[2]) + "/" + std::to_string(bits[3]) + " bits";
	}

	// The engine on an SDL window of its own, with the software device (no multisampling).
	class EngineSide
	{
	public:
		explicit EngineSide(const std::string& runDir)
		{
			using namespace orx;
			namespace gpu = platform::gpu;
			if (SDL_Init(SDL_INIT_VIDEO) != 0)
			{
				std::printf("SDL: %s\n", SDL_GetError());
				return;
			}
			gpu::SetContextAttributes();
			m_window = SDL_CreateWindow("bench", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
			if (!m_window)
			{
				std::printf("SDL: %s\n", SDL_GetError());
				return;
			}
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
			m_engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetConfig()->load();
			m_graphics = OrvexEngine::GetGraphics();
			if (!m_graphics->init(m_window, Point(Width, Height), true) || !OrvexEngine::GetFont()->init())
			{
				std::printf("the engine's graphics could not start\n");
				m_graphics = nullptr;
				return;
			}
			const auto bytes = Checker();
			Image checkerImage(64, 64);
			for (size_t i = 0; i < 64 * 64; ++i)
			{
				checkerImage.data()[i] = Color(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]);
			}
			m_checkerTexture = std::make_unique<Texture>(checkerImage);
			m_font = std::make_unique<Font>(8, Typeface::Default);
			m_text = GlyphText();
		}

		~EngineSide()
		{
			if (m_graphics)
			{
				activate();
			}
			m_font.reset();
			m_checkerTexture.reset();
			m_engine.reset();
			if (m_window)
			{
				SDL_DestroyWindow(m_window);
			}
			SDL_Quit();
		}

		bool ready() const { return m_graphics != nullptr; }

		// The other side's context may be current: SDL is told the engine's is not, then made so.
		void activate()
		{
			m_graphics->releaseContext();
			m_graphics->makeContextCurrent();
		}

		std::string targetFormat()
		{
			activate();
			orx::OrvexEngine::GetSprite()->drawRect(0, 0, 1, 1, orx::Color(0, 0, 0, 0));
			m_graphics->render();
			const std::string format = DrawTargetFormat();
			m_graphics->clear();
			return format;
		}

		Cases cases()
		{
			using namespace orx;
			IOrvexSprite* sprite = OrvexEngine::GetSprite();
			const SpriteTexture checker{ m_checkerTexture->id(), m_checkerTexture->format(), m_checkerTexture->keepAlive() };
			const auto frame = [this](const std::function<void()>& draw) {
				return [this, draw] {
					activate();
					return TimeFrames([&] { m_graphics->clear(); }, [&] {
						draw();
						m_graphics->render();
						glFinish();
					});
				};
			};
			Cases out;
			for (const int n : Counts)
			{
				const std::string suffix = " " + std::to_string(n);
				out["rectangles" + suffix] = frame([=] {
					for (int k = 0; k < n; ++k)
					{
						sprite->drawRect(X(k), Y(k), X(k) + 20, Y(k) + 14, OrxColor(k));
					}
				});
				out["circles" + suffix] = frame([=] {
					for (int k = 0; k < n; ++k)
					{
						sprite->drawCircle(X(k) + CircleRadius, Y(k) + CircleRadius, CircleRadius, OrxColor(k));
					}
				});
				out["textured quads" + suffix] = frame([=] {
					for (int k = 0; k < n; ++k)
					{
						sprite->drawTextureRegion(checker, X(k), Y(k), X(k) + 24, Y(k) + 24, 0, 0, 1, 1, OrxColor(k));
					}
				});
			}
			out["glyphs 10000"] = frame([this] { m_font->draw(m_text, Vec2(0, 0), Color(255, 255, 255)); });
			return out;
		}

	private:
		SDL_Window* m_window = nullptr;
		std::unique_ptr<orx::OrvexEngine> m_engine;
		orx::IOrvexGraphics* m_graphics = nullptr;
		std::unique_ptr<orx::Texture> m_checkerTexture;
		std::unique_ptr<orx::Font> m_font;
		std::u16string m_text;
	};

	// SFML on a render texture: each case with sf::VertexArray and with one drawable a shape.
	class SfmlSide
	{
	public:
		explicit SfmlSide(const std::string& runDir)
		{
			if (!m_target.create(Width, Height))
			{
				std::printf("SFML: no render texture (is a display set?)\n");
				return;
			}
			m_ready = true;
			m_checker.create(64, 64);
			const auto bytes = Checker();
			m_checker.update(bytes.data());
			m_checker.setSmooth(true); // the engine's default sampler filters linearly too
			m_font.loadFromFile(runDir + "/engine/fonts/umeplus-p-gothic.ttf");
			for (const char16_t ch : GlyphText())
			{
				m_string += static_cast<sf::Uint32>(ch);
			}
		}

		bool ready() const { return m_ready; }

		std::string targetFormat()
		{
			activate();
			const std::string format = DrawTargetFormat();
			m_target.setActive(false);
			return format;
		}

		Cases vertexArrayCases()
		{
			Cases out;
			for (const int n : Counts)
			{
				const std::string suffix = " " + std::to_string(n);
				// Vertex arrays are rebuilt every frame, as the engine rebuilds its batch.
				out["rectangles" + suffix] = frame([this, n] {
					m_va.clear();
					for (int k = 0; k < n; ++k)
					{
						const float x = X(k), y = Y(k);
						const sf::Color c = SfColor(k);
						m_va.append({ { x, y }, c });
						m_va.append({ { x + 20, y }, c });
						m_va.append({ { x, y + 14 }, c });
						m_va.append({ { x, y + 14 }, c });
						m_va.append({ { x + 20, y }, c });
						m_va.append({ { x + 20, y + 14 }, c });
					}
					m_target.draw(m_va);
				});
				out["circles" + suffix] = frame([this, n] {
					m_va.clear();
					for (int k = 0; k < n; ++k)
					{
						const float cx = X(k) + CircleRadius, cy = Y(k) + CircleRadius;
						const sf::Color c = SfColor(k);
						for (int s = 0; s < Segments; ++s)
						{
							const float a0 = 6.2831853f * s / Segments, a1 = 6.2831853f * (s + 1) / Segments;
							m_va.append({ { cx, cy }, c });
							m_va.append({ { cx + CircleRadius * std::sin(a0), cy - CircleRadius * std::cos(a0) }, c });
							m_va.append({ { cx + CircleRadius * std::sin(a1), cy - CircleRadius * std::cos(a1) }, c });
						}
					}
					m_target.draw(m_va);
				});
				out["textured quads" + suffix] = frame([this, n] {
					m_va.clear();
					for (int k = 0; k < n; ++k)
					{
						const float x = X(k), y = Y(k);
						const sf::Color c = SfColor(k);
						m_va.append({ { x, y }, c, { 0, 0 } });
						m_va.append({ { x + 24, y }, c, { 64, 0 } });
						m_va.append({ { x, y + 24 }, c, { 0, 64 } });
						m_va.append({ { x, y + 24 }, c, { 0, 64 } });
						m_va.append({ { x + 24, y }, c, { 64, 0 } });
						m_va.append({ { x + 24, y + 24 }, c, { 64, 64 } });
					}
					m_target.draw(m_va, &m_checker);
				});
			}
			out["glyphs 10000"] = frame([this] {
				// The glyph quads of sf::Text, at the engine's cell height (16 px).
				const sf::Texture& atlas = m_font.getTexture(FontSize);
				sf::VertexArray glyphs(sf::Triangles);
				float x = 0, y = 0;
				for (const sf::Uint32 ch : m_string)
				{
					if (ch == u'\n')
					{
						x = 0;
						y += 16;
						continue;
					}
					const sf::Glyph& g = m_font.getGlyph(ch, FontSize, false);
					const float l = x + g.bounds.left, t = y + FontSize + g.bounds.top;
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
				m_target.draw(glyphs, &atlas);
			});
			return out;
		}

		Cases shapeCases()
		{
			Cases out;
			for (const int n : Counts)
			{
				const std::string suffix = " " + std::to_string(n);
				out["rectangles" + suffix] = frame([this, n] {
					sf::RectangleShape rect({ 20, 14 });
					for (int k = 0; k < n; ++k)
					{
						rect.setPosition(X(k), Y(k));
						rect.setFillColor(SfColor(k));
						m_target.draw(rect);
					}
				});
				out["circles" + suffix] = frame([this, n] {
					sf::CircleShape circle(CircleRadius, Segments);
					for (int k = 0; k < n; ++k)
					{
						circle.setPosition(X(k), Y(k));
						circle.setFillColor(SfColor(k));
						m_target.draw(circle);
					}
				});
				out["textured quads" + suffix] = frame([this, n] {
					sf::Sprite sprite(m_checker);
					sprite.setScale(24.0f / 64.0f, 24.0f / 64.0f);
					for (int k = 0; k < n; ++k)
					{
						sprite.setPosition(X(k), Y(k));
						sprite.setColor(SfColor(k));
						m_target.draw(sprite);
					}
				});
			}
			out["glyphs 10000"] = frame([this] {
				const sf::Text drawable(m_string, m_font, FontSize);
				m_target.draw(drawable);
			});
			return out;
		}

	private:
		// The engine draws a circle of this radius as one quad with its circle texture; SFML has
		// none, so its circles are fans with the segment count of the engine's fans.
		static constexpr int Segments = static_cast<int>(CircleRadius * 0.225f + 18.0f);
		static constexpr unsigned FontSize = 14;

		// SFML keeps its own note of the current context, which the engine's side does not update:
		// its context is released and taken again, so that it is current indeed.
		void activate()
		{
			m_context.setActive(false);
			m_context.setActive(true);
			m_target.setActive(true);
		}

		Case frame(const std::function<void()>& draw)
		{
			return [this, draw] {
				activate();
				const Timing ms = TimeFrames([&] { m_target.clear(sf::Color::Black); }, [&] {
					draw();
					m_target.display();
					glFinish();
				});
				m_target.setActive(false);
				return ms;
			};
		}

		bool m_ready = false;
		sf::Context m_context;
		sf::RenderTexture m_target;
		sf::Texture m_checker;
		sf::Font m_font;
		sf::String m_string;
		sf::VertexArray m_va{ sf::Triangles };
	};

	double Median(std::vector<double> values)
	{
		if (values.empty())
		{
			return 0.0;
		}
		std::sort(values.begin(), values.end());
		return values[values.size() / 2];
	}
}

int main(int argc, char** argv)
{
	const std::string runDir = argc > 1 ? argv[1] : ORVEX_RUN_DIR;
	const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
	// A third argument keeps only the cases whose name holds it (for profiling one case).
	const std::string only = argc > 3 ? argv[3] : "";
	EngineSide engineSide(runDir);
	SfmlSide sfmlSide(runDir);
	if (!engineSide.ready() || !sfmlSide.ready())
	{
		return 1;
	}
	std::printf("engine target: %s\n", engineSide.targetFormat().c_str());
	std::printf("SFML target:   %s\n", sfmlSide.targetFormat().c_str());
	const Cases engine = engineSide.cases();
	const Cases vertexArray = sfmlSide.vertexArrayCases();
	const Cases shapes = sfmlSide.shapeCases();
	// Round after round, each case on the three sides in turn, so that a change of the machine's
	// load falls on all of them.
	std::map<std::string, std::vector<Timing>> engineMs, vertexArrayMs, shapesMs;
	for (int round = 0; round < rounds; ++round)
	{
		for (const auto& [name, run] : engine)
		{
			if (name.find(only) == std::string::npos)
			{
				continue;
			}
			engineMs[name].push_back(run());
			vertexArrayMs[name].push_back(vertexArray.at(name)());
			shapesMs[name].push_back(shapes.at(name)());
		}
	}
	double load[3] = { 0, 0, 0 };
	getloadavg(load, 3);
	// One table: the medians of one measure (wall or CPU) on the three sides, and the ratios.
	const auto table = [&](const char* engineColumn, double Timing::*measure) {
		const auto median = [measure](const std::vector<Timing>& samples) {
			std::vector<double> values;
			for (const Timing& t : samples)
			{
				values.push_back(t.*measure);
			}
			return Median(values);
		};
		const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
		std::printf("%-22s %12s %16s %16s %14s %14s\n", "frame of", engineColumn, "sf::VertexArray", "SFML drawables",
			"engine/VA", "engine/shapes");
		for (const auto& [name, samples] : engineMs)
		{
			const double ms = median(samples);
			const double va = median(vertexArrayMs[name]);
			const double sh = median(shapesMs[name]);
			std::printf("%-22s %12.2f %16.2f %16.2f %14.2f %14.2f\n", name.c_str(), ms, va, sh, ratio(ms, va),
				ratio(ms, sh));
		}
	};
	std::printf("medians of %d interleaved rounds of %d frames, load average %.2f\n", rounds, Frames, load[0]);
	table("engine ms", &Timing::wallMs);
	std::printf("\nCPU time of all threads (the work, less bent by the machine's load)\n");
	table("engine CPU ms", &Timing::cpuMs);
	std::printf("\nCPU time of the main thread (recording, vertex processing and binning; llvmpipe's threads rasterize)\n");
	table("engine main ms", &Timing::mainMs);
	std::fflush(stdout);
	return 0;
}
