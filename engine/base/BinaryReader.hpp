// BinaryReader: a shared handle reading raw bytes from a file.
#pragma once
#include <memory>
#include <type_traits>
#include <vector>
#include "engine/base/String.hpp"

namespace orx
{
	class BinaryReader
	{
	public:
		class CBinaryReader;

		// Nothing open.
		BinaryReader();

		explicit BinaryReader(const FilePath& path);

		// Closes what was open first; the size is taken now.
		bool open(const FilePath& path);

		bool isOpened() const;

		// The full path; empty while closed.
		String path() const;

		// The file size taken at open; 0 while closed.
		int64 size() const;

		int64 getPos() const;

		// Seeks to an absolute position; the position after the seek.
		int64 setPos(int64 position);

		// The bytes really read: fewer than count at the end of the file or when it has shrunk.
		int64 read(void* buffer, int64 count);

		// Reads one trivially copyable value; false when the whole value was not there.
		template <class Type>
		bool read(Type& value)
		{
			static_assert(std::is_trivially_copyable_v<Type>);
			return read(&value, static_cast<int64>(sizeof(Type))) == static_cast<int64>(sizeof(Type));
		}

		// Up to count bytes from the position; the vector holds only what was really read.
		std::vector<uint8> readBytes(uint32 count);

		// The rest of the file as far as it could be read.
		std::vector<uint8> readAll();

		void close();

	private:
		std::shared_ptr<CBinaryReader> m_reader;
	};
}
