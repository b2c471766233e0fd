// Test set-up for fonts and text: a registry whose font component has started in a working
// directory that sees the staged runtime folder, with the log echo recorded.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/core/interfaces/IOrvexLogger.hpp"
#include "engine/graphics/Font.hpp"
#include "engine/graphics/Sprite.hpp"
#include "engine/platform/debug/DebugOutput.hpp"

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
		// withFonts false: the working directory has no engine folder at all.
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
			ASSERT_TRUE(sprite->init(nullptr, nullptr));
			ASSERT_TRUE(fonts->init());
		}

		void SetUp() override { start(); }

		void TearDown() override
		{
			m_engine.reset();
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		CFont* fonts = nullptr;
		CD3D11Sprite* sprite = nullptr;

	private:
		WorkingDir m_dir;
		std::unique_ptr<OrvexEngine> m_engine;
	};
}
