// HTTP and HTTPS GET over libcurl's multi interface, so that the response head can be waited for
// on its own and the body pulled block by block afterwards, with a cancel checked while waiting.
#include "engine/platform/net/Http.hpp"
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace orx::platform::net
{
	namespace
	{
		// Waits in the pull loops are this long at most, so a cancel is seen quickly.
		constexpr int PollMilliseconds = 50;

		// Process-wide values, reached under the mutex. A request copies what it needs when it is
		// sent, so a change affects later requests and not one already running. The default stall
		// limit ends a transfer that stays below 1 byte per second for 30 seconds.
		struct Settings
		{
			std::mutex mutex;
			std::string caFile;
			bool connectedOverride = false;
			long lowSpeedBytes = 1;
			long lowSpeedSeconds = 30;
		};

		Settings& TheSettings()
		{
			static Settings settings;
			return settings;
		}

		// libcurl's global set-up has to come before its other calls, and call_once lets several
		// threads arrive here together.
		void GlobalInit()
		{
			static std::once_flag once;
			std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
		}

		std::string Lower(std::string text)
		{
			// The lambda takes unsigned char because std::tolower is undefined for negative
			// values, which a plain char above 127 can be.
			std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
			return text;
		}

		// The address as sent: a user name or password in it would go out as a Basic authorization
		// header, in clear text over http, so they are left out. Empty when it cannot be read.
		std::string WithoutUserInfo(const std::string& url)
		{
			CURLU* handle = curl_url();
			if (!handle)
			{
				return {};
			}
			std::string out;
			// Setting a part to nullptr removes it, so u:p@host/a is rebuilt as host/a. If any
			// removal fails, out stays empty and send gives up instead of sending the address as
			// it came.
			if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK
				&& curl_url_set(handle, CURLUPART_USER, nullptr, 0) == CURLUE_OK
				&& curl_url_set(handle, CURLUPART_PASSWORD, nullptr, 0) == CURLUE_OK
				&& curl_url_set(handle, CURLUPART_OPTIONS, nullptr, 0) == CURLUE_OK)
			{
				char* text = nullptr;
				if (curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK && text)
				{
					out = text;
				}
				curl_free(text);
			}
			curl_url_cleanup(handle);
			return out;
		}
	}

	bool ParseUrl(const std::string& url, UrlParts& parts)
	{
		GlobalInit();
		CURLU* handle = curl_url();
		if (!handle)
		{
			return false;
		}
		// The flag lets schemes that libcurl cannot transfer be parsed too.
		bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
		// Copies one part out and frees libcurl's string; when the part is absent, out keeps its
		// value and the result is false.
		const auto part = [&](CURLUPart which, std::string& out, unsigned flags) {
			char* text = nullptr;
			if (curl_url_get(handle, which, &text, flags) == CURLUE_OK && text)
			{
				out = text;
				curl_free(text);
				return true;
			}
			return false;
		};
		std::string port;
		std::string path;
		std::string query;
		ok = ok && part(CURLUPART_SCHEME, parts.scheme, 0) && part(CURLUPART_PATH, path, 0);
		// A file: address has no host, and a scheme curl does not know has no default port.
		part(CURLUPART_HOST, parts.host, 0);
		part(CURLUPART_PORT, port, CURLU_DEFAULT_PORT);
		if (ok)
		{
			parts.scheme = Lower(parts.scheme);
			// An https address without a port gives 443 through the default port flag. With no
			// port known the text is empty and the result is 0.
			parts.port = std::atoi(port.c_str());
			parts.path = path;
			if (part(CURLUPART_QUERY, query, 0))
			{
				parts.path += "?" + query;
			}
		}
		curl_url_cleanup(handle);
		return ok;
	}

	// Looks at local interfaces only and contacts nothing, so true does not mean that a server can
	// be reached.
	bool IsConnected()
	{
		{
			std::lock_guard<std::mutex> lock(TheSettings().mutex);
			if (TheSettings().connectedOverride)
			{
				return true;
			}
		}
		ifaddrs* list = nullptr;
		if (::getifaddrs(&list) != 0)
		{
			return false;
		}
		bool connected = false;
		for (const ifaddrs* i = list; i && !connected; i = i->ifa_next)
		{
			// An entry may have no address, hence the null test first. IFF_UP says the interface
			// is enabled and IFF_RUNNING that it is operational; both are needed, along with an
			// IPv4 or IPv6 address.
			connected = i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6)
				&& (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
		}
		::freeifaddrs(list);
		return connected;
	}

	void SetCertificateAuthorityFile(const std::string& path)
	{
		std::lock_guard<std::mutex> lock(TheSettings().mutex);
		TheSettings().caFile = path;
	}

	void SetConnectedOverride(const bool forced)
	{
		std::lock_guard<std::mutex> lock(TheSettings().mutex);
		TheSettings().connectedOverride = forced;
	}

	void SetLowSpeedLimit(const long bytesPerSecond, const long seconds)
	{
		std::lock_guard<std::mutex> lock(TheSettings().mutex);
		TheSettings().lowSpeedBytes = bytesPerSecond;
		TheSettings().lowSpeedSeconds = seconds;
	}

	// One transfer: its libcurl handles, its progress flags and the bytes waiting to be read.
	// libcurl keeps pointers to this object and to errorText, so it must not move while the
	// transfer lives; holding it on the heap ensures that.
	struct HttpRequest::State
	{
		CURLM* multi = nullptr;
		CURL* easy = nullptr;
		// True once the easy handle is in the multi handle. The destructor then has to take it out
		// again, and read refuses to run without it.
		bool added = false;
		bool headDone = false;
		bool done = false;
		CURLcode result = CURLE_OK;
		long status = 0;
		std::int64_t contentLength = -1;
		// Body bytes received and not yet read; filled only while the buffer is drained.
		std::vector<char> buffer;
		std::size_t readOffset = 0;
		char errorText[CURL_ERROR_SIZE] = {};
		std::string error;

		~State()
		{
			// libcurl wants this order: remove the easy handle from the multi handle, clean up the
			// easy one, then the multi one.
			if (added)
			{
				curl_multi_remove_handle(multi, easy);
			}
			if (easy)
			{
				curl_easy_cleanup(easy);
			}
			if (multi)
			{
				curl_multi_cleanup(multi);
			}
		}

		// Appends, since one step can deliver several pieces. Returning fewer bytes than were
		// given would make libcurl abort the transfer.
		static size_t OnBody(char* data, size_t size, size_t count, void* user)
		{
			State& state = *static_cast<State*>(user);
			state.headDone = true;
			state.buffer.insert(state.buffer.end(), data, data + size * count);
			return size * count;
		}

		static size_t OnHeader(char* data, size_t size, size_t count, void* user)
		{
			State& state = *static_cast<State*>(user);
			const size_t length = size * count;
			// The blank line ends a head; only a final (not 1xx) one ends the wait.
			if ((length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n'))
			{
				// A 100 Continue head leaves headDone false and the wait goes on until the blank
				// line after a final status such as 200.
				long code = 0;
				curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &code);
				state.headDone = code >= 200;
			}
			return length;
		}

		// Runs the transfer once, then waits up to one poll period when nothing happened.
		void step()
		{
			int running = 0;
			const std::size_t before = buffer.size();
			const bool headBefore = headDone;
			curl_multi_perform(multi, &running);
			int left = 0;
			while (CURLMsg* message = curl_multi_info_read(multi, &left))
			{
				if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
				{
					done = true;
					// Copied at once, because the message belongs to libcurl and does not outlive
					// the handle's removal.
					result = message->data.result;
					if (result != CURLE_OK)
					{
						error = errorText[0] ? errorText : curl_easy_strerror(result);
					}
				}
			}
			// Waits only if this run brought no body bytes, no finished head and no end, so send
			// and read see progress without delay. Socket activity ends the poll early.
			if (!done && buffer.size() == before && headDone == headBefore)
			{
				curl_multi_poll(multi, nullptr, 0, PollMilliseconds, nullptr);
			}
		}
	};

	HttpRequest::HttpRequest()
		: m_state(std::make_unique<State>())
	{
	}

	HttpRequest::~HttpRequest() = default;

	// Replacing the state drops an earlier transfer along with its unread body. The call then
	// blocks, driving step until the head is in or the transfer ends; an HTTP error such as 404
	// still counts as success, and the caller judges it by status.
	bool HttpRequest::send(const std::string& url)
	{
		GlobalInit();
		m_state = std::make_unique<State>();
		State& s = *m_state;
		s.multi = curl_multi_init();
		s.easy = curl_easy_init();
		if (!s.multi || !s.easy)
		{
			s.error = "libcurl could not be initialised";
			return false;
		}
		std::string caFile;
		long lowSpeedBytes = 0;
		long lowSpeedSeconds = 0;
		{
			// Copied under the lock and used after it, so the lock is not held during network
			// work.
			std::lock_guard<std::mutex> lock(TheSettings().mutex);
			caFile = TheSettings().caFile;
			lowSpeedBytes = TheSettings().lowSpeedBytes;
			lowSpeedSeconds = TheSettings().lowSpeedSeconds;
		}
		const std::string address = WithoutUserInfo(url);
		if (address.empty())
		{
			s.error = "the address could not be read";
			return false;
		}
		CURL* e = s.easy;
		curl_easy_setopt(e, CURLOPT_URL, address.c_str());
		curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
		curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
		curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
		// The value 2 makes libcurl check that the certificate was issued for the host's name.
		curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
		if (!caFile.empty())
		{
			curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str());
			// Clears the default certificate directory too; otherwise the authorities in it would
			// be accepted beside the given file.
			curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
		}
		curl_easy_setopt(e, CURLOPT_USERAGENT, "internet");
		// Keeps libcurl from using signals for its timeouts, which would disturb a program with
		// several threads.
		curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
		curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
		curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes);
		curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
		curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024L);
		curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.errorText);
		curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &State::OnBody);
		curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
		curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &State::OnHeader);
		curl_easy_setopt(e, CURLOPT_HEADERDATA, &s);
		if (curl_multi_add_handle(s.multi, e) != CURLM_OK)
		{
			s.error = "libcurl refused the request";
			return false;
		}
		s.added = true;
		while (!s.headDone && !s.done)
		{
			s.step();
		}
		// A body that failed after its head has arrived fails its read instead.
		if (!s.headDone && s.result != CURLE_OK)
		{
			return false;
		}
		curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &s.status);
		curl_off_t length = -1;
		if (curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
		{
			s.contentLength = length;
		}
		// A transfer that ended without an HTTP status leaves 0 here and counts as a failure.
		return s.status != 0;
	}

	long HttpRequest::status() const
	{
		return m_state->status;
	}

	std::int64_t HttpRequest::contentLength() const
	{
		return m_state->contentLength;
	}

	// Hands out buffered bytes first and runs the transfer only when none are left. With 1000
	// bytes buffered and a size of 400, three calls return 400, 400 and 200, and the next one
	// steps again. Pass a size above 0, since a result of 0 means the end of the body.
	std::int64_t HttpRequest::read(void* buffer, const std::size_t size, const std::atomic<std::int32_t>* cancel)
	{
		State& s = *m_state;
		if (!s.added)
		{
			return -1;
		}
		while (s.readOffset == s.buffer.size())
		{
			s.buffer.clear();
			s.readOffset = 0;
			// Tested after the buffer is empty, so bytes that came before a failure are still
			// delivered. It also comes before the cancel test, so a finished transfer reports its
			// own outcome.
			if (s.done)
			{
				return s.result == CURLE_OK ? 0 : -1;
			}
			if (cancel && cancel->load() != 0)
			{
				s.error = "cancelled";
				return -1;
			}
			s.step();
		}
		const std::size_t count = std::min(size, s.buffer.size() - s.readOffset);
		std::memcpy(buffer, s.buffer.data() + s.readOffset, count);
		s.readOffset += count;
		return static_cast<std::int64_t>(count);
	}

	// The reference points into the current state, so it is valid until the next send or the
	// request's destruction.
	const std::string& HttpRequest::error() const
	{
		return m_state->error;
	}
}
