// Shared by the capture tests: a log capture that worker threads may write to, waits with
// generous deadlines, and pictures written as files for the file-backed camera.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include "base/WaitFor.hpp"
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/opencv/VideoCapture.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::test
{
	// The registry up in a fresh working directory, its log lines kept under a lock.
	class CaptureLog
	{
	public:
		CaptureLog()
		{
			{
				std::lock_guard<std::mutex> lock(Lock());
				Lines().clear();
			}
			platform::debug::SetDebugOutputRecorder(&Record);
			engine = std::make_unique<OrvexEngine>();
			OrvexEngine::GetLogger()->open();
		}

		~CaptureLog()
		{
			engine.reset();
			platform::debug::SetDebugOutputRecorder(nullptr);
			platform::opencv::SetCameraFiles(std::nullopt);
		}

		CaptureLog(const CaptureLog&) = delete;
		CaptureLog& operator=(const CaptureLog&) = delete;

		// Lines containing part.
		size_t count(const std::string& part) const
		{
			std::lock_guard<std::mutex> lock(Lock());
			size_t n = 0;
			for (const std::string& line : Lines())
			{
				n += line.find(part) != std::string::npos;
			}
			return n;
		}

		bool contains(const std::string& part) const { return count(part) != 0; }

		WorkingDir dir;
		std::unique_ptr<OrvexEngine> engine;

	private:
		static std::mutex& Lock()
		{
			static std::mutex lock;
			return lock;
		}

		static std::vector<std::string>& Lines()
		{
			static std::vector<std::string> lines;
			return lines;
		}

		static void Record(const std::u16string& line)
		{
			std::lock_guard<std::mutex> lock(Lock());
			Lines().push_back(platform::text::ToUTF8(line));
		}
	};

	// Writes the pictures as numbered PNG files in the working directory; their paths in order.
	inline std::vector<std::string> WriteFrames(const std::string& prefix, const std::vector<cv::Mat>& frames)
	{
		std::vector<std::string> paths;
		for (size_t i = 0; i < frames.size(); ++i)
		{
			paths.push_back(prefix + std::to_string(i) + ".png");
			cv::imwrite(paths.back(), frames[i]);
		}
		return paths;
	}
}
