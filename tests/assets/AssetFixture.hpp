// The graphics and the sound component (mixed by hand) started in a temporary working directory,
// with the log lines collected, for the named-asset tests; files are written by the test and their
// write times moved by it.
#pragma once
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "gpu/GraphicsFixture.hpp"
#include "engine/api/Image.hpp"
#include "engine/audio/Wave.hpp"
#include "engine/graphics/Texture.hpp"
#include "engine/platform/audio/Mixer.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/services/Asset.hpp"

namespace orx::test
{
	class AssetFixture : public GraphicsFixture
	{
	protected:
		void SetUp() override
		{
			Lines().clear();
			platform::debug::SetDebugOutputRecorder(&Record);
			platform::audio::Mixer::SetManualMode(true, 44100);
			GraphicsFixture::SetUp();
			OrvexEngine::GetLogger()->open();
			ASSERT_TRUE(OrvexEngine::GetSound()->init());
			mixer = platform::audio::Mixer::Active();
			ASSERT_NE(mixer, nullptr);
		}

		void TearDown() override
		{
			GraphicsFixture::TearDown();
			platform::audio::Mixer::SetManualMode(false);
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		static IOrvexAsset& assets() { return *OrvexEngine::GetAsset(); }

		// Log lines (UTF-8) that hold part.
		static size_t logged(const std::string& part)
		{
			size_t count = 0;
			for (const std::string& line : Lines())
			{
				count += line.find(part) != std::string::npos ? 1 : 0;
			}
			return count;
		}

		// Writes the file and gives it a write time of `seconds` past a fixed point, so every
		// rewrite the test wants seen is seen, however fast the machine.
		static void writeFile(const std::string& name, const std::string& bytes, const int seconds)
		{
			std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
			setWriteTime(name, seconds);
		}

		static void setWriteTime(const std::string& name, const int seconds)
		{
			const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
			std::filesystem::last_write_time(name, base + std::chrono::seconds(seconds));
		}

		// A WAV file whose frame i holds (first + i, -(first + i)).
		static void writeRamp(const std::string& name, const uint32 frames, const int16 first, const int seconds)
		{
			Wave wave(frames, 44100);
			for (uint32 i = 0; i < frames; ++i)
			{
				const int16 v = static_cast<int16>(first + static_cast<int32>(i));
				wave[i] = WaveSample{ v, static_cast<int16>(-v) };
			}
			ASSERT_TRUE(wave.save(FromNative(name)));
			setWriteTime(name, seconds);
		}

		static void writePicture(const std::string& name, const uint32 w, const uint32 h, const Color& color, const int seconds)
		{
			ASSERT_TRUE(Image(w, h, color).save(FromNative(name)));
			setWriteTime(name, seconds);
		}

		static String FromNative(const std::string& name) { return platform::text::FromUTF8(name); }

		Color texturePixel(const uint32 id)
		{
			const auto texture = static_cast<CD3D11Texture*>(OrvexEngine::GetTexture())->gpuTexture(id);
			EXPECT_TRUE(texture);
			if (!texture)
			{
				return Color(0, 0, 0, 0);
			}
			const std::vector<uint8_t> bytes = ReadTexture(*graphics->device(), *graphics->getContext(), texture);
			return Color(bytes[0], bytes[1], bytes[2], bytes[3]);
		}

		platform::audio::Mixer* mixer = nullptr;

	private:
		static std::vector<std::string>& Lines()
		{
			static std::vector<std::string> lines;
			return lines;
		}

		static void Record(const std::u16string& line) { Lines().push_back(platform::text::ToUTF8(line)); }
	};
}
