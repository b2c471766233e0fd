// CInternet: HTTP download over the net layer and the browser launch over the desktop layer.
#include "engine/services/Internet.hpp"
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/api/Log.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/desktop/UriLauncher.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	template <>
	IOrvexInternet* createComponent<IOrvexInternet>()
	{
		return new CInternet();
	}

	namespace
	{
		constexpr size_t BlockSize = 4096;
		constexpr size_t WriteSize = 256 * 1024;
		// A download is written as "_download_file.<unique>.orvex" in its target's folder.
		constexpr char TemporaryPrefix[] = "_download_file.";
		constexpr char TemporarySuffix[] = ".orvex";

		bool IsWebAddress(const String& url)
		{
			return url.starts_with(u"http://") || url.starts_with(u"https://");
		}

		// "a.bin" gives ".", "/a.bin" gives "/" and "/tmp/a.bin" gives "/tmp", so the temporary
		// file shares the target's folder in each case.
		std::string FolderOf(const std::string& path)
		{
			const size_t slash = path.find_last_of('/');
			return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
		}
	}

	CInternet::CInternet() = default;

	CInternet::~CInternet()
	{
		// The thread must be joined first: it uses this object's request and file, and destroying
		// a joinable std::thread ends the process.
		cancelDownload();
		closeRequest();
		removeTemporaryFile();
	}

	void CInternet::update()
	{
		// The oldest slot moves to the back and is cleared, which makes it the slot allowLaunch
		// counts in until the next update.
		std::rotate(m_launchHistory.begin(), m_launchHistory.begin() + 1, m_launchHistory.end());
		m_launchHistory.back() = 0;
	}

	bool CInternet::isConnected()
	{
		return platform::net::IsConnected();
	}

	// Once past the running-download check, any earlier answer is dropped, so a failure leaves
	// nothing to download. contentLength is written only on success, as -1 when the server gives
	// no length.
	bool CInternet::open(const String& url, int64& contentLength)
	{
		// The thread reads the open request until it has been reaped.
		if (m_downloadThread.joinable())
		{
			Log(1, u"別のファイルをダウンロード中です。");
			return false;
		}
		closeRequest();
		m_host.clear();
		m_lastFailed = false;

		if (url.empty())
		{
			Log(1, u"URL が空です。");
			return false;
		}
		if (!isConnected())
		{
			Log(1, u"インターネットに接続されていません。");
			return false;
		}
		platform::net::UrlParts parts;
		if (!platform::net::ParseUrl(platform::text::ToUTF8(url), parts))
		{
			Log(1, u"URL の解析に失敗しました。");
			return false;
		}
		if (parts.scheme != "http" && parts.scheme != "https")
		{
			Log(1, u"HTTP か HTTPS 以外の URL では接続できません。");
			return false;
		}
		if (parts.host.empty())
		{
			Log(1, u"サーバーとの接続に失敗しました。");
			return false;
		}
		m_host = platform::text::FromUTF8(parts.host);

		auto request = std::make_unique<platform::net::HttpRequest>();
		if (!request->send(platform::text::ToUTF8(url)))
		{
			Log(1, u"作成した HTTP 要求の発行に失敗しました。");
			Log(6, platform::text::FromUTF8(request->error()));
			return false;
		}
		if (request->status() != 200)
		{
			Log(1, u"ステータスコード: " + platform::text::FromUTF8(std::to_string(request->status())));
			return false;
		}
		if (request->contentLength() >= 0)
		{
			contentLength = request->contentLength();
			m_contentLength = contentLength;
		}
		else
		{
			// m_contentLength stays empty after closeRequest, so receive skips its length check
			// and downloadProgress reports a fixed 50.
			contentLength = -1;
			Log(1, u"no HTTP_QUERY_CONTENT_LENGTH");
		}
		// Stored only after every check, so a set m_request means an answer with status 200 whose
		// body can be read.
		m_request = std::move(request);
		return true;
	}

	bool CInternet::readyToDownload()
	{
		if (m_downloadThread.joinable())
		{
			Log(1, u"別のファイルをダウンロード中です。");
			return false;
		}
		if (!isConnected())
		{
			Log(1, u"インターネットに接続されていません。");
			return false;
		}
		if (!m_request)
		{
			Log(1, u"URL が指定されていません。");
			return false;
		}
		return true;
	}

	// Blocks until the body has been read. The answer is used up whether or not that succeeds, so
	// another download needs a new open; a failed temporary file, by contrast, leaves the answer
	// open for another path.
	bool CInternet::downloadToFile(const FilePath& path)
	{
		if (!readyToDownload())
		{
			return false;
		}
		if (!createTemporaryFile(path))
		{
			Log(1, u"ダウンロード保存ファイルの作成に失敗");
			return false;
		}
		m_received.store(0);
		const bool received = receive();
		closeRequest();
		return finish(received, platform::text::ToNativePath(path));
	}

	bool CInternet::downloadToFileAsync(const FilePath& path)
	{
		if (!readyToDownload())
		{
			return false;
		}
		// Making the temporary file beside the target proves the path usable without touching it.
		if (!createTemporaryFile(path))
		{
			Log(1, u"ファイルパスが無効です。");
			return false;
		}
		m_targetPath = platform::text::ToNativePath(path);
		m_received.store(0);
		m_cancel.store(0);
		// The flags are reset before the thread starts, or downloadProgress could take the
		// previous download's end for this one's.
		m_threadEnded.store(false);
		m_threadSucceeded.store(false);
		m_lastFailed = false;
		m_downloadThread = std::thread([this] {
			m_threadSucceeded.store(receive());
			// Set last, so that whoever sees the end also sees the result stored before it.
			m_threadEnded.store(true);
		});
		return true;
	}

	// This call also completes an asynchronous download: the target is replaced only when a poll
	// finds the thread ended. Without that poll, cancelDownload or the destructor discards even a
	// fully received file. Before any download it returns 100.
	int32 CInternet::downloadProgress()
	{
		if (!m_downloadThread.joinable())
		{
			return m_lastFailed ? -1 : 100;
		}
		if (!m_threadEnded.load())
		{
			if (!m_contentLength || *m_contentLength == 0)
			{
				return 50;
			}
			// 100 is kept for a download that has completed and replaced its target.
			const double percent = std::trunc(static_cast<double>(m_received.load()) * 100.0 / static_cast<double>(*m_contentLength));
			// 1500 of 4000 bytes is 37.5 and reports 37; all 4000 received with the thread still
			// finishing reports 99.
			return static_cast<int32>(std::clamp(percent, 0.0, 99.0));
		}
		m_downloadThread.join();
		closeRequest();
		const bool succeeded = finish(m_threadSucceeded.load(), m_targetPath);
		m_targetPath.clear();
		return succeeded ? 100 : -1;
	}

	void CInternet::cancelDownload()
	{
		if (!m_downloadThread.joinable())
		{
			return;
		}
		m_cancel.store(1);
		// The request and the file belong to the thread until it is joined, so neither is closed
		// before this.
		m_downloadThread.join();
		closeRequest();
		m_temporaryFile.close();
		removeTemporaryFile();
		m_targetPath.clear();
		// downloadToFile does not reset the flag itself, so leaving it set would stop the next
		// blocking download at once.
		m_cancel.store(0);
		m_lastFailed = true;
	}

	bool CInternet::launchBrowser(const String& url)
	{
		if (!IsWebAddress(url))
		{
			return false;
		}
		return platform::desktop::LaunchDefaultForUri(platform::text::ToUTF8(url));
	}

	// Counts the attempt before judging it, so refused attempts use up the allowance too. At most
	// four pass between two updates, and a launch is refused once five of the 60 slots hold
	// attempts, the current one included. launchBrowser does not consult this.
	bool CInternet::allowLaunch()
	{
		int32& current = m_launchHistory.back();
		++current;
		const auto framesWithLaunches = std::count_if(m_launchHistory.begin(), m_launchHistory.end(),
			[](const int32 launches) { return launches > 0; });
		return current < 5 && framesWithLaunches < 5;
	}

	bool CInternet::createTemporaryFile(const FilePath& path)
	{
		removeTemporaryFile();
		const std::string target = platform::text::ToNativePath(path);
		if (target.empty() || target.back() == '/' || platform::file::GetStatus(target).isDirectory)
		{
			return false;
		}
		// A missing folder is made, as the file writers do.
		FileSystem::CreateParentDirectories(FileSystem::FullPath(path));
		return m_temporaryFile.createUnique(FolderOf(target), TemporaryPrefix, TemporarySuffix, target, m_temporaryPath);
	}

	// Runs on the caller's thread or the download thread without a lock; this holds because open
	// and both download methods refuse to start while a thread is joinable.
	bool CInternet::receive()
	{
		// Blocks are gathered before they are written: one write per block costs a system call each.
		std::vector<uint8> pending;
		pending.reserve(WriteSize);
		const auto flush = [&] {
			const bool written = m_temporaryFile.write(pending.data(), static_cast<int64>(pending.size())) == static_cast<int64>(pending.size());
			pending.clear();
			return written;
		};
		uint8 block[BlockSize];
		for (;;)
		{
			if (m_cancel.load() != 0)
			{
				return false;
			}
			const int64 count = m_request->read(block, sizeof(block), &m_cancel);
			if (count < 0)
			{
				return false;
			}
			if (count == 0)
			{
				// The remainder is written even when it is short, and a known length must match
				// exactly: 990 bytes of an announced 1000 fail.
				return flush() && (!m_contentLength || m_received.load() == *m_contentLength);
			}
			pending.insert(pending.end(), block, block + count);
			// Flushes when another full block might not fit, after 64 full blocks for instance, so
			// pending never outgrows its reserved size.
			if (pending.size() + BlockSize > WriteSize && !flush())
			{
				return false;
			}
			m_received.fetch_add(count);
		}
	}

	bool CInternet::finish(const bool received, const std::string& target)
	{
		m_temporaryFile.close();
		const bool moved = received && platform::file::Move(m_temporaryPath, target, true);
		if (moved)
		{
			// Forgetting the path keeps later clean-up from deleting anything under a name that
			// has been moved away.
			m_temporaryPath.clear();
		}
		else
		{
			Log(1, u"ファイルダウンロードに失敗");
			removeTemporaryFile();
		}
		m_lastFailed = !moved;
		return moved;
	}

	// Both go together, so a length never outlives the answer it describes.
	void CInternet::closeRequest()
	{
		m_request.reset();
		m_contentLength.reset();
	}

	// May be called repeatedly: an empty path means there is nothing to delete.
	void CInternet::removeTemporaryFile()
	{
		m_temporaryFile.close();
		if (!m_temporaryPath.empty())
		{
			platform::file::RemoveFile(m_temporaryPath);
			m_temporaryPath.clear();
		}
	}
}
