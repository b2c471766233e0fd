// Helpers of the image tests: byte fixtures, pixel patterns and comparisons.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "base/TempDir.hpp"
#include "core/WorkingDir.hpp"
#include "engine/api/Image.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::test
{
	// Distinct values in every channel, alpha included.
	inline Image Pattern(const uint32 w, const uint32 h, const bool opaque = false)
	{
		Image image(w, h);
		for (uint32 y = 0; y < h; ++y)
		{
			for (uint32 x = 0; x < w; ++x)
			{
				image.data()[y * w + x] = Color(static_cast<uint8>(x * 37 + y * 3), static_cast<uint8>(y * 53 + x),
					static_cast<uint8>((x * y * 7) ^ 0x5A), opaque ? 255 : static_cast<uint8>(255 - x * 11 - y));
			}
		}
		return image;
	}

	// size x size pixels of squares cell pixels wide, a at the top left and b beside it.
	inline Image Checker(const uint32 size, const uint32 cell, const Color a, const Color b)
	{
		Image image(size, size);
		for (uint32 y = 0; y < size; ++y)
		{
			for (uint32 x = 0; x < size; ++x)
			{
				image.data()[y * size + x] = ((x / cell + y / cell) % 2) ? b : a;
			}
		}
		return image;
	}

	inline Image Opaque(Image image)
	{
		for (uint32 i = 0; i < image.width() * image.height(); ++i)
		{
			image.data()[i].a = 255;
		}
		return image;
	}

	// The first differing pixel, or -1 when both have the same size and pixels.
	inline long FirstDifference(const Image& a, const Image& b)
	{
		if (a.width() != b.width() || a.height() != b.height())
		{
			return -2;
		}
		for (size_t i = 0; i < static_cast<size_t>(a.width()) * a.height(); ++i)
		{
			if (a.data()[i] != b.data()[i])
			{
				return static_cast<long>(i);
			}
		}
		return -1;
	}

	inline void Put16(std::string& s, const size_t at, const uint32 v)
	{
		s[at] = static_cast<char>(v);
		s[at + 1] = static_cast<char>(v >> 8);
	}

	inline void Put32(std::string& s, const size_t at, const uint32 v)
	{
		Put16(s, at, v);
		Put16(s, at + 2, v >> 16);
	}

	inline std::string Bytes(std::initializer_list<int> values)
	{
		std::string s;
		for (const int v : values)
		{
			s.push_back(static_cast<char>(v));
		}
		return s;
	}

	// A running registry whose log lines are collected (in UTF-8) instead of echoed; the log file goes
	// into a directory of its own.
	class LogCapture
	{
	public:
		LogCapture()
		{
			Lines().clear();
			platform::debug::SetDebugOutputRecorder(&Record);
			m_engine = std::make_unique<OrvexEngine>();
			if (IOrvexLogger* logger = OrvexEngine::GetLogger())
			{
				logger->open();
			}
		}

		~LogCapture()
		{
			m_engine.reset();
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		LogCapture(const LogCapture&) = delete;
		LogCapture& operator=(const LogCapture&) = delete;

		// Every line so far, joined.
		std::string text() const
		{
			std::string all;
			for (const std::string& line : Lines())
			{
				all += line;
			}
			return all;
		}

		bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }

		size_t count() const { return Lines().size(); }

		// The lines from index first on.
		std::vector<std::string> since(const size_t first) const
		{
			return first < Lines().size() ? std::vector<std::string>(Lines().begin() + static_cast<std::ptrdiff_t>(first), Lines().end())
				: std::vector<std::string>();
		}

		// The latest line, empty when there is none.
		std::string last() const { return Lines().empty() ? std::string() : Lines().back(); }

	private:
		static std::vector<std::string>& Lines()
		{
			static std::vector<std::string> lines;
			return lines;
		}

		static void Record(const std::u16string& line) { Lines().push_back(platform::text::ToUTF8(line)); }

		WorkingDir m_workingDir;

		std::unique_ptr<OrvexEngine> m_engine;
	};

	// ImageMagick's convert, the program itself rather than any wrapper in front of it.
	inline std::string Convert()
	{
		return std::system("test -x /usr/bin/convert") == 0 ? "/usr/bin/convert" : "convert";
	}

	inline int RunCommand(const std::string& command)
	{
		return std::system((command + " 2>&1").c_str());
	}
}
