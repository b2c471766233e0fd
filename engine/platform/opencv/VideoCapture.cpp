// VideoCapture over cv::VideoCapture, or over the test's image files.
#include "engine/platform/opencv/VideoCapture.hpp"
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace orx::platform::opencv
{
	namespace
	{
		// Delivers frames from a camera or from a list of image files, and brings them to a common
		// format. SetCameraFiles stores the list under the lock and open takes a copy, so a new
		// list reaches a capture only at its next open. Reading then yields an empty matrix when
		// there is no frame, and NormaliseFrame rejects such a matrix.
		std::mutex g_filesLock;
		std::optional<std::vector<std::string>> g_files;

		std::optional<std::vector<std::string>> CameraFiles()
		{
			std::lock_guard<std::mutex> lock(g_filesLock);
			return g_files;
		}
	}

	struct VideoCapture::Impl
	{
		cv::VideoCapture camera;
		// The test's files in place of the camera: the list and the next one to read.
		std::optional<std::vector<std::string>> files;
		size_t next = 0;
	};

	VideoCapture::VideoCapture()
		: m_impl(std::make_unique<Impl>()) {}

	VideoCapture::~VideoCapture()
	{
		release();
	}

	bool VideoCapture::open(const int index)
	{
		release();
		// A list that is set but empty acts as a machine without a camera: open fails and does not
		// fall back to a real one. Files stand in for index 0 alone.
		if (auto files = CameraFiles())
		{
			if (index != 0 || files->empty())
			{
				return false;
			}
			m_impl->files = std::move(files);
			m_impl->next = 0;
			return true;
		}
		try
		{
			return m_impl->camera.open(index);
		}
		catch (const cv::Exception&)
		{
			return false;
		}
	}

	bool VideoCapture::isOpened() const
	{
		return m_impl->files.has_value() || m_impl->camera.isOpened();
	}

	void VideoCapture::release()
	{
		m_impl->files.reset();
		m_impl->camera.release();
	}

	bool VideoCapture::set(const int property, const double value)
	{
		if (m_impl->files)
		{
			return false;
		}
		try
		{
			return m_impl->camera.set(property, value);
		}
		catch (const cv::Exception&)
		{
			return false;
		}
	}

	VideoCapture& VideoCapture::operator>>(Matrix& frame)
	{
		cv::Mat& target = frame.native();
		if (m_impl->files)
		{
			if (m_impl->next < m_impl->files->size())
			{
				// The index moves on even if the file cannot be read, which gives one empty frame.
				// IMREAD_UNCHANGED keeps 16-bit depth and alpha, so NormaliseFrame meets them as
				// stored.
				target = cv::imread((*m_impl->files)[m_impl->next++], cv::IMREAD_UNCHANGED);
			}
			else
			{
				target.release();
			}
			return *this;
		}
		try
		{
			if (!m_impl->camera.read(target))
			{
				// Stops the previous frame from being taken for a new one.
				target.release();
			}
		}
		catch (const cv::Exception&)
		{
			target.release();
		}
		return *this;
	}

	void SetUseOptimized(const bool on)
	{
		cv::setUseOptimized(on);
	}

	void SetCameraFiles(std::optional<std::vector<std::string>> files)
	{
		std::lock_guard<std::mutex> lock(g_filesLock);
		g_files = std::move(files);
	}

	// Converts depth first, then channels, then size, and leaves out alone when it returns false.
	bool NormaliseFrame(const Matrix& frame, const int width, const int height, Matrix& out)
	{
		const cv::Mat& source = frame.native();
		if (source.empty() || source.dims != 2)
		{
			return false;
		}
		cv::Mat bytes;
		switch (source.depth())
		{
		case CV_8U:
			bytes = source;
			break;
		case CV_16U:
			// Scales 16 bits to 8: 32768 becomes 128, and 65535 rounds to 256 and is clamped to
			// 255.
			source.convertTo(bytes, CV_8U, 1.0 / 256.0);
			break;
		default:
			return false;
		}
		cv::Mat bgr;
		switch (bytes.channels())
		{
		case 1:
			cv::cvtColor(bytes, bgr, cv::COLOR_GRAY2BGR);
			break;
		case 3:
			bgr = bytes;
			break;
		case 4:
			cv::cvtColor(bytes, bgr, cv::COLOR_BGRA2BGR);
			break;
		default:
			return false;
		}
		cv::Mat& target = out.native();
		if (bgr.cols == width && bgr.rows == height)
		{
			// A real copy, because bgr may still share the pixels of frame.
			bgr.copyTo(target);
		}
		else
		{
			// Stretches to the exact size without keeping the aspect ratio; area interpolation
			// averages pixels when shrinking.
			cv::resize(bgr, target, cv::Size(width, height), 0, 0, cv::INTER_AREA);
		}
		return true;
	}
}
