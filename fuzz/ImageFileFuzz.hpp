// Feeds one fuzz input to a file-based image reader: the bytes go to a file of this process first.
#pragma once
#include <cstdio>
#include <string>
#include <unistd.h>
#include "ImageFuzz.hpp"
#include "engine/base/BinaryReader.hpp"
#include "engine/platform/text/Unicode.hpp"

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

		const std::string& path() const { return m_path; }

	private:
		std::string m_path;
	};

	template <class Decode>
	void DecodeAsFile(const uint8_t* data, const size_t size, const char* extension, Decode decode)
	{
		static const FuzzFile fuzzFile(extension);
		const std::string& path = fuzzFile.path();
		FILE* file = std::fopen(path.c_str(), "wb");
		if (!file)
		{
			return;
		}
		std::fwrite(data, 1, size, file);
		std::fclose(file);
		Check(decode(platform::text::FromUTF8(path)));
	}

	// A reader given the open file, as Image::load hands it over.
	template <Image (*Reader)(BinaryReader&)>
	Image FromReader(const FilePath& path)
	{
		BinaryReader reader(path);
		return reader.isOpened() ? Reader(reader) : Image();
	}
}
