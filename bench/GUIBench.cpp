// The frame cost of 50 GUI windows of 10 widgets each on llvmpipe: the engine's GUI step (update,
// record into the 2D batch, flush, wait for the GPU) and, on the same GL context in the same run,
// the same 500 widgets through Dear ImGui 1.86 with its OpenGL 3 renderer. Rounds of both are
// interleaved; prints the median frame of each and the ratio, with each side's triangles and the
// CPU time of its main thread (what llvmpipe's rasterizer threads cannot share). Run headless:
//   SDL_VIDEODRIVER=offscreen build/bench/bench_GUIBench build/run [a folder for the two pictures]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include "bench/CpuClock.hpp"
#include "engine/api/GUI.hpp"
#include "engine/api/Image.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexConfig.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/graphics/Sprite.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/gpu/Gpu.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace
{
	constexpr int Width = 1280;
	constexpr int Height = 600;
	constexpr int Windows = 50;
	constexpr int Rounds = 7;
	constexpr int FramesPerRound = 20;

	struct FrameTime
	{
		double wallMs = 0.0;
		double mainCpuMs = 0.0;
	};

	// Mean milliseconds of one frame, on the wall clock and of the main thread's CPU: build,
	// submit and wait for the GPU. The clear before each frame is not counted.
	FrameTime Milliseconds(const std::function<void()>& clear, const std::function<void()>& frame)
	{
		FrameTime total;
		for (int i = 0; i < FramesPerRound; ++i)
		{
			clear();
			glFinish();
			const double cpu = bench::ThreadCpuMs();
			const auto start = std::chrono::steady_clock::now();
			frame();
			glFinish();
			const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
			total.wallMs += elapsed.count();
			total.mainCpuMs += bench::ThreadCpuMs() - cpu;
		}
		return { total.wallMs / FramesPerRound, total.mainCpuMs / FramesPerRound };
	}

	double Median(std::vector<double> v)
	{
		std::sort(v.begin(), v.end());
		return v[v.size() / 2];
	}

	// Window k of a 10 × 5 grid.
	orx::Point Position(const int k)
	{
		return orx::Point((k % 10) * 126, (k / 10) * 118);
	}

	// Ten widgets: text, texture, space, button, disabled button; rule; switch, slider; check
	// boxes, radio buttons.
	std::vector<orx::GUI> MakeEngineGUIs(const orx::Texture& texture)
	{
		using namespace orx;
		std::vector<GUI> guis;
		for (int k = 0; k < Windows; ++k)
		{
			GUI g(GUIStyle::fromColor(Color(static_cast<uint8>(k * 5), 140, 220)));
			g.setPos(Position(k));
			g.addText(u"t", u"GUI");
			g.addTexture(u"tex", texture.resize(12, 12));
			g.addSpace(u"sp", Point(4, 4));
			g.addButton(u"b", u"OK", 40);
			g.addButton(u"d", u"No", 40, false);
			g.addHorizontalLine(u"hr", none, 1);
			g.addToggleSwitch(u"sw", u"off", u"on", k % 2 == 0);
			g.addSlider(u"s", 0, 100, k * 2.0, 60);
			g.addNewLine();
			g.addCheckBox(u"c", { { u"a", true, true }, { u"b", false, true } }, 60);
			g.addRadioButton(u"r", { { u"x" }, { u"y" } }, 0u, 60);
			guis.push_back(g);
		}
		return guis;
	}

	struct ImGuiState
	{
		bool on[Windows] = {};
		float value[Windows] = {};
		bool checks[Windows][2] = {};
		int radio[Windows] = {};
	};

	void ImGuiFrame(ImGuiState& s, const ImTextureID texture)
	{
		ImGuiIO& io = ImGui::GetIO();
		io.DisplaySize = ImVec2(Width, Height);
		io.DeltaTime = 1.0f / 60.0f;
		io.MousePos = ImVec2(Width - 1.0f, Height - 1.0f);
		ImGui_ImplOpenGL3_NewFrame();
		ImGui::NewFrame();
		for (int k = 0; k < Windows; ++k)
		{
			const orx::Point p = Position(k);
			ImGui::SetNextWindowPos(ImVec2(static_cast<float>(p.x), static_cast<float>(p.y)));
			const std::string title = "GUI " + std::to_string(k);
			ImGui::Begin(title.c_str(), nullptr,
				ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar);
			ImGui::TextUnformatted("GUI");
			ImGui::SameLine();
			ImGui::Image(texture, ImVec2(12, 12));
			ImGui::SameLine();
			ImGui::Dummy(ImVec2(4, 4));
			ImGui::SameLine();
			ImGui::Button("OK", ImVec2(40, 0));
			ImGui::SameLine();
			ImGui::BeginDisabled();
			ImGui::Button("No", ImVec2(40, 0));
			ImGui::EndDisabled();
			ImGui::Separator();
			ImGui::Checkbox("on", &s.on[k]);
			ImGui::SameLine();
			ImGui::PushItemWidth(60);
			ImGui::SliderFloat("##s", &s.value[k], 0, 100);
			ImGui::PopItemWidth();
			ImGui::Checkbox("a", &s.checks[k][0]);
			ImGui::SameLine();
			ImGui::RadioButton("x", &s.radio[k], 0);
			ImGui::Checkbox("b", &s.checks[k][1]);
			ImGui::SameLine();
			ImGui::RadioButton("y", &s.radio[k], 1);
			ImGui::End();
		}
		ImGui::Render();
		ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
	}
}

// Arguments: the runtime folder (build/run), and optionally a folder for the two pictures.
int main(int argc, char** argv)
{
	using namespace orx;
	const std::string runDir = argc > 1 ? argv[1] : ORVEX_RUN_DIR;
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		std::printf("SDL: %s\n", SDL_GetError());
		return 1;
	}
	platform::gpu::SetContextAttributes();
	SDL_Window* window = SDL_CreateWindow("bench", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	if (!window)
	{
		std::printf("SDL: %s\n", SDL_GetError());
		return 1;
	}
	std::vector<double> engineMs, recordMs, imguiMs, engineMainMs, imguiMainMs;
	{
		namespace fs = std::filesystem;
		const fs::path work = fs::temp_directory_path() / "orvex-gui-bench";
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
		if (!graphics->init(window, Point(Width, Height), true) || !OrvexEngine::GetFont()->init()
			|| !OrvexEngine::GetGUI()->init())
		{
			std::printf("the engine's graphics could not start\n");
			return 1;
		}
		OrvexEngine::GetInput()->init(nullptr);
		Image checker(8, 8);
		for (uint32 i = 0; i < 64; ++i)
		{
			checker.data()[i] = ((i % 8) / 2 + (i / 16)) % 2 ? Color(255, 255, 255) : Color(220, 30, 30);
		}
		const Texture texture(checker);
		const std::vector<GUI> guis = MakeEngineGUIs(texture);

		IMGUI_CHECKVERSION();
		ImGui::CreateContext();
		ImGui::GetIO().IniFilename = nullptr;
		if (!ImGui_ImplOpenGL3_Init("#version 330 core"))
		{
			std::printf("Dear ImGui's OpenGL 3 renderer could not start\n");
			return 1;
		}
		// The same checker as a GL texture of ImGui's own.
		GLuint name = 0;
		glGenTextures(1, &name);
		glBindTexture(GL_TEXTURE_2D, name);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, checker.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		const ImTextureID imguiTexture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name));
		ImGuiState state;

		const auto clear = [&] { graphics->clear(); };
		const auto engineFrame = [&] {
			OrvexEngine::GetInput()->update();
			graphics->drawGUI();
			graphics->render();
		};
		// ImGui draws into the engine's "Main" target too: the engine binds its targets when it
		// draws, so one clear pixel is composed first.
		const auto imguiFrame = [&] {
			OrvexEngine::GetSprite()->drawRect(0, 0, 1, 1, Color(0, 0, 0, 0));
			graphics->render();
			ImGuiFrame(state, imguiTexture);
		};
		for (int i = 0; i < 3; ++i)
		{
			clear();
			engineFrame();
			imguiFrame();
		}
		{
			// What one frame asks of the GPU on each side.
			const auto* sprite = dynamic_cast<const CD3D11Sprite*>(OrvexEngine::GetSprite());
			clear();
			OrvexEngine::GetInput()->update();
			graphics->drawGUI();
			size_t draws = 0, vertices = sprite->batch().currentVertices().size();
			size_t indices = sprite->batch().currentIndices().size();
			for (const SpriteCommand& c : sprite->batch().queue().commands())
			{
				draws += c.code == SpriteCommandCode::Draw;
			}
			for (size_t i = 0; i < sprite->batch().closedBatchCount(); ++i)
			{
				vertices += sprite->batch().closedVertices(i).size();
				indices += sprite->batch().closedIndices(i).size();
			}
			const uint64 before = graphics->getContext()->drawCalls();
			graphics->render();
			const uint64 gpuDraws = graphics->getContext()->drawCalls() - before;
			const ImDrawData* data = ImGui::GetDrawData();
			int commands = 0;
			for (int i = 0; i < data->CmdListsCount; ++i)
			{
				commands += data->CmdLists[i]->CmdBuffer.Size;
			}
			std::printf("a frame: Orvex %zu recorded draws, %llu GPU draws, %zu vertices; Dear ImGui %d draws, %d vertices\n",
				draws, static_cast<unsigned long long>(gpuDraws), vertices, commands, data->TotalVtxCount);
			std::printf("triangles: Orvex %zu, Dear ImGui %d\n", indices / 3, data->TotalIdxCount / 3);
		}
		{
			// Both pictures, read back: ImGui's must show something, and they are saved to look at
			// when a folder is given.
			const auto picture = [&](const std::function<void()>& frame) {
				clear();
				frame();
				graphics->requestScreenshot(Optional<String>(String()));
				graphics->present();
				return graphics->getScreenshot();
			};
			const Image orvex = picture(engineFrame);
			const Image imgui = picture(imguiFrame);
			size_t drawn = 0;
			for (uint32 i = 0; i < imgui.width() * imgui.height(); ++i)
			{
				const Color c = imgui.data()[i];
				drawn += c.r + c.g + c.b > 120;
			}
			if (argc > 2)
			{
				orvex.save(platform::text::FromUTF8(std::string(argv[2]) + "/gui-bench-orvex.png"));
				imgui.save(platform::text::FromUTF8(std::string(argv[2]) + "/gui-bench-imgui.png"));
			}
			if (drawn < 1000)
			{
				std::printf("Dear ImGui drew nothing into the engine's target\n");
				return 1;
			}
		}
		for (int round = 0; round < Rounds; ++round)
		{
			const FrameTime engineTime = Milliseconds(clear, engineFrame);
			engineMs.push_back(engineTime.wallMs);
			engineMainMs.push_back(engineTime.mainCpuMs);
			// The GUI step alone (update and recording into the 2D batch); the batch is drawn untimed.
			recordMs.push_back(Milliseconds([&] { graphics->render(); clear(); }, [&] {
				OrvexEngine::GetInput()->update();
				graphics->drawGUI();
			}).wallMs);
			const FrameTime imguiTime = Milliseconds(clear, imguiFrame);
			imguiMs.push_back(imguiTime.wallMs);
			imguiMainMs.push_back(imguiTime.mainCpuMs);
		}
		glDeleteTextures(1, &name);
		ImGui_ImplOpenGL3_Shutdown();
		ImGui::DestroyContext();
	}
	SDL_DestroyWindow(window);
	SDL_Quit();

	const double e = Median(engineMs), r = Median(recordMs), g = Median(imguiMs);
	double load[3] = { 0, 0, 0 };
	getloadavg(load, 3);
	std::printf("%d windows of 10 widgets, median of %d rounds of %d frames (llvmpipe), load average %.2f\n", Windows,
		Rounds, FramesPerRound, load[0]);
	std::printf("%-28s %10.3f ms\n", "Orvex GUI frame", e);
	std::printf("%-28s %10.3f ms\n", "  of which update and record", r);
	std::printf("%-28s %10.3f ms\n", "Dear ImGui 1.86 frame", g);
	std::printf("%-28s %10.2f\n", "ratio Orvex / ImGui", g > 0 ? e / g : 0.0);
	const double em = Median(engineMainMs), gm = Median(imguiMainMs);
	std::printf("%-28s %10.3f ms\n", "Orvex main-thread CPU", em);
	std::printf("%-28s %10.3f ms\n", "Dear ImGui main-thread CPU", gm);
	std::printf("%-28s %10.2f\n", "main-thread ratio", gm > 0 ? em / gm : 0.0);
	return 0;
}
