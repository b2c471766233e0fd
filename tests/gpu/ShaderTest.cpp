// Shader programs and the shader component: every program compiles (a pixel program also with
// the probes of the anisotropic filter) and links in the pairs the engine draws with; lists, lazy
// and preloaded creation, failures, binding by name.
#include <sstream>
#include "EngineFixture.hpp"
#include "engine/graphics/Shader.hpp"
#include "engine/platform/gpu/GLProgram.hpp"

namespace orx::test
{
	namespace
	{
		// The vertex/pixel pairs drawn by the sprite batch and the scene passes.
		const std::pair<const char*, const char*> Pairs[] = {
			{ "Sprite", "Sprite" }, { "Shape", "Shape" }, { "SpriteStencil", "SpriteStencil" },
			{ "ShapeStencil", "ShapeStencil" }, { "Sprite", "Font" },
			{ "MeshDeferred", "MeshDeferred" }, { "TexturedMeshDeferred", "TexturedMeshDeferred" },
			{ "MeshForward", "MeshForward" }, { "MeshForwardFog", "MeshForwardLinearFog" },
			{ "MeshForwardFog", "MeshForwardSquareExponentialFog" },
			{ "TexturedMeshForward", "TexturedMeshForward" },
			{ "TexturedMeshForwardFog", "TexturedMeshForwardLinearFog" },
			{ "TexturedMeshForwardFog", "TexturedMeshForwardSquareExponentialFog" },
			{ "LightAccumulation", "LightAccumulation" }, { "LightAccumulation", "LightAccumulationLinearFog" },
			{ "LightAccumulation", "LightAccumulationSquareExponentialFog" },
			{ "ScreenQuad", "Finalize" }, { "ScreenQuad", "FXAA_None" }, { "ScreenQuad", "FXAA_Q20" },
			{ "ScreenQuad", "FXAA_Q25" }, { "ScreenQuad", "FXAA_Q39" },
		};

		std::vector<std::string> Lines(const std::string& text)
		{
			std::vector<std::string> lines;
			std::istringstream in(text);
			for (std::string line; std::getline(in, line);)
			{
				// Blank lines are left out, so each entry can be used as a shader name. A last
				// line without a line break is still returned.
				if (!line.empty())
				{
					lines.push_back(line);
				}
			}
			return lines;
		}
	}

	TEST_F(EngineFixture, EveryListedProgramCompilesAndEveryDrawnPairLinks)
	{
		startEngine();
		// Kept by name, since several pairs share a shader: "ScreenQuad" is compiled once and
		// linked with five pixel shaders.
		std::map<std::string, std::shared_ptr<gpu::VertexShader>> vs;
		std::map<std::string, std::shared_ptr<gpu::PixelShader>> ps;
		for (const std::string& name : Lines(shaderText("VS.ORVEX")))
		{
			SCOPED_TRACE(name + ".vs");
			vs[name] = vertexShader(shaderText(name + ".vs"));
		}
		for (const std::string& name : Lines(shaderText("PS.ORVEX")))
		{
			SCOPED_TRACE(name + ".ps");
			ps[name] = pixelShader(shaderText(name + ".ps"));
			// The variant an anisotropic sampler asks for on the software rasterizer.
			GLuint probed = 0;
			std::string log;
			// The variant is compiled straight through GL and no object owns the result, so it is
			// deleted right after. GL ignores a delete of 0.
			EXPECT_TRUE(gpu::CompileStage(GL_FRAGMENT_SHADER, gpu::WithSampling(shaderText(name + ".ps"), 4), probed, log)) << log;
			glDeleteShader(probed);
		}
		for (const auto& [v, p] : Pairs)
		{
			SCOPED_TRACE(std::string(v) + " + " + p);
			// Looking up a name that was not listed adds an empty pointer to the map, so both are
			// checked before they are dereferenced for the link.
			ASSERT_TRUE(vs[v]) << "vertex shader not listed";
			ASSERT_TRUE(ps[p]) << "pixel shader not listed";
			const gpu::LinkResult result = device.link(*vs[v], *ps[p]);
			EXPECT_TRUE(result.linked) << result.log;
		}
	}

	TEST_F(EngineFixture, ComponentStartsInLazyAndPreloadModes)
	{
		// The last entry sets nothing, so the component also has to start with the default
		// settings.
		for (const char* config : { "[D3D11]\nbPreloadShader = false\n", "[D3D11]\nbPreloadShader = true\n", "" })
		{
			SCOPED_TRACE(config);
			startEngine(config);
			CShaderD3D11 shaders;
			EXPECT_TRUE(shaders.init(&device, context.get()));
			// The bytecode has to be there in lazy mode too, where a shader is created only when
			// it is first needed. Names that are no vertex shader give an empty result and not a
			// failure.
			EXPECT_FALSE(shaders.getVSBytecode(u"Sprite").empty());
			EXPECT_TRUE(shaders.getVSBytecode(u"Font").empty()) << "Font is a pixel shader only";
			EXPECT_TRUE(shaders.getVSBytecode(u"Nothing").empty());
			// The next round starts the engine again with another configuration, so this one is
			// ended first.
			engine.reset();
		}
	}

	TEST_F(EngineFixture, ABrokenBlobStopsOnlyAPreloadingStartUp)
	{
		// The file exists and is not empty but does not compile, so it can only fail once the
		// shader is really created.
		writeShader("Shape.ps", "#version 330 core\nvoid main() { broken }\n");
		startEngine("[D3D11]\nbPreloadShader = true\n");
		{
			CShaderD3D11 shaders;
			EXPECT_FALSE(shaders.init(&device, context.get()));
		}
		engine.reset();
		startEngine("[D3D11]\nbPreloadShader = false\n");
		CShaderD3D11 shaders;
		// Without preloading nothing is compiled yet, so the same broken file does not stop the
		// start.
		EXPECT_TRUE(shaders.init(&device, context.get()));
		// Binding it leaves the stage without a shader, and drawing goes on.
		shaders.setPS(u"Shape");
		auto target = makeTarget(2, 2);
		context->OMSetRenderTargets(1, &target, nullptr);
		viewport(2, 2);
		// The vertex shader of that name is intact, so the pixel stage alone is missing when the
		// draw comes.
		shaders.setVS(u"Shape");
		context->Draw(3, 0);
		// The draw is dropped and not counted. Nothing was drawn earlier in this test, so the
		// count must still be 0.
		EXPECT_EQ(context->drawCalls(), 0u);
	}

	TEST_F(EngineFixture, MissingFilesStopStartUp)
	{
		struct Case { const char* name; const char* remove; };
		const Case cases[] = { { "vertex blob", "Sprite.vs" }, { "pixel list", "PS.ORVEX" } };
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const std::string path = dir.dir().nativeChild(std::string("engine/shaders/d3d11/") + c.remove);
			// The text is read before the file is removed and written back at the end of the
			// round, so each case lacks its own file and no other.
			const std::string saved = shaderText(c.remove);
			std::filesystem::remove(path);
			startEngine();
			CShaderD3D11 shaders;
			EXPECT_FALSE(shaders.init(&device, context.get()));
			engine.reset();
			writeShader(c.remove, saved);
		}
		// Both removed files are back by now, so the empty file is the one thing that can make
		// this start fail.
		writeShader("Shape.vs", "");
		startEngine();
		CShaderD3D11 shaders;
		EXPECT_FALSE(shaders.init(&device, context.get())) << "an empty blob";
	}

	TEST_F(EngineFixture, ListsSkipEmptyLinesAndRepeats)
	{
		// The list opens and ends with blank lines and names Sprite twice; with preloading on,
		// each name that is kept is created during init, so a blank name or a repeat taken as an
		// error would stop it.
		writeShader("VS.ORVEX", "\nSprite\n\nSprite\nShape\nMeshForward\nScreenQuad\n\n");
		writeShader("PS.ORVEX", "Sprite\n\n\nShape\n");
		startEngine("[D3D11]\nbPreloadShader = true\n");
		CShaderD3D11 shaders;
		ASSERT_TRUE(shaders.init(&device, context.get()));
		EXPECT_FALSE(shaders.getVSBytecode(u"Shape").empty());
		// A blank line must not have become an entry with an empty name. MeshDeferred in the next
		// check has a file in the folder, but a shader is known by being listed.
		EXPECT_TRUE(shaders.getVSBytecode(u"").empty());
		EXPECT_TRUE(shaders.getVSBytecode(u"MeshDeferred").empty()) << "not listed";
	}
}

#include "engine/platform/debug/DebugOutput.hpp"

namespace orx::test
{
	namespace
	{
		// The recorder lambda captures nothing, so the lines live in this function's static, where
		// Count and RecordLog reach the same vector.
		std::vector<std::u16string>& Lines16()
		{
			static std::vector<std::u16string> lines;
			return lines;
		}

		size_t Count(const std::u16string& text)
		{
			size_t n = 0;
			for (const std::u16string& line : Lines16())
			{
				// Adds 1 for each line that contains the text, even if it occurs there twice.
				n += line.find(text) != std::u16string::npos;
			}
			return n;
		}

		// Records debug output for as long as it lives. The engine must be started before it is
		// made, since the constructor opens the engine's logger; lines left from an earlier test
		// are dropped first.
		struct RecordLog
		{
			RecordLog()
			{
				Lines16().clear();
				OrvexEngine::GetLogger()->open();
				platform::debug::SetDebugOutputRecorder([](const std::u16string& text) { Lines16().push_back(text); });
			}
			~RecordLog() { platform::debug::SetDebugOutputRecorder(nullptr); }
		};
	}

	TEST_F(EngineFixture, EachKindReportsOnlyItsFirstFailedCreation)
	{
		writeShader("Shape.vs", "#version 330 core\nvoid main() { broken }\n");
		writeShader("ShapeStencil.vs", "#version 330 core\nvoid main() { broken }\n");
		writeShader("Shape.ps", "#version 330 core\nvoid main() { broken }\n");
		startEngine();
		const RecordLog record;
		CShaderD3D11 shaders;
		ASSERT_TRUE(shaders.init(&device, context.get()));
		// The order matters: Shape fails first and uses up the one report of the vertex kind, so
		// ShapeStencil fails silently.
		shaders.setVS(u"Shape");
		shaders.setVS(u"ShapeStencil");
		shaders.setPS(u"Shape");
		EXPECT_EQ(Count(u"頂点シェーダ: Shape の作成に失敗しました。"), 1u);
		// The text stops after the name, so any message about this shader would be counted. The
		// check before it goes on past the name, so it cannot match ShapeStencil.
		EXPECT_EQ(Count(u"頂点シェーダ: ShapeStencil"), 0u) << "the vertex kind reports once";
		EXPECT_EQ(Count(u"ピクセルシェーダ: Shape の作成に失敗しました。"), 1u) << "the pixel kind has its own";
	}

	TEST_F(EngineFixture, MissingAndEmptyBlobsAreNamedByPath)
	{
		std::filesystem::remove(dir.dir().nativeChild("engine/shaders/d3d11/Sprite.vs"));
		startEngine();
		const RecordLog record;
		{
			CShaderD3D11 shaders;
			EXPECT_FALSE(shaders.init(&device, context.get()));
		}
		EXPECT_EQ(Count(u"頂点シェーダファイル: engine/shaders/d3d11/Sprite.vs がありません。"), 1u);
		engine.reset();
		writeShader("Sprite.vs", "");
		startEngine();
		// The engine is new, so its logger has to be opened again. The recorder is still in place
		// and its lines are kept, but the two messages differ, so the counts of the first and
		// second start do not mix.
		OrvexEngine::GetLogger()->open();
		CShaderD3D11 shaders;
		EXPECT_FALSE(shaders.init(&device, context.get()));
		EXPECT_EQ(Count(u"頂点シェーダファイル: engine/shaders/d3d11/Sprite.vs はサイズが 0 です。"), 1u);
	}
}
