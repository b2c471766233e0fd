// BinaryWriter: a raw descriptor, truncating or appending.
#include "engine/base/BinaryWriter.hpp"
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/file/File.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	// Holds the output file behind BinaryWriter, which forwards each call here. Copies of a
	// BinaryWriter share this object, so their writes go to the same open file and close() on one
	// closes it for all.
	class BinaryWriter::CBinaryWriter
	{
	public:
		bool open(const FilePath& path, const OpenMode mode)
		{
			// The former file is closed even if the new one then cannot be opened, which leaves
			// the writer closed.
			close();
			const String fullPath = FileSystem::FullPath(path);
			// Must precede the open, which would otherwise fail for a file in a directory that
			// does not exist yet.
			FileSystem::CreateParentDirectories(fullPath);
			if (!m_file.open(platform::text::ToNativePath(path),
					mode == OpenMode::Append ? platform::file::OpenMode::WriteAppend : platform::file::OpenMode::WriteTruncate))
			{
				LogFormat(1, u"BinaryWriter \"", path, u"\" のオープンに失敗しました。");
				return false;
			}
			// Set only after success, so path() stays empty when the open failed.
			m_fullPath = fullPath;
			m_opened = true;
			return true;
		}

		void close()
		{
			m_file.close();
			m_fullPath.clear();
			m_opened = false;
		}

		bool isOpened() const { return m_opened; }

		const String& fullPath() const { return m_fullPath; }

		int64 write(const void* buffer, const int64 count)
		{
			return m_opened ? m_file.write(buffer, count) : 0;
		}

	private:
		platform::file::File m_file;
		String m_fullPath;
		bool m_opened = false;
	};

	BinaryWriter::BinaryWriter()
		: m_writer(std::make_shared<CBinaryWriter>())
	{
	}

	BinaryWriter::BinaryWriter(const FilePath& path, const OpenMode mode)
		: BinaryWriter()
	{
		// The result is not passed on; callers check isOpened().
		m_writer->open(path, mode);
	}

	bool BinaryWriter::open(const FilePath& path, const OpenMode mode)
	{
		return m_writer->open(path, mode);
	}

	bool BinaryWriter::isOpened() const
	{
		return m_writer->isOpened();
	}

	String BinaryWriter::path() const
	{
		return m_writer->fullPath();
	}

	int64 BinaryWriter::write(const void* buffer, const int64 count)
	{
		return m_writer->write(buffer, count);
	}

	void BinaryWriter::close()
	{
		m_writer->close();
	}
}
