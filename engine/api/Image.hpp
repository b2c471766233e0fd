// Image: the engine's one in-memory picture, RGBA pixels row by row from the top;
// ImageFormat, the image file codes; blendColor, the pixel blend of text drawn into images.
#pragma once
#include <cstddef>
#include <vector>
#include "engine/base/Color.hpp"
#include "engine/base/String.hpp"
#include "engine/base/Types.hpp"

namespace orx
{
	enum class ImageFormat : int32
	{
		Unknown = 0,
		DDS = 1,
		PNG = 2,
		JPEG = 3,
		JPEG2000 = 4,
		BMP = 5,
		WebP = 6,
		GIF = 7,
		TIFF = 8,
		TGA = 9,
		PPM = 10,
	};

	static_assert(sizeof(Color) == 4);

	class Image
	{
	public:
		Image() = default;

		// A side of 0 makes both 0. The pixels are zeroed.
		Image(uint32 width, uint32 height);

		Image(uint32 width, uint32 height, const Color& color);

		// Image::load of the path; empty when loading fails.
		explicit Image(const FilePath& path);

		Image(const Image& other) = default;

		Image& operator=(const Image& other);

		// The source is left empty, 0 x 0.
		Image(Image&& other) noexcept;

		Image& operator=(Image&& other) noexcept;

		// Detects the file's format from its first bytes (and extension) and reads it.
		static Image load(const FilePath& path);

		uint32 width() const { return m_width; }

		uint32 height() const { return m_height; }

		explicit operator bool() const { return !m_data.empty(); }

		Color* data() { return m_data.data(); }

		const Color* data() const { return m_data.data(); }

		uint32 stride() const { return m_width * 4; }

		size_t sizeBytes() const { return static_cast<size_t>(m_width) * m_height * 4; }

		void clear();

		void fill(const Color& color);

		// Unchanged size: nothing happens. Otherwise the pixels are unspecified (zeroed here).
		void resize(uint32 width, uint32 height);

		// Unchanged size: nothing happens, the pixels are not refilled.
		void resize(uint32 width, uint32 height, const Color& color);

		// RGBA <-> BGRA.
		void swapRB();

		Image swappedRB() const;

		// Interpolation: 0 nearest, 1 bilinear, 2 bicubic, 3 area, 4 Lanczos, 5 automatic.
		// Empty for an empty source or a side of 0 or above 8192.
		Image resized(uint32 width, uint32 height, int32 interpolation = 5) const;

		// Scaled until one side touches the box, even when it already fits.
		Image fitted(uint32 maxWidth, uint32 maxHeight, int32 interpolation = 5) const;

		// One mip level: half each side (at least 1), corners mapped onto corners.
		Image halved() const;

		// Format Unknown takes the format from the extension; an unknown extension writes BMP.
		bool save(const FilePath& path, ImageFormat format = ImageFormat::Unknown) const;

		std::vector<uint8> encodePNG(int32 filterMask = 248) const;

		std::vector<uint8> encodeJPEG(int32 quality = 90) const;

	private:
		std::vector<Color> m_data;

		uint32 m_width = 0;

		uint32 m_height = 0;
	};

	// src over dst with the extra opacity alpha (0..255); dst's alpha stays.
	Color blendColor(const Color& dst, const Color& src, uint32 alpha);
}
