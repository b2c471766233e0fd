// ImageFileOutput: an image file written beside its target and moved into place only when every byte
// was written, so that a failed write never destroys the file that was there.
#pragma once
#include "engine/base/String.hpp"
#include "engine/platform/file/File.hpp"

namespace orx
{
	class ImageFileOutput
	{
	public:
		// Opens "<path>.part" (missing parent folders are made); a failure is logged under path itself,
		// as a BinaryWriter on path would log it.
		explicit ImageFileOutput(const FilePath& path);

		// Removes the part file when commit was not reached.
		~ImageFileOutput();

		ImageFileOutput(const ImageFileOutput&) = delete;
		ImageFileOutput& operator=(const ImageFileOutput&) = delete;

		bool isOpened() const { return m_file.isOpen(); }

		// A short write is remembered and makes commit fail.
		void write(const void* data, size_t size);

		// Closes and moves the part file onto the path; false when anything failed (the old file stays).
		bool commit();

	private:
		FilePath m_path;

		FilePath m_partPath;

		platform::file::File m_file;

		bool m_failed = false;

		bool m_committed = false;
	};

	// A whole encoding written through ImageFileOutput; false (the old file kept) when anything failed.
	bool WriteImageFile(const FilePath& path, const void* bytes, size_t size);
}
