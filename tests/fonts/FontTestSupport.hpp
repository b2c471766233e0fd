// Test set-up for fonts and text: a registry whose font component has started in a working
// directory that sees the staged runtime folder, with the log echo recorded. With the engine
// folder the graphics component runs on a hidden window, so glyph atlases are real textures.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <SDL.h>
#include <gtest/gtest.h>
#include "core/WorkingDir.hpp"
#include "gpu/ReadTexture.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexLogger.hpp"
#include "engine/graphics/Font.hpp"
#include "engine/graphics/Graphics.hpp"
#include "engine/graphics/Sprite.hpp"
#include "engine/graphics/Texture.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx::test
{
	inline std::vector<std::u16string>& Echoes()
	{
		static std::vector<std::u16string> echoes;
		return echoes;
	}

	inline void RecordEcho(const std::u16string& text)
	{
		Echoes().push_back(text);
	}

	// True when a recorded log line holds text.
	inline bool Logged(const std::u16string& text)
	{
		for (const auto& line : Echoes())
		{
			if (line.find(text) != std::u16string::npos)
			{
				return true;
			}
		}
		return false;
	}

	class FontTest : public ::testing::Test
	{
	protected:
		// withFonts false: the working directory has no engine folder at all (and no graphics).
		void start(const bool withFonts = true)
		{
			ASSERT_TRUE(m_dir.entered());
			if (withFonts)
			{
				std::filesystem::create_directory_symlink(std::string(ORVEX_RUN_DIR) + "/engine",
					m_dir.dir().nativeChild("engine"));
			}
			Echoes().clear();
			platform::debug::SetDebugOutputRecorder(&RecordEcho);
			m_engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetLogger()->open();
			fonts = dynamic_cast<CFont*>(OrvexEngine::GetFont());
			sprite = dynamic_cast<CD3D11Sprite*>(OrvexEngine::GetSprite());
			ASSERT_NE(fonts, nullptr);
			ASSERT_NE(sprite, nullptr);
			if (withFonts)
			{
				platform::window::SetMessageBoxRecorder([](const std::u16string&, const std::u16string&) {});
				ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
				m_sdl = true;
				platform::gpu::SetContextAttributes();
				m_window = SDL_CreateWindow("fonts", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
				ASSERT_NE(m_window, nullptr);
				ASSERT_TRUE(OrvexEngine::GetGraphics()->init(m_window, { 320, 240 }, true));
				Echoes().clear();
			}
			else
			{
				ASSERT_TRUE(sprite->init(nullptr, nullptr));
			}
			ASSERT_TRUE(fonts->init());
		}

		void SetUp() override { start(); }

		void TearDown() override
		{
			m_engine.reset();
			if (m_window)
			{
				SDL_DestroyWindow(m_window);
				m_window = nullptr;
			}
			if (m_sdl)
			{
				SDL_Quit();
				m_sdl = false;
			}
			platform::window::SetMessageBoxRecorder(nullptr);
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		// The bytes of a texture of the texture component, row 0 first (width × bytes a pixel each).
		std::vector<uint8> readTexture(const uint32 id)
		{
			auto* textures = dynamic_cast<CD3D11Texture*>(OrvexEngine::GetTexture());
			auto* graphics = dynamic_cast<CD3D11Graphics*>(OrvexEngine::GetGraphics());
			const auto texture = textures ? textures->gpuTexture(id) : nullptr;
			if (!texture || !graphics || !graphics->device() || !graphics->getContext())
			{
				ADD_FAILURE() << "no texture " << id;
				return {};
			}
			return ReadTexture(*graphics->device(), *graphics->getContext(), texture);
		}

		CFont* fonts = nullptr;
		CD3D11Sprite* sprite = nullptr;

	private:
		WorkingDir m_dir;
		std::unique_ptr<OrvexEngine> m_engine;
		SDL_Window* m_window = nullptr;
		bool m_sdl = false;
	};
}
