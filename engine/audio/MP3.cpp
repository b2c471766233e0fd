// CMP3: libmpg123 in feed mode, after a scan for the length.
#include "engine/audio/MP3.hpp"
#include <algorithm>
#include <vector>
#include "engine/api/Log.hpp"
#include "engine/base/BinaryReader.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/base/Format.hpp"
#include "engine/platform/audio/StereoFrames.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		// The library is loaded at run time, so these constants are written out here and have to
		// agree with the values libmpg123 itself uses.
		constexpr int MPG123_OK = 0;
		constexpr int MPG123_ERR = -1;
		constexpr int MPG123_NEED_MORE = -10;
		constexpr int MPG123_NEW_FORMAT = -11;
		constexpr int MPG123_FLAGS = 1;
		constexpr int MPG123_RESYNC_LIMIT = 14;
		constexpr int MPG123_INDEX_SIZE = 15;
		constexpr long MPG123_GAPLESS_SEEKBUFFER_FUZZY = 0x340;
		// The library's own notes go nowhere: the engine logs its own lines.
		constexpr long MPG123_QUIET = 0x20;
		constexpr int MPG123_MONO_STEREO = 3;
		constexpr int MPG123_ENC_16 = 0x40;
		constexpr int MPG123_ENC_SIGNED_16 = 0xD0;

		// Wave sizes are uint32 byte counts of 4-byte frames.
		constexpr int64 MaxFrames = 0x3FFFFFFF;

		// Function is deduced from the member pointer passed in, which gives the untyped symbol
		// its signature. A missing symbol leaves the pointer null and returns false.
		template <class Function>
		bool Find(platform::library::Handle library, Function& function, const char* name)
		{
			function = reinterpret_cast<Function>(platform::library::Find(library, name));
			return function != nullptr;
		}

		void LogFailure(const FilePath& path, const char16_t* why)
		{
			Log(6, Format(u"MP3: ファイル\"", path, u"\" をデコードできませんでした (", why, u")。"));
		}
	}

	CMP3::~CMP3()
	{
		// The exit function lives inside the library, so it has to run before the library is
		// freed. The pointer is null when init() did not get through, and then the call is
		// skipped.
		if (m_mpg123_exit)
		{
			m_mpg123_exit();
		}
		platform::library::Free(m_library);
	}

	bool CMP3::init()
	{
		// The copy in the engine folder comes first, then the system's.
		if (FileSystem::Exists(u"engine/dll/libmpg123.so"))
		{
			m_library = platform::library::Load(platform::text::ToNativePath(FileSystem::FullPath(u"engine/dll/libmpg123.so")));
		}
		if (!m_library)
		{
			m_library = platform::library::Load("libmpg123.so.0");
		}
		if (!m_library)
		{
			Log(0, u"engine/dll/libmpg123.so が見つかりません。");
			return false;
		}
		if (!Find(m_library, m_mpg123_init, "mpg123_init"))
		{
			Log(0, u"mpg123_init が見つかりません。");
		}
		// The &= does not short-circuit: every symbol is looked up even after one is missing, and
		// a single miss makes the result false.
		bool all = m_mpg123_init != nullptr;
		all &= Find(m_library, m_mpg123_new, "mpg123_new");
		all &= Find(m_library, m_mpg123_delete, "mpg123_delete");
		all &= Find(m_library, m_mpg123_exit, "mpg123_exit");
		all &= Find(m_library, m_mpg123_param, "mpg123_param");
		all &= Find(m_library, m_mpg123_rates, "mpg123_rates");
		all &= Find(m_library, m_mpg123_format, "mpg123_format");
		all &= Find(m_library, m_mpg123_open_feed, "mpg123_open_feed");
		all &= Find(m_library, m_mpg123_feed, "mpg123_feed");
		all &= Find(m_library, m_mpg123_decode_frame, "mpg123_decode_frame");
		all &= Find(m_library, m_mpg123_getformat, "mpg123_getformat");
		all &= Find(m_library, m_mpg123_scan, "mpg123_scan");
		all &= Find(m_library, m_mpg123_length, "mpg123_length");
		all &= Find(m_library, m_mpg123_open, "mpg123_open");
		all &= Find(m_library, m_mpg123_close, "mpg123_close");
		all &= Find(m_library, m_mpg123_info, "mpg123_info");
		if (!all)
		{
			// Cleared so that the destructor does not call mpg123_exit for a library that was
			// never initialised.
			m_mpg123_exit = nullptr;
			return false;
		}
		if (m_mpg123_init() != MPG123_OK)
		{
			m_mpg123_exit = nullptr;
			return false;
		}
		m_ready = true;
		return true;
	}

	Wave CMP3::decode(const FilePath& path)
	{
		if (!m_ready)
		{
			return Wave();
		}
		Handle* handle = m_mpg123_new(nullptr, nullptr);
		if (!handle)
		{
			LogFailure(path, u"mpg123_new");
			return Wave();
		}
		// Deletes the handle on every way out from here on, so the returns below need no cleanup
		// of their own.
		struct Deleter
		{
			CMP3& mp3;
			Handle* handle;
			~Deleter() { mp3.m_mpg123_delete(handle); }
		} deleter{ *this, handle };

		// A limit of -1 lets the search for the next frame header go on without a bound, so long
		// stretches of foreign data do not end it. The result is not checked, unlike those of the
		// next two settings.
		m_mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0.0);
		if (m_mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS_SEEKBUFFER_FUZZY | MPG123_QUIET, 0.0) != MPG123_OK
			|| m_mpg123_param(handle, MPG123_INDEX_SIZE, -1, 0.0) != MPG123_OK)
		{
			LogFailure(path, u"mpg123_param");
			return Wave();
		}
		const long* rates = nullptr;
		std::size_t rateCount = 0;
		m_mpg123_rates(&rates, &rateCount);
		for (std::size_t i = 0; i < rateCount; ++i)
		{
			// One refused rate gives up the whole file.
			if (m_mpg123_format(handle, rates[i], MPG123_MONO_STEREO, MPG123_ENC_16) != MPG123_OK)
			{
				LogFailure(path, u"mpg123_format");
				return Wave();
			}
		}

		// First pass: the length in frames.
		if (m_mpg123_open(handle, platform::text::ToNativePath(path).c_str()) != MPG123_OK)
		{
			LogFailure(path, u"mpg123_open");
			return Wave();
		}
		if (m_mpg123_scan(handle) != MPG123_OK)
		{
			m_mpg123_close(handle);
			LogFailure(path, u"mpg123_scan");
			return Wave();
		}
		// Counts samples per channel, which are the frames of a Wave. An error comes back negative
		// and is caught by the range test below. The handle is closed here, but kept for the
		// second pass.
		const int64 length = m_mpg123_length(handle);
		m_mpg123_close(handle);
		// No MP3 frame yields more than 48 frames of audio per byte; a larger length is not real.
		const int64 fileSize = FileSystem::Size(path);
		// Checked before the Wave is allocated, since the length decides its size. A file of 1000
		// bytes may claim at most 1000 * 48 + 4096 = 52096 frames; the constant leaves room for
		// very small files.
		if (length < 1 || length > MaxFrames || length > fileSize * 48 + 4096)
		{
			LogFailure(path, u"長さが不正です");
			return Wave();
		}

		// The second pass reuses the handle with the parameters set above, but now takes its bytes
		// from the reader below.
		if (m_mpg123_open_feed(handle) != MPG123_OK)
		{
			LogFailure(path, u"mpg123_open_feed");
			return Wave();
		}
		BinaryReader reader(path);
		if (!reader.isOpened())
		{
			return Wave();
		}

		// 44100 is only a starting value: the rate the decoder reports replaces it.
		Wave wave(static_cast<size_t>(length), 44100);
		// Counted in frames, so that a change between mono and stereo keeps the offsets right.
		size_t written = 0;
		bool overrun = false;
		bool badEncoding = false;
		int channels = 2;
		std::vector<uint8> block(65536);
		bool done = false;
		while (!done)
		{
			const int64 got = reader.read(block.data(), static_cast<int64>(block.size()));
			// The end of the file and a read error both end the loop here, and the frames written
			// so far are kept.
			if (got <= 0)
			{
				break;
			}
			if (m_mpg123_feed(handle, block.data(), static_cast<std::size_t>(got)) == MPG123_ERR)
			{
				break;
			}
			// One block can hold many MP3 frames, so this loop decodes until the library asks for
			// more input; only then is the next block read.
			for (;;)
			{
				off_t frameNumber = 0;
				unsigned char* audio = nullptr;
				std::size_t bytes = 0;
				const int result = m_mpg123_decode_frame(handle, &frameNumber, &audio, &bytes);
				// The format has to be taken over before any audio is counted, because channels
				// decides how many bytes make a frame.
				if (result == MPG123_NEW_FORMAT)
				{
					long rate = 0;
					int encoding = 0;
					m_mpg123_getformat(handle, &rate, &channels, &encoding);
					wave.setSamplingRate(static_cast<uint32>(std::max<long>(rate, 0)));
					if (encoding != MPG123_ENC_SIGNED_16)
					{
						badEncoding = true;
						done = true;
						break;
					}
				}
				if (result == MPG123_OK || result == MPG123_NEW_FORMAT)
				{
					if (audio && bytes > 0)
					{
						// Samples have 16 bits, so 4608 bytes are 1152 stereo frames or 2304 mono
						// ones.
						const size_t frames = channels == 1 ? bytes / 2 : bytes / 4;
						// The Wave has exactly the scanned length, so this test has to come before
						// the copy, which would otherwise write past its end.
						if (written + frames > wave.lengthSample())
						{
							overrun = true;
							done = true;
							break;
						}
						platform::audio::CopyAsStereo16(wave.data() + written, reinterpret_cast<const int16*>(audio),
							frames, channels == 1);
						written += frames;
					}
					continue;
				}
				// Needing more input leaves only the inner loop. Any other result, such as the end
				// of the stream or an error, ends the decoding as well, without discarding what
				// was written.
				if (result != MPG123_NEED_MORE)
				{
					done = true;
				}
				break;
			}
		}

		// These three cases give up the result, even when some frames were already written; a
		// stream that merely stops early still returns its Wave.
		if (badEncoding)
		{
			LogFailure(path, u"16 ビット以外の出力形式");
			return Wave();
		}
		if (overrun)
		{
			LogFailure(path, u"走査した長さを超えるデータ");
			return Wave();
		}
		if (written == 0)
		{
			LogFailure(path, u"デコードできるフレームがありません");
			return Wave();
		}
		// Frames the decoder did not deliver stay silent (the Wave starts silent).
		return wave;
	}

	// The new object has no library yet: init() has to succeed before decode() returns any audio.
	template <>
	IOrvexMP3* createComponent<IOrvexMP3>()
	{
		return new CMP3();
	}
}
