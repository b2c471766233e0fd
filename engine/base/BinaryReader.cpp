// BinaryReader: a raw descriptor with the size taken at open.
#include "engine/base/BinaryReader.hpp"
#include <algorithm>
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	// Holds the open file and its state behind BinaryReader, which forwards each call here. Copies
	// of a BinaryReader share one such object, so they also share the position, and closing or
	// reopening through one affects the others. The size is fixed at open and bounds the vector
	// reads, while read() goes straight to the file.
	class BinaryReader::CBinaryReader
	{
	public:
		bool open(const FilePath& path)
		{
			// Comes before the attempt, so a failed open leaves the reader closed and not on its
			// former file.
			close();
			if (!m_file.open(platform::text::ToNativePath(path), platform::file::OpenMode::Read))
			{
				LogFormat(1, u"BinaryReader \"", path, u"\" のオープンに失敗しました。");
				return false;
			}
			m_fullPath = FileSystem::FullPath(path);
			m_size = FileSystem::Size(path);
			m_opened = true;
			return true;
		}

		void close()
		{
			m_file.close();
			m_fullPath.clear();
			m_size = 0;
			m_opened = false;
		}

		bool isOpened() const { return m_opened; }

		const String& fullPath() const { return m_fullPath; }

		int64 size() const { return m_size; }

		int64 getPos() const { return m_opened ? std::max<int64>(m_file.tell(), 0) : 0; }

		int64 setPos(const int64 position)
		{
			if (!m_opened)
			{
				return 0;
			}
			const int64 after = m_file.seek(position);
			// A negative result means the seek failed; the caller then gets the current position.
			return after < 0 ? getPos() : after;
		}

		int64 read(void* buffer, const int64 count)
		{
			return m_opened ? m_file.read(buffer, count) : 0;
		}

		std::vector<uint8> readUpTo(const int64 count)
		{
			// Limits the allocation to what is left: at position 90 of 100, a request for 50
			// yields 10. A position beyond the size would give a negative count, which becomes 0.
			const int64 wanted = std::clamp<int64>(std::min(count, m_size - getPos()), 0, 0xFFFFFFFFll);
			std::vector<uint8> bytes(static_cast<size_t>(wanted));
			const int64 got = read(bytes.data(), wanted);
			// The file may have shrunk since the size was taken.
			bytes.resize(static_cast<size_t>(got));
			return bytes;
		}

	private:
		platform::file::File m_file;
		String m_fullPath;
		int64 m_size = 0;
		bool m_opened = false;
	};

	BinaryReader::BinaryReader()
		: m_reader(std::make_shared<CBinaryReader>())
	{
	}

	BinaryReader::BinaryReader(const FilePath& path)
		: BinaryReader()
	{
		// The result is not passed on; callers check isOpened().
		m_reader->open(path);
	}

	bool BinaryReader::open(const FilePath& path)
	{
		return m_reader->open(path);
	}

	bool BinaryReader::isOpened() const
	{
		return m_reader->isOpened();
	}

	String BinaryReader::path() const
	{
		return m_reader->fullPath();
	}

	int64 BinaryReader::size() const
	{
		return m_reader->size();
	}

	int64 BinaryReader::getPos() const
	{
		return m_reader->getPos();
	}

	int64 BinaryReader::setPos(const int64 position)
	{
		return m_reader->setPos(position);
	}

	int64 BinaryReader::read(void* buffer, const int64 count)
	{
		return m_reader->read(buffer, count);
	}

	std::vector<uint8> BinaryReader::readBytes(const uint32 count)
	{
		return m_reader->readUpTo(count);
	}

	std::vector<uint8> BinaryReader::readAll()
	{
		// Asks for the whole size, and readUpTo() cuts that to the remainder: from position 30 of
		// 100 it reads 70.
		return m_reader->readUpTo(m_reader->size());
	}

	void BinaryReader::close()
	{
		m_reader->close();
	}
}
