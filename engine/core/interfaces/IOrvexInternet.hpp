// IOrvexInternet: the component interface for HTTP download and browser launch.
#pragma once
#include "engine/base/String.hpp"
#include "engine/base/Types.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class IOrvexInternet
	{
	public:
		virtual ~IOrvexInternet() = default;

		// Per frame: moves the browser-launch history on by one frame.
		virtual void update() = 0;

		virtual bool isConnected() = 0;

		// Sends a GET for url (http or https) and keeps the answer open for a download; false
		// unless the status is 200. contentLength is -1 when the server sent none.
		virtual bool open(const String& url, int64& contentLength) = 0;

		// Downloads the open answer into path on the calling thread. path is replaced only by a
		// complete download; on any failure it stays as it was.
		virtual bool downloadToFile(const FilePath& path) = 0;

		// The same on a thread of its own; follow it with downloadProgress.
		virtual bool downloadToFileAsync(const FilePath& path) = 0;

		// 0..99 while the download runs (50 without a length), 100 once it has completed and
		// replaced its target, -1 when it failed or was cancelled.
		virtual int32 downloadProgress() = 0;

		// Stops a running download and waits for its thread; the target is left as it was.
		virtual void cancelDownload() = 0;

		// Opens an http or https address in the desktop's browser.
		virtual bool launchBrowser(const String& url) = 0;

		// The rate limit of browser launches: at most 4 in a frame, and in at most 4 of any 60 frames.
		virtual bool allowLaunch() = 0;
	};

	template <>
	IOrvexInternet* createComponent<IOrvexInternet>();
}
