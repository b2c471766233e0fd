// Matrix over cv::Mat.
#include "engine/platform/opencv/Matrix.hpp"
#include <opencv2/core.hpp>

namespace orx::platform::opencv
{
	// Wraps one heap-allocated cv::Mat. Each constructor creates one and the moves swap pointers,
	// so m_mat is not null even in a moved-from object, and the other methods use it unchecked.
	// Copies clone the pixels, because copying a cv::Mat itself would share them.
	Matrix::Matrix()
		: m_mat(std::make_unique<cv::Mat>()) {}

	// The elements start at zero, unlike after create.
	Matrix::Matrix(const int rows, const int cols, const int type)
		: m_mat(std::make_unique<cv::Mat>(rows, cols, type, cv::Scalar::all(0))) {}

	Matrix::~Matrix() = default;

	Matrix::Matrix(const Matrix& other)
		: m_mat(std::make_unique<cv::Mat>(other.m_mat->clone())) {}

	Matrix& Matrix::operator=(const Matrix& other)
	{
		if (this != &other)
		{
			*m_mat = other.m_mat->clone();
		}
		return *this;
	}

	Matrix::Matrix(Matrix&& other) noexcept
		: m_mat(std::make_unique<cv::Mat>())
	{
		std::swap(m_mat, other.m_mat);
	}

	// After the swap other holds this matrix's former pixels; releasing them leaves it empty but
	// usable.
	Matrix& Matrix::operator=(Matrix&& other) noexcept
	{
		std::swap(m_mat, other.m_mat);
		other.m_mat->release();
		return *this;
	}

	void Matrix::create(const int rows, const int cols, const int type)
	{
		m_mat->create(rows, cols, type);
	}

	void Matrix::release()
	{
		m_mat->release();
	}

	int Matrix::rows() const
	{
		return m_mat->rows;
	}

	int Matrix::cols() const
	{
		return m_mat->cols;
	}

	int Matrix::type() const
	{
		return m_mat->type();
	}

	bool Matrix::empty() const
	{
		return m_mat->empty();
	}

	bool Matrix::isContinuous() const
	{
		return m_mat->isContinuous();
	}

	std::size_t Matrix::step() const
	{
		return m_mat->step[0];
	}

	std::size_t Matrix::elemSize() const
	{
		return m_mat->elemSize();
	}

	std::uint8_t* Matrix::data()
	{
		return m_mat->data;
	}

	const std::uint8_t* Matrix::data() const
	{
		return m_mat->data;
	}

	// For 3 rows of 4 three-byte elements with a step of 20, this is 2 * 20 + 12 = 52 bytes, not
	// 60.
	std::size_t Matrix::sizeBytes() const
	{
		// The last row may end before the step of a matrix that views part of another.
		return m_mat->empty() ? 0 : static_cast<std::size_t>(m_mat->rows - 1) * m_mat->step[0] + m_mat->cols * m_mat->elemSize();
	}

	// Assigning another cv::Mat through this reference shares its pixels.
	cv::Mat& Matrix::native()
	{
		return *m_mat;
	}

	const cv::Mat& Matrix::native() const
	{
		return *m_mat;
	}
}
