// CInternet: one HTTP or HTTPS GET at a time, downloaded on the calling thread or on a thread of
// its own into a temporary file beside the target that replaces the target only when complete;
// and the rate-limited browser launch.
#pragma once
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include "engine/base/Optional.hpp"
#include "engine/core/interfaces/IOrvexInternet.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/net/Http.hpp"

namespace orx
{
	class CInternet final : public IOrvexInternet
	{
	public:
		CInternet();

		~CInternet() override;

		void update() override;

		bool isConnected() override;

		bool open(const String& url, int64& contentLength) override;

		bool downloadToFile(const FilePath& path) override;

		bool downloadToFileAsync(const FilePath& path) override;

		int32 downloadProgress() override;

		void cancelDownload() override;

		bool launchBrowser(const String& url) override;

		bool allowLaunch() override;

	private:
		// No download running, a connection and an open answer; each missing one is logged.
		bool readyToDownload();

		// The temporary file of a download beside path, open for writing; false when it cannot be made.
		bool createTemporaryFile(const FilePath& path);

		// Reads the open answer into the temporary file until its end; false on a failed read or
		// write, a cancel, or a body shorter or longer than its length.
		bool receive();

		// Moves a complete temporary file onto the target, or removes it; the result of the download.
		bool finish(bool received, const std::string& target);

		void closeRequest();

		void removeTemporaryFile();

		std::unique_ptr<platform::net::HttpRequest> m_request;
		std::thread m_downloadThread;
		Optional<int64> m_contentLength;
		String m_host;
		std::string m_targetPath;
		std::array<int32, 60> m_launchHistory{};

		platform::file::File m_temporaryFile;
		std::string m_temporaryPath;
		// The last download's outcome, reported by downloadProgress once no thread runs.
		bool m_lastFailed = false;

		// Shared with the download thread.
		std::atomic<int64> m_received{ 0 };
		std::atomic<int32> m_cancel{ 0 };
		std::atomic<bool> m_threadEnded{ false };
		std::atomic<bool> m_threadSucceeded{ false };
	};
}
