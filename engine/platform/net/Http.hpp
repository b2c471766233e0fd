// HTTP and HTTPS GET at the edge to the OS, over libcurl: address parsing, the connection state,
// and one request whose body is pulled in blocks after its status and headers have arrived.
// Only http and https are spoken, certificates are checked in full, redirects are not followed
// and a user name or password in an address is never sent.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace orx::platform::net
{
	struct UrlParts
	{
		std::string scheme;	// lower case
		std::string host;
		int port = 0;
		std::string path;	// with the query
	};

	// False when text is not an absolute URL.
	bool ParseUrl(const std::string& url, UrlParts& parts);

	// True when a network interface other than loopback is up.
	bool IsConnected();

	// Test seams: a certificate authority file trusted in place of the system's, the connected
	// state forced on, and the stall limit (below bytesPerSecond for seconds ends a transfer).
	void SetCertificateAuthorityFile(const std::string& path);
	void SetConnectedOverride(bool forced);
	void SetLowSpeedLimit(long bytesPerSecond, long seconds);

	class HttpRequest
	{
	public:
		HttpRequest();
		~HttpRequest();
		HttpRequest(const HttpRequest&) = delete;
		HttpRequest& operator=(const HttpRequest&) = delete;

		// Sends the GET and waits for the response head; false when nothing usable came back.
		bool send(const std::string& url);

		// Valid after a successful send; contentLength is -1 when the server sent none.
		long status() const;
		std::int64_t contentLength() const;

		// Up to size bytes of the body; 0 at its end, -1 on a failure, a stall, a body shorter than
		// its length, or when *cancel became non-zero while waiting.
		std::int64_t read(void* buffer, std::size_t size, const std::atomic<std::int32_t>* cancel = nullptr);

		// The reason of the last failure, for the log.
		const std::string& error() const;

	private:
		struct State;
		std::unique_ptr<State> m_state;
	};
}
