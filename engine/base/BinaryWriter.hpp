// BinaryWriter: a shared handle writing raw bytes to a file.
#pragma once
#include <memory>
#include <type_traits>
#include "engine/base/String.hpp"
#include "engine/base/TextEncoding.hpp"

namespace orx
{
	class BinaryWriter
	{
	public:
		class CBinaryWriter;

		// Nothing open.
		BinaryWriter();

		explicit BinaryWriter(const FilePath& path, OpenMode mode = OpenMode::Trunc);

		// Closes what was open first and creates missing parent directories. Append writes at the end.
		bool open(const FilePath& path, OpenMode mode = OpenMode::Trunc);

		bool isOpened() const;

		// The full path; empty while closed.
		String path() const;

		// The bytes really written (0 while closed).
		int64 write(const void* buffer, int64 count);

		// Writes one trivially copyable value; false when not all of it was written.
		template <class Type>
		bool write(const Type& value)
		{
			static_assert(std::is_trivially_copyable_v<Type>);
			return write(&value, static_cast<int64>(sizeof(Type))) == static_cast<int64>(sizeof(Type));
		}

		void close();

	private:
		std::shared_ptr<CBinaryWriter> m_writer;
	};
}
