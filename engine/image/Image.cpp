// Image: construction, the in-place operations, scaling, and the entry checks of saving and encoding.
#include "engine/api/Image.hpp"
#include <algorithm>
#include "engine/api/Log.hpp"
#include "engine/image/ImageFormats.hpp"
#include "engine/image/ImageScaling.hpp"
#include "engine/platform/opencv/Resize.hpp"

namespace orx
{
	namespace
	{
		// Holds the pixel operations of Image on one row-by-row buffer whose length is kept equal
		// to width times height, an empty image having both sides 0. Scaling returns new images:
		// fitted works out a size and hands over to resized, which picks an interpolation and
		// calls the OpenCV wrapper, while halved samples the pixels itself. Saving and encoding
		// refuse an empty image before they pass it to the format functions.
		void SwapRB(Color* pixels, const size_t count)
		{
			for (size_t i = 0; i < count; ++i)
			{
				std::swap(pixels[i].r, pixels[i].b);
			}
		}
	}

	// Only code 5 is resolved here; others pass through unchecked. Halves are integer halves: from
	// 101 x 101, a target of 50 x 50 still gives 4, while 49 x 50 gives 3.
	int32 detail::ChooseInterpolation(const uint32 srcWidth, const uint32 srcHeight,
		const uint32 width, const uint32 height, const int32 interpolation)
	{
		if (interpolation != 5)
		{
			return interpolation;
		}
		if ((width >= srcWidth && height >= srcHeight)
			|| (width >= srcWidth / 2 && height >= srcHeight / 2))
		{
			return 4;
		}
		return 3;
	}

	// One zero side makes both zero, so Image(5, 0) is 0 x 0 and the buffer length still matches
	// the sides.
	Image::Image(const uint32 width, const uint32 height)
		: m_data(static_cast<size_t>(width && height ? width : 0) * (width && height ? height : 0))
		, m_width(height ? width : 0)
		, m_height(width ? height : 0) {}

	Image::Image(const uint32 width, const uint32 height, const Color& color)
		: m_data(static_cast<size_t>(width && height ? width : 0) * (width && height ? height : 0), color)
		, m_width(height ? width : 0)
		, m_height(width ? height : 0) {}

	Image::Image(const FilePath& path)
		: Image(load(path)) {}

	Image& Image::operator=(const Image& other)
	{
		if (this != &other)
		{
			m_data = other.m_data;
			m_width = other.m_width;
			m_height = other.m_height;
		}
		return *this;
	}

	Image::Image(Image&& other) noexcept
		: m_data(std::move(other.m_data))
		, m_width(other.m_width)
		, m_height(other.m_height)
	{
		// The source is emptied completely; stale sides would claim pixels that have moved away.
		other.m_data.clear();
		other.m_width = other.m_height = 0;
	}

	Image& Image::operator=(Image&& other) noexcept
	{
		// Without this test a self-move would clear the image's own pixels and sides.
		if (this != &other)
		{
			m_data = std::move(other.m_data);
			m_width = other.m_width;
			m_height = other.m_height;
			other.m_data.clear();
			other.m_width = other.m_height = 0;
		}
		return *this;
	}

	void Image::clear()
	{
		m_data.clear();
		m_width = m_height = 0;
	}

	void Image::fill(const Color& color)
	{
		std::fill(m_data.begin(), m_data.end(), color);
	}

	void Image::resize(const uint32 width, const uint32 height)
	{
		if (width == 0 || height == 0)
		{
			clear();
			return;
		}
		if (width == m_width && height == m_height)
		{
			return;
		}
		// Pixels keep their position in the buffer, not their coordinates: going from 4 x 2 to 2 x
		// 4 moves the pixel at (2, 0) to (0, 1). Callers that need a picture scaled use resized.
		m_data.resize(static_cast<size_t>(width) * height);
		m_width = width;
		m_height = height;
	}

	void Image::resize(const uint32 width, const uint32 height, const Color& color)
	{
		if (width == 0 || height == 0)
		{
			clear();
			return;
		}
		// At an unchanged size the pixels stay as they are and color is not applied; fill does
		// that.
		if (width == m_width && height == m_height)
		{
			return;
		}
		m_data.assign(static_cast<size_t>(width) * height, color);
		m_width = width;
		m_height = height;
	}

	void Image::swapRB()
	{
		SwapRB(m_data.data(), m_data.size());
	}

	Image Image::swappedRB() const
	{
		Image result(*this);
		result.swapRB();
		return result;
	}

	Image Image::resized(const uint32 width, const uint32 height, const int32 interpolation) const
	{
		if (!*this || width == 0 || height == 0 || width > ImageMaxSide || height > ImageMaxSide)
		{
			return Image();
		}
		// This copy is returned before the interpolation code is checked, so an unknown code goes
		// unnoticed at equal size.
		if (width == m_width && height == m_height)
		{
			return *this;
		}
		const int32 code = detail::ChooseInterpolation(m_width, m_height, width, height, interpolation);
		if (code < 0 || code > platform::opencv::LastInterpolation)
		{
			Log(1, u"Image::resized(): 不明な補間方法です。");
			return Image();
		}

		Image result(width, height);
		platform::opencv::ResizeRGBA(reinterpret_cast<const uint8*>(m_data.data()), static_cast<int>(m_width),
			static_cast<int>(m_height), reinterpret_cast<uint8*>(result.data()), static_cast<int>(width),
			static_cast<int>(height), code);
		return result;
	}

	Image Image::fitted(const uint32 maxWidth, const uint32 maxHeight, const int32 interpolation) const
	{
		if (!*this || maxWidth == 0 || maxHeight == 0)
		{
			return Image();
		}
		const double sx = static_cast<double>(maxWidth) / m_width;
		const double sy = static_cast<double>(maxHeight) / m_height;
		uint32 width = 0;
		uint32 height = 0;
		// The smaller scale wins, so both sides fit: 400 x 200 into 100 x 100 has scales 0.25 and
		// 0.5 and becomes 100 x 50. Smaller images are enlarged the same way.
		if (sy > sx)
		{
			width = maxWidth;
			// The product is truncated and could reach 0: 1000 x 2 into 100 x 100 gives 0.2,
			// raised to 1 so that resized does not return an empty image.
			height = std::max<uint32>(1, static_cast<uint32>(m_height * sx));
		}
		else
		{
			height = maxHeight;
			width = std::max<uint32>(1, static_cast<uint32>(m_width * sy));
		}
		return resized(width, height, interpolation);
	}

	Image Image::halved() const
	{
		if (!*this)
		{
			return Image();
		}
		const uint32 w = std::max<uint32>(1, m_width / 2);
		const uint32 h = std::max<uint32>(1, m_height / 2);
		// The step maps the first and last output pixels onto the first and last source pixels: 6
		// wide becomes 3 with a step of 5 / 2 = 2.5, sampling 0, 2.5 and 5. The inner maximum
		// prevents a division by zero when one pixel is left.
		const float fx = static_cast<float>(m_width - 1) / static_cast<float>(std::max<uint32>(1, w - 1));
		const float fy = static_cast<float>(m_height - 1) / static_cast<float>(std::max<uint32>(1, h - 1));
		Image result(w, h);
		const uint8* src = reinterpret_cast<const uint8*>(m_data.data());
		uint8* dst = reinterpret_cast<uint8*>(result.data());

		for (uint32 y = 0; y < h; ++y)
		{
			const float sy = y * fy;
			const uint32 y0 = std::min(static_cast<uint32>(sy), m_height - 1);
			// At the last row both samples are the same row, which keeps the read inside the
			// buffer.
			const uint32 y1 = std::min(y0 + 1, m_height - 1);
			const float ty = sy - y0;
			for (uint32 x = 0; x < w; ++x)
			{
				const float sx = x * fx;
				const uint32 x0 = std::min(static_cast<uint32>(sx), m_width - 1);
				const uint32 x1 = std::min(x0 + 1, m_width - 1);
				const float tx = sx - x0;
				const uint8* p00 = src + (static_cast<size_t>(y0) * m_width + x0) * 4;
				const uint8* p10 = src + (static_cast<size_t>(y0) * m_width + x1) * 4;
				const uint8* p01 = src + (static_cast<size_t>(y1) * m_width + x0) * 4;
				const uint8* p11 = src + (static_cast<size_t>(y1) * m_width + x1) * 4;
				uint8* out = dst + (static_cast<size_t>(y) * w + x) * 4;
				for (int c = 0; c < 4; ++c)
				{
					const float top = p00[c] * (1.0f - tx) + p10[c] * tx;
					const float bottom = p01[c] * (1.0f - tx) + p11[c] * tx;
					// Blends the two rows by the vertical fraction and truncates, so 127.9 becomes
					// 127.
					out[c] = static_cast<uint8>(top * (1.0f - ty) + bottom * ty);
				}
			}
		}
		return result;
	}

	bool Image::save(const FilePath& path, ImageFormat format) const
	{
		if (!*this)
		{
			Log(1, u"Image::save(\"" + path + u"\"): 空のイメージは保存できません。");
			return false;
		}
		if (format == ImageFormat::Unknown)
		{
			// An extension that is not known leaves Unknown, which saveImage writes as BMP.
			format = imageFormatFromExtension(path);
		}
		return saveImage(*this, format, path);
	}

	std::vector<uint8> Image::encodePNG(const int32 filterMask) const
	{
		if (!*this)
		{
			Log(1, u"Image::encodePNG(): 空のイメージはエンコードできません。");
			return {};
		}
		return orx::encodePNG(*this, filterMask);
	}

	std::vector<uint8> Image::encodeJPEG(const int32 quality) const
	{
		if (!*this)
		{
			Log(1, u"Image::encodeJPEG(): 空のイメージはエンコードできません。");
			return {};
		}
		return orx::encodeJPEG(*this, quality);
	}

	Color blendColor(const Color& dst, const Color& src, const uint32 alpha)
	{
		// Both alphas multiply: 128 and 128 give 128 * 128 / 255 = 64. Clamping alpha keeps a at
		// 255 or less, so 255 - a cannot wrap. The destination's own alpha is kept.
		const uint32 a = src.a * std::min<uint32>(alpha, 255) / 255;
		const auto mix = [a](const uint32 s, const uint32 d) {
			return static_cast<uint8>((s * a + d * (255 - a)) / 255);
		};
		return Color(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), dst.a);
	}
}
