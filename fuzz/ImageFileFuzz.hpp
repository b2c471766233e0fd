// Feeds one fuzz input to a file-based image reader: the bytes go to a file of this process first.
#pragma once
#include "FuzzFile.hpp"
#include "ImageFuzz.hpp"
#include "engine/base/BinaryReader.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx::fuzz
{
	template <class Decode>
	void DecodeAsFile(const uint8_t* data, const size_t size, const char* extension, Decode decode)
	{
		static const FuzzFile file(extension);
		if (file.write(data, size))
		{
			Check(decode(platform::text::FromUTF8(file.path())));
		}
	}

	// A reader given the open file, as Image::load hands it over.
	template <Image (*Reader)(BinaryReader&)>
	Image FromReader(const FilePath& path)
	{
		BinaryReader reader(path);
		return reader.isOpened() ? Reader(reader) : Image();
	}
}
