// Matrix: an OpenCV matrix behind a header that does not include OpenCV. Copies are deep;
// native() gives the cv::Mat itself to code that includes <opencv2/core.hpp>.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace cv
{
	class Mat;
}

namespace orx::platform::opencv
{
	// OpenCV's type codes of the element types used here.
	namespace MatrixType
	{
		constexpr int U8C1 = 0;
		constexpr int U16C1 = 2;
		constexpr int U8C3 = 16;
		constexpr int U8C4 = 24;
	}

	class Matrix
	{
	public:
		Matrix();

		Matrix(int rows, int cols, int type);

		~Matrix();

		// A deep copy.
		Matrix(const Matrix& other);

		Matrix& operator=(const Matrix& other);

		Matrix(Matrix&& other) noexcept;

		Matrix& operator=(Matrix&& other) noexcept;

		// Reallocates only when the shape or type differs; the contents are then unspecified.
		void create(int rows, int cols, int type);

		void release();

		int rows() const;

		int cols() const;

		int type() const;

		bool empty() const;

		bool isContinuous() const;

		// Bytes from one row to the next.
		std::size_t step() const;

		// Bytes of one element (all channels).
		std::size_t elemSize() const;

		std::uint8_t* data();

		const std::uint8_t* data() const;

		// The bytes data() covers, up to the end of the last row.
		std::size_t sizeBytes() const;

		cv::Mat& native();

		const cv::Mat& native() const;

	private:
		std::unique_ptr<cv::Mat> m_mat;
	};
}
