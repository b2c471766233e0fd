// The file one fuzz input is written to for the readers that take a path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace orx::fuzz
{
	// One file per process, in memory where possible (a disk file makes every run wait), removed at exit.
	class FuzzFile
	{
	public:
		explicit FuzzFile(const char* extension)
			: m_path((::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/orvex-fuzz-")
				+ std::to_string(::getpid()) + "." + extension) {}

		~FuzzFile() { std::remove(m_path.c_str()); }

		FuzzFile(const FuzzFile&) = delete;
		FuzzFile& operator=(const FuzzFile&) = delete;

		const std::string& path() const { return m_path; }

		// Replaces the file's contents with the input; false when the file cannot be opened.
		bool write(const uint8_t* data, const size_t size) const
		{
			FILE* file = std::fopen(m_path.c_str(), "wb");
			if (!file)
			{
				return false;
			}
			std::fwrite(data, 1, size, file);
			std::fclose(file);
			return true;
		}

	private:
		std::string m_path;
	};
}
