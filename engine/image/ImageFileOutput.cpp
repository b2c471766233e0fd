// ImageFileOutput: write beside, then rename.
#include "engine/image/ImageFileOutput.hpp"
#include "engine/base/FileSystem.hpp"

namespace orx
{
	ImageFileOutput::ImageFileOutput(const FilePath& path)
		: m_path(path)
		, m_partPath(path + u".part")
	{
		m_writer.open(m_partPath, OpenMode::Trunc);
	}

	ImageFileOutput::~ImageFileOutput()
	{
		if (!m_committed && m_writer.isOpened())
		{
			m_writer.close();
			FileSystem::Remove(m_partPath);
		}
	}

	void ImageFileOutput::write(const void* data, const size_t size)
	{
		if (m_failed || size == 0)
		{
			return;
		}
		if (m_writer.write(data, static_cast<int64>(size)) != static_cast<int64>(size))
		{
			m_failed = true;
		}
	}

	bool ImageFileOutput::commit()
	{
		if (!m_writer.isOpened())
		{
			return false;
		}
		m_writer.close();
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
