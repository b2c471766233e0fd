// HTTP download against a loopback server started by the test: answers with and without a
// length, 404, redirects, stalled and cut bodies, progress, cancel, HTTPS with a test CA made
// here, refused certificates, and the target that only a complete download replaces.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include "base/TempDir.hpp"
#include "core/WorkingDir.hpp"
#include "net/LoopbackServer.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/net/Http.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::test
{
	namespace
	{
		namespace fs = std::filesystem;

		// Shared by Record, which is handed over as a plain function and can carry no state of its
		// own. The list outlives each test, so SetUp clears it, and tests clear it again before
		// counting the lines of one case.
		std::vector<std::string>& Lines()
		{
			static std::vector<std::string> lines;
			return lines;
		}

		void Record(const std::u16string& line) { Lines().push_back(platform::text::ToUTF8(line)); }

		std::string Script() { return std::string(ORVEX_SOURCE_DIR) + "/tests/net/LoopbackServer.py"; }

		// The shell's output is thrown away, so the exit status is all a caller learns. A missing
		// openssl also comes out as false.
		bool Run(const std::string& command)
		{
			return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
		}

		// A certificate authority, a server certificate it signed for localhost and 127.0.0.1, one
		// it signed for another name, and a self-signed one; made once for the whole suite.
		struct Certificates
		{
			// Makes the files by running openssl. The first failed command leaves ok false and the
			// later ones are skipped, so tests that need certificates must check ok first.
			Certificates()
			{
				// The opening quote here is closed by each use after the file name, as in
				// 'dir/ca.key', so a directory with spaces stays one argument. A use without its
				// closing quote would break the command.
				const std::string d = "'" + dir.native() + "/";
				const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
				ok = Run("openssl req -x509" + ec + "-keyout " + d + "ca.key' -out " + d + "ca.pem' -days 2 -subj '/CN=Orvex Test CA'");
				// Both certificates are signed by the test authority and differ in the names they
				// cover. "wrongname" therefore has a good chain and can fail on the host name
				// alone.
				for (const auto& [name, alt] : { std::pair<std::string, std::string>{ "good", "DNS:localhost,IP:127.0.0.1" },
						 { "wrongname", "DNS:other.invalid" } })
				{
					// The names go through an extension file because openssl x509 -req does not
					// take them over from the request by default.
					dir.writeBytes(name + ".ext", "subjectAltName=" + alt + "\n");
					ok = ok && Run("openssl req" + ec + "-keyout " + d + name + ".key' -out " + d + name + ".csr' -subj '/CN=" + name + "'")
						&& Run("openssl x509 -req -in " + d + name + ".csr' -CA " + d + "ca.pem' -CAkey " + d + "ca.key' -CAcreateserial -out "
							+ d + name + ".pem' -days 2 -extfile " + d + name + ".ext'");
				}
				dir.writeBytes("self.ext", "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
				// Covers the same names as "good", so the one thing wrong with it is that the test
				// authority did not sign it.
				ok = ok && Run("openssl req -x509" + ec + "-keyout " + d + "self.key' -out " + d + "self.pem' -days 2 -subj '/CN=localhost' -addext 'subjectAltName=DNS:localhost,IP:127.0.0.1'");
			}

			std::string path(const std::string& name) const { return dir.nativeChild(name); }

			TempDir dir;
			bool ok = false;
		};

		// Each test gets its own working directory and engine, and starts a server when it needs
		// one. The certificates are shared by the suite because making them runs several
		// processes.
		class Download : public ::testing::Test
		{
		protected:
			// A failure to make the certificates is not reported here, so the plain HTTP tests
			// still run on a machine without a working openssl.
			static void SetUpTestSuite() { s_certificates = new Certificates(); }

			static void TearDownTestSuite()
			{
				delete s_certificates;
				s_certificates = nullptr;
			}

			void SetUp() override
			{
				ASSERT_TRUE(work.entered());
				Lines().clear();
				platform::debug::SetDebugOutputRecorder(&Record);
				platform::net::SetConnectedOverride(true);
				// These settings are not tied to an engine, so a value left by one test would
				// reach the next. They are put back here and again in TearDown.
				platform::net::SetCertificateAuthorityFile({});
				platform::net::SetLowSpeedLimit(1, 30);
				engine = std::make_unique<OrvexEngine>();
				OrvexEngine::GetLogger()->open();
			}

			void TearDown() override
			{
				// The engine goes first: its end joins a download that may still be running, which
				// can still log and talk to the server. The server and the recorder must outlast
				// it.
				engine.reset();
				server.reset();
				platform::net::SetConnectedOverride(false);
				platform::net::SetCertificateAuthorityFile({});
				platform::net::SetLowSpeedLimit(1, 30);
				platform::debug::SetDebugOutputRecorder(nullptr);
			}

			static IOrvexInternet& net() { return *OrvexEngine::GetInternet(); }

			// An empty name starts a plain HTTP server; otherwise the name picks the .pem and .key
			// pair from the suite's certificates. A second call replaces the server, so addresses
			// must be built with url() afterwards to get the new port.
			void startServer(const std::string& certificate = {})
			{
				server = std::make_unique<LoopbackServer>(Script(), work.dir().nativeChild("requests.log"),
					certificate.empty() ? std::string() : s_certificates->path(certificate + ".pem"),
					certificate.empty() ? std::string() : s_certificates->path(certificate + ".key"));
				ASSERT_NE(server->port(), 0);
			}

			// Needs a started server, whose port it reads. The host is pasted in unchanged, which
			// lets a test put a user name and password in front of it.
			String url(const std::string& path, const std::string& scheme = "http", const std::string& host = "127.0.0.1") const
			{
				return platform::text::FromUTF8(scheme + "://" + host + ":" + std::to_string(server->port()) + path);
			}

			// Counts recorded lines that contain the text, not occurrences within a line, since
			// the list was last cleared.
			static size_t logged(const std::string& part)
			{
				size_t count = 0;
				for (const std::string& line : Lines())
				{
					count += line.find(part) != std::string::npos ? 1 : 0;
				}
				return count;
			}

			// The progress values seen until the download stops running (the last one is its end).
			static std::vector<int32> followProgress()
			{
				// A value is kept when it differs from the one before, so polls of 0, 0, 50, 50,
				// 100 give 0, 50, 100. Polling can miss values, so callers may rely on their order
				// but not on seeing each one. After the time limit the last value is returned as
				// it stands, and the caller's check of it fails.
				std::vector<int32> seen;
				const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
				for (;;)
				{
					const int32 p = net().downloadProgress();
					if (seen.empty() || seen.back() != p)
					{
						seen.push_back(p);
					}
					if (p == 100 || p < 0 || std::chrono::steady_clock::now() > deadline)
					{
						return seen;
					}
					std::this_thread::sleep_for(std::chrono::milliseconds(1));
				}
			}

			// Entries of the working directory other than the ones the test made itself.
			std::vector<std::string> strayFiles() const
			{
				// Looks at the top level and does not go into folders. A temporary download file
				// left behind shows up here, because its name matches none of the expected ones.
				std::vector<std::string> names;
				for (const auto& entry : fs::directory_iterator(work.dir().native()))
				{
					const std::string name = entry.path().filename().string();
					if (name != "requests.log" && name != "target.bin" && name.find("_log.html") == std::string::npos)
					{
						names.push_back(name);
					}
				}
				return names;
			}

			std::string target() const { return work.dir().readBytes("target.bin"); }

			void writeOldTarget() const { work.dir().writeBytes("target.bin", "old contents"); }

			// Owned by the suite: made in SetUpTestSuite and deleted in TearDownTestSuite, so
			// tests must not keep the pointer.
			static Certificates* s_certificates;
			// Declared before the server and the engine so that it is destroyed after them; both
			// use files in this directory.
			WorkingDir work;
			std::unique_ptr<LoopbackServer> server;
			std::unique_ptr<OrvexEngine> engine;
		};

		Certificates* Download::s_certificates = nullptr;
	}

	TEST_F(Download, AnAnswerWithALengthIsDownloadedOnTheCallingThread)
	{
		startServer();
		writeOldTarget();
		int64 length = 0;
		ASSERT_TRUE(net().open(url("/file?size=100000"), length));
		EXPECT_EQ(length, 100000);
		ASSERT_TRUE(net().downloadToFile(u"target.bin"));
		EXPECT_EQ(target(), ServedBody(100000));
		EXPECT_TRUE(strayFiles().empty());
		// The answer was used up: a second download needs a new open.
		EXPECT_FALSE(net().downloadToFile(u"target.bin"));
		EXPECT_EQ(logged("[fail]URL が指定されていません。"), 1u);
	}

	TEST_F(Download, AnAnswerWithoutALengthReports50UntilItEnds)
	{
		startServer();
		int64 length = 0;
		ASSERT_TRUE(net().open(url("/nolength?size=3000"), length));
		// -1 means the length is unknown. The open still succeeds, although a [fail] line is
		// logged for the missing header.
		EXPECT_EQ(length, -1);
		EXPECT_EQ(logged("[fail]no HTTP_QUERY_CONTENT_LENGTH"), 1u);
		ASSERT_TRUE(net().downloadToFileAsync(u"target.bin"));
		const std::vector<int32> seen = followProgress();
		// The last value is left out because it is the end of the download. If the download
		// finishes before the first poll, the list is just 100 and the loop checks nothing.
		for (size_t i = 0; i + 1 < seen.size(); ++i)
		{
			EXPECT_EQ(seen[i], 50);
		}
		EXPECT_EQ(seen.back(), 100);
		EXPECT_EQ(target(), ServedBody(3000));
		EXPECT_EQ(net().downloadProgress(), 100);	// nothing running
	}

	TEST_F(Download, RefusedAddressesAndAnswersLeaveTheTargetAlone)
	{
		startServer();
		writeOldTarget();
		struct Case { const char* name; String url; const char* message; };
		// Each case fails in open with its own message. The ftp address points at the running
		// server, so a request sent by mistake would appear in its log.
		const Case cases[] = {
			{ "empty", u"", "[fail]URL が空です。" },
			{ "not a URL", u"not a url", "[fail]URL の解析に失敗しました。" },
			{ "ftp", url("/file?size=10", "ftp"), "[fail]HTTP か HTTPS 以外の URL では接続できません。" },
			{ "file", u"file:///etc/passwd", "[fail]HTTP か HTTPS 以外の URL では接続できません。" },
			{ "404", url("/missing"), "[fail]ステータスコード: 404" },
			// Redirects are not followed.
			{ "redirect", url("/redirect"), "[fail]ステータスコード: 302" },
			{ "nothing listening", u"http://127.0.0.1:1/file", "[fail]作成した HTTP 要求の発行に失敗しました。" },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			Lines().clear();
			int64 length = 7;
			EXPECT_FALSE(net().open(c.url, length));
			EXPECT_EQ(logged(c.message), 1u);
			// A failed open leaves no answer behind, so both kinds of download must refuse and the
			// old target must survive.
			EXPECT_FALSE(net().downloadToFile(u"target.bin"));
			EXPECT_FALSE(net().downloadToFileAsync(u"target.bin"));
			EXPECT_EQ(target(), "old contents");
		}
		// The log separates the two kinds of refusal: the redirect was asked for and its answer
		// turned down, while the ftp address was refused before a request went out.
		const std::string requests = work.dir().readBytes("requests.log");
		EXPECT_NE(requests.find("/redirect\n"), std::string::npos);
		EXPECT_EQ(requests.find("/file?size=10\n"), std::string::npos) << requests;
		EXPECT_TRUE(strayFiles().empty());
	}

	TEST_F(Download, CutAndStalledBodiesFailAndKeepTheOldTarget)
	{
		startServer();
		// Shortens the stall limit from the 30 set in SetUp, so that the stalled body is given up
		// soon.
		platform::net::SetLowSpeedLimit(1, 2);
		for (const char* path : { "/short?size=10000&after=4000", "/stall?size=10000&after=4000" })
		{
			SCOPED_TRACE(path);
			writeOldTarget();
			int64 length = 0;
			ASSERT_TRUE(net().open(url(path), length));
			EXPECT_FALSE(net().downloadToFile(u"target.bin"));
			EXPECT_EQ(target(), "old contents");
			EXPECT_TRUE(strayFiles().empty());

			// The failed download used up its answer, so the background attempt needs a new open.
			ASSERT_TRUE(net().open(url(path), length));
			ASSERT_TRUE(net().downloadToFileAsync(u"target.bin"));
			const std::vector<int32> seen = followProgress();
			EXPECT_EQ(seen.back(), -1);
			// 100 would tell a caller that the file is complete, so it must not show up even for a
			// moment before the failure.
			for (const int32 p : seen)
			{
				EXPECT_NE(p, 100);
			}
			EXPECT_EQ(net().downloadProgress(), -1);	// the failure stays reported
			EXPECT_EQ(target(), "old contents");
			EXPECT_TRUE(strayFiles().empty());
		}
	}

	TEST_F(Download, ALargeFileReportsRisingProgressAndRefusesASecondDownload)
	{
		startServer();
		writeOldTarget();
		constexpr size_t size = 4 * 1024 * 1024;
		int64 length = 0;
		// The 4 MiB are asked for in blocks of 131072 bytes, 32 in all, which leaves time for the
		// checks below and gives the progress many steps.
		ASSERT_TRUE(net().open(url("/slow?size=" + std::to_string(size) + "&block=131072"), length));
		ASSERT_TRUE(net().downloadToFileAsync(u"target.bin"));

		// While it runs: another download or open is refused, the temporary file sits beside the
		// target and the target is untouched.
		EXPECT_FALSE(net().downloadToFileAsync(u"other.bin"));
		int64 other = 0;
		EXPECT_FALSE(net().open(url("/file?size=10"), other));
		// One line from the refused download and one from the refused open.
		EXPECT_EQ(logged("[fail]別のファイルをダウンロード中です。"), 2u);
		const std::vector<std::string> during = strayFiles();
		ASSERT_EQ(during.size(), 1u);
		// Searching backwards from position 0 can match only at the start, so this tests the
		// prefix and leaves the rest of the name open.
		EXPECT_EQ(during[0].rfind("_download_file.", 0), 0u) << during[0];
		EXPECT_EQ(target(), "old contents");

		const std::vector<int32> seen = followProgress();
		// At least three values show that progress was seen on the way and not just at the end.
		// Equal neighbours are already merged by followProgress, so the comparison below catches a
		// value that falls.
		ASSERT_GE(seen.size(), 3u);
		EXPECT_EQ(seen.back(), 100);
		for (size_t i = 0; i + 1 < seen.size(); ++i)
		{
			EXPECT_GE(seen[i], 0);
			EXPECT_LE(seen[i], 99);
			if (i > 0)
			{
				EXPECT_GT(seen[i], seen[i - 1]);
			}
		}
		EXPECT_EQ(target(), ServedBody(size));
		EXPECT_TRUE(strayFiles().empty());
	}

	TEST_F(Download, CancelLeavesNoTemporaryFileAndTheNextDownloadWorks)
	{
		startServer();
		writeOldTarget();
		// A long stall limit: only the cancel, checked while waiting, can end this one soon.
		platform::net::SetLowSpeedLimit(1, 300);
		int64 length = 0;
		ASSERT_TRUE(net().open(url("/stall?size=100000&after=1000"), length));
		ASSERT_TRUE(net().downloadToFileAsync(u"target.bin"));
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		// The temporary file shows that the download has begun, so the cancel meets a running one.
		// The deadline keeps a download that never starts from hanging the test.
		while (strayFiles().empty() && std::chrono::steady_clock::now() < deadline)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		net().cancelDownload();
		// Checked straight after the cancel without waiting, so cancelDownload must not return
		// before the transfer has ended and its temporary file is gone.
		EXPECT_EQ(net().downloadProgress(), -1);
		EXPECT_TRUE(strayFiles().empty());
		EXPECT_EQ(target(), "old contents");

		// The first round shows that the cancel does not carry over to a new download, the second
		// that a finished one does not block the next.
		for (int round = 0; round < 2; ++round)
		{
			SCOPED_TRACE(round);
			ASSERT_TRUE(net().open(url("/file?size=1000"), length));
			ASSERT_TRUE(net().downloadToFileAsync(u"target.bin"));
			EXPECT_EQ(followProgress().back(), 100);
			EXPECT_EQ(target(), ServedBody(1000));
		}
	}

	TEST_F(Download, TheEngineGoingAwayJoinsARunningDownload)
	{
		startServer();
		writeOldTarget();
		int64 length = 0;
		ASSERT_TRUE(net().open(url("/stall?size=100000&after=1000"), length));
		ASSERT_TRUE(net().downloadToFileAsync(u"target.bin"));
		// The body is stalled, so the engine has to interrupt the transfer. The files are checked
		// at once, which requires the cleanup to be over when the destructor returns. net() must
		// not be used from here on.
		engine.reset();
		EXPECT_TRUE(strayFiles().empty());
		EXPECT_EQ(target(), "old contents");
	}

	TEST_F(Download, ALinkAtTheTargetIsReplacedNotWrittenThrough)
	{
		startServer();
		work.dir().writeBytes("victim.txt", "victim");
		// The relative link leads to victim.txt in the same directory. Opening target.bin for
		// writing would follow it and overwrite the victim; moving a finished file into its place
		// replaces the link itself.
		fs::create_symlink("victim.txt", work.dir().nativeChild("target.bin"));
		int64 length = 0;
		ASSERT_TRUE(net().open(url("/file?size=500"), length));
		ASSERT_TRUE(net().downloadToFile(u"target.bin"));
		EXPECT_EQ(work.dir().readBytes("victim.txt"), "victim");
		EXPECT_FALSE(fs::is_symlink(work.dir().nativeChild("target.bin")));
		EXPECT_EQ(target(), ServedBody(500));
	}

	TEST_F(Download, HttpsWithTheTestAuthority)
	{
		ASSERT_TRUE(s_certificates->ok);
		startServer("good");
		platform::net::SetCertificateAuthorityFile(s_certificates->path("ca.pem"));
		// The certificate lists one host as a DNS name and the other as an IP address, so both
		// kinds of match are covered.
		for (const char* host : { "localhost", "127.0.0.1" })
		{
			SCOPED_TRACE(host);
			int64 length = 0;
			ASSERT_TRUE(net().open(url("/file?size=20000", "https", host), length));
			EXPECT_EQ(length, 20000);
			ASSERT_TRUE(net().downloadToFile(u"target.bin"));
			EXPECT_EQ(target(), ServedBody(20000));
		}
	}

	TEST_F(Download, CertificatesThatDoNotCheckOutAreRefused)
	{
		ASSERT_TRUE(s_certificates->ok);
		struct Case { const char* name; const char* certificate; bool trustTestAuthority; };
		// Each case has a single fault: no signature from the trusted authority, a name that does
		// not match, or a good certificate whose authority is not set.
		const Case cases[] = {
			{ "self-signed", "self", true },
			{ "signed for another name", "wrongname", true },
			{ "authority not trusted", "good", false },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			startServer(c.certificate);
			platform::net::SetCertificateAuthorityFile(c.trustTestAuthority ? s_certificates->path("ca.pem") : std::string());
			writeOldTarget();
			Lines().clear();
			int64 length = 0;
			EXPECT_FALSE(net().open(url("/file?size=100", "https", "localhost"), length));
			// The same message as when nothing listens: a refused certificate is reported as a
			// request that could not be sent.
			EXPECT_EQ(logged("[fail]作成した HTTP 要求の発行に失敗しました。"), 1u);
			EXPECT_EQ(target(), "old contents");
		}
	}

	TEST_F(Download, AMissingFolderOfTheTargetIsMade)
	{
		startServer();
		int64 length = 0;
		ASSERT_TRUE(net().open(url("/file?size=1000"), length));
		ASSERT_TRUE(net().downloadToFile(u"made/now/target.bin"));
		EXPECT_EQ(work.dir().readBytes("made/now/target.bin"), ServedBody(1000));

		// Held back until the gate opens: meanwhile the temporary file lies in the new folder.
		ASSERT_TRUE(net().open(url("/gated?size=1000&gate=gate"), length));
		ASSERT_TRUE(net().downloadToFileAsync(u"later/target.bin"));
		// There is no wait before the listing, so the temporary file must exist by the time
		// downloadToFileAsync returns. The closed gate keeps it from being renamed to the target
		// meanwhile.
		std::vector<std::string> during;
		for (const auto& entry : fs::directory_iterator(work.dir().nativeChild("later")))
		{
			during.push_back(entry.path().filename().string());
		}
		ASSERT_EQ(during.size(), 1u);
		EXPECT_EQ(during[0].rfind("_download_file.", 0), 0u) << during[0];
		// Creating the file named in the address opens the gate, and the server sends the body.
		work.dir().writeBytes("gate", "");
		EXPECT_EQ(followProgress().back(), 100);
		EXPECT_EQ(work.dir().readBytes("later/target.bin"), ServedBody(1000));
		// One entry is left, the target, so the temporary file is gone from the folder.
		EXPECT_EQ(std::distance(fs::directory_iterator(work.dir().nativeChild("later")), fs::directory_iterator()), 1);
	}

	TEST_F(Download, AFolderAsTheTargetIsRefused)
	{
		startServer();
		fs::create_directory(work.dir().nativeChild("folder"));
		// An existing folder with and without a slash, and a path that ends in a slash though no
		// such folder exists.
		for (const String target : { String(u"folder"), String(u"folder/"), String(u"other/") })
		{
			SCOPED_TRACE(platform::text::ToUTF8(target));
			Lines().clear();
			int64 length = 0;
			ASSERT_TRUE(net().open(url("/file?size=100"), length));
			EXPECT_FALSE(net().downloadToFileAsync(target));
			EXPECT_EQ(logged("[fail]ファイルパスが無効です。"), 1u);
			// The refused background call leaves the answer in place. This call therefore fails on
			// creating the file, with its own message, and not for want of an open address.
			EXPECT_FALSE(net().downloadToFile(target));
			EXPECT_EQ(logged("[fail]ダウンロード保存ファイルの作成に失敗"), 1u);
			EXPECT_TRUE(fs::is_directory(work.dir().nativeChild("folder")));
			EXPECT_TRUE(fs::is_empty(work.dir().nativeChild("folder")));
		}
	}

	TEST_F(Download, AnEmptyAnswerGivesAnEmptyFile)
	{
		startServer();
		writeOldTarget();
		// Starts at 7 so that the 0 checked below must have been written by open.
		int64 length = 7;
		ASSERT_TRUE(net().open(url("/file?size=0"), length));
		EXPECT_EQ(length, 0);
		ASSERT_TRUE(net().downloadToFile(u"target.bin"));
		// An empty body still counts as a complete download, so the old contents must be replaced
		// and not kept.
		EXPECT_EQ(target(), "");

		writeOldTarget();
		ASSERT_TRUE(net().open(url("/file?size=0"), length));
		ASSERT_TRUE(net().downloadToFileAsync(u"target.bin"));
		const std::vector<int32> seen = followProgress();
		// A length of 0 gives no fraction: 50 while it runs.
		for (size_t i = 0; i + 1 < seen.size(); ++i)
		{
			EXPECT_EQ(seen[i], 50);
		}
		EXPECT_EQ(seen.back(), 100);
		EXPECT_EQ(target(), "");
		EXPECT_TRUE(strayFiles().empty());
	}

	TEST_F(Download, TwoDownloadsInARowEachReportFromZeroUp)
	{
		startServer();
		// Each round needs its own gate name: the file that opened the first gate is still there
		// and would let a second download through at once.
		for (const char* gate : { "gate1", "gate2" })
		{
			SCOPED_TRACE(gate);
			int64 length = 0;
			ASSERT_TRUE(net().open(url("/gated?size=1000&gate=" + std::string(gate)), length));
			ASSERT_TRUE(net().downloadToFileAsync(u"target.bin"));
			// No byte of the body can have come: the server holds it back until the gate opens.
			EXPECT_EQ(net().downloadProgress(), 0);
			work.dir().writeBytes(gate, "");
			const std::vector<int32> seen = followProgress();
			// A value left over from the first download, such as its 100, would break the rise in
			// the second round.
			for (size_t i = 1; i < seen.size(); ++i)
			{
				EXPECT_GT(seen[i], seen[i - 1]);
			}
			EXPECT_EQ(seen.back(), 100);
			EXPECT_EQ(target(), ServedBody(1000));
		}
	}

	TEST_F(Download, AUserNameAndPasswordInTheAddressAreNeverSent)
	{
		startServer();
		for (const char* userInfo : { "user:secret@", "user@", ":secret@" })
		{
			SCOPED_TRACE(userInfo);
			int64 length = 0;
			ASSERT_TRUE(net().open(url("/file?size=100", "http", std::string(userInfo) + "127.0.0.1"), length));
			ASSERT_TRUE(net().downloadToFile(u"target.bin"));
			EXPECT_EQ(target(), ServedBody(100));
		}
		const std::string requests = work.dir().readBytes("requests.log");
		// The whole log is compared, so an extra request, or a user name or password in a logged
		// line, would fail the test.
		EXPECT_EQ(requests, "/file?size=100\n/file?size=100\n/file?size=100\n");
	}
}
