// CMP3: MP3 decoding through libmpg123, loaded at run time.
#pragma once
#include <cstddef>
#include <sys/types.h>
#include "engine/core/interfaces/IOrvexMP3.hpp"
#include "engine/platform/library/SharedLibrary.hpp"

namespace orx
{
	// Holds the mpg123 library handle and one function pointer for each entry point used, so the
	// program can start without being linked to mpg123. The pointers start null and may be called
	// only once init has filled them, which m_ready records. Their types restate the C signatures
	// by hand, and the compiler can't check them against the loaded library.
	class CMP3 final : public IOrvexMP3
	{
	public:
		// Left incomplete: these two only pass through as pointers.
		struct Handle;
		struct FrameInfo;

		~CMP3() override;

		bool init() override;

		Wave decode(const FilePath& path) override;

	private:
		platform::library::Handle m_library = nullptr;
		// Every entry point was found and mpg123_init succeeded; until then decode uses none.
		bool m_ready = false;
		int (*m_mpg123_init)() = nullptr;
		Handle* (*m_mpg123_new)(const char* decoder, int* error) = nullptr;
		void (*m_mpg123_delete)(Handle* handle) = nullptr;
		void (*m_mpg123_exit)() = nullptr;
		int (*m_mpg123_param)(Handle* handle, int type, long value, double fvalue) = nullptr;
		void (*m_mpg123_rates)(const long** list, std::size_t* number) = nullptr;
		int (*m_mpg123_format)(Handle* handle, long rate, int channels, int encodings) = nullptr;
		int (*m_mpg123_open_feed)(Handle* handle) = nullptr;
		int (*m_mpg123_feed)(Handle* handle, const unsigned char* in, std::size_t size) = nullptr;
		// The width of off_t is part of this signature and of mpg123_length: it must match the
		// loaded library's, or the values are misread.
		int (*m_mpg123_decode_frame)(Handle* handle, off_t* number, unsigned char** audio, std::size_t* bytes) = nullptr;
		int (*m_mpg123_getformat)(Handle* handle, long* rate, int* channels, int* encoding) = nullptr;
		int (*m_mpg123_scan)(Handle* handle) = nullptr;
		off_t (*m_mpg123_length)(Handle* handle) = nullptr;
		int (*m_mpg123_open)(Handle* handle, const char* path) = nullptr;
		int (*m_mpg123_close)(Handle* handle) = nullptr;
		int (*m_mpg123_info)(Handle* handle, FrameInfo* info) = nullptr;
	};
}
