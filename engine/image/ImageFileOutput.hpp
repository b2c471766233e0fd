// ImageFileOutput: an image file written beside its target and moved into place only when every byte
// was written, so that a failed write never destroys the file that was there.
#pragma once
#include "engine/base/BinaryWriter.hpp"
#include "engine/base/String.hpp"

namespace orx
{
	class ImageFileOutput
	{
	public:
		// Opens "<path>.part"; the BinaryWriter logs its own failure.
		explicit ImageFileOutput(const FilePath& path);

		// Removes the part file when commit was not reached.
		~ImageFileOutput();

		ImageFileOutput(const ImageFileOutput&) = delete;
		ImageFileOutput& operator=(const ImageFileOutput&) = delete;

		bool isOpened() const { return m_writer.isOpened(); }

		// A short write is remembered and makes commit fail.
		void write(const void* data, size_t size);

		// Closes and moves the part file onto the path; false when anything failed (the old file stays).
		bool commit();

	private:
		FilePath m_path;

		FilePath m_partPath;

		BinaryWriter m_writer;

		bool m_failed = false;

		bool m_committed = false;
	};

	// A whole encoding written through ImageFileOutput; false (the old file kept) when anything failed.
	bool WriteImageFile(const FilePath& path, const void* bytes, size_t size);
}
