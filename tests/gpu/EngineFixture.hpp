// A GPU fixture inside a fresh working directory holding a copy of the engine's shaders and a
// configuration of the test's choice, with the registry up and the configuration loaded.
#pragma once
#include <filesystem>
#include <memory>
#include "GpuFixture.hpp"
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::test
{
	class EngineFixture : public GpuFixture
	{
	protected:
		void SetUp() override
		{
			GpuFixture::SetUp();
			ASSERT_TRUE(dir.entered());
			std::filesystem::create_directories(dir.dir().nativeChild("engine/shaders"));
			std::filesystem::copy(std::string(ORVEX_SOURCE_DIR) + "/resources/engine/shaders",
				dir.dir().nativeChild("engine/shaders"), std::filesystem::copy_options::recursive);
		}

		void TearDown() override
		{
			engine.reset();
			GpuFixture::TearDown();
		}

		// Writes the configuration and brings up the registry with it.
		void startEngine(const std::string& config = "[D3D11]\nbPreloadShader = false\n")
		{
			dir.dir().writeBytes("engine/config.ini", config);
			engine = std::make_unique<OrvexEngine>();
			ASSERT_TRUE(OrvexEngine::GetConfig()->load());
		}

		void writeShader(const std::string& name, const std::string& text)
		{
			dir.dir().writeBytes("engine/shaders/d3d11/" + name, text);
		}

		std::string shaderText(const std::string& name)
		{
			return dir.dir().readBytes("engine/shaders/d3d11/" + name);
		}

		WorkingDir dir;
		std::unique_ptr<OrvexEngine> engine;
	};
}
