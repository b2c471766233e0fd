// ImageFileOutput: write beside, then rename.
#include "engine/image/ImageFileOutput.hpp"
#include "engine/api/Log.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	// Gathers writes in a part file that commit renames over the target. After the first short
	// write further ones are ignored and commit fails. Commit has to be called to keep anything,
	// since the destructor otherwise deletes the part file.
	ImageFileOutput::ImageFileOutput(const FilePath& path)
		: m_path(path)
		, m_partPath(path + u".part")
	{
		FileSystem::CreateParentDirectories(m_partPath);
		if (!m_file.open(platform::text::ToNativePath(m_partPath), platform::file::OpenMode::WriteTruncate))
		{
			Log(1, u"BinaryWriter \"" + path + u"\" のオープンに失敗しました。");
		}
	}

	ImageFileOutput::~ImageFileOutput()
	{
		if (!m_committed && m_file.isOpen())
		{
			m_file.close();
			FileSystem::Remove(m_partPath);
		}
	}

	void ImageFileOutput::write(const void* data, const size_t size)
	{
		if (m_failed || size == 0)
		{
			return;
		}
		if (m_file.write(data, static_cast<int64>(size)) != static_cast<int64>(size))
		{
			m_failed = true;
		}
	}

	bool ImageFileOutput::commit()
	{
		if (!m_file.isOpen())
		{
			return false;
		}
		// Closed before the rename, because Windows can refuse to move an open file.
		m_file.close();
		// Set even if the rename fails, as commit then removes the part file itself.
		m_committed = true;
		if (m_failed || !FileSystem::Rename(m_partPath, m_path, true))
		{
			FileSystem::Remove(m_partPath);
			return false;
		}
		return true;
	}

	bool WriteImageFile(const FilePath& path, const void* bytes, const size_t size)
	{
		ImageFileOutput out(path);
		out.write(bytes, size);
		return out.commit();
	}
}
