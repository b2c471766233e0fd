// PPM: ASCII "P3" files are read and written.
#include <string>
#include "engine/base/TextConversion.hpp"
#include "engine/image/ImageBytes.hpp"
#include "engine/image/ImageFileOutput.hpp"
#include "engine/image/ImageFormats.hpp"

namespace orx
{
	namespace
	{
		bool IsSpace(const uint8 c)
		{
			return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
		}

		class PPMScanner
		{
		public:
			PPMScanner(const std::vector<uint8>& bytes)
				: m_p(bytes.data()), m_end(bytes.data() + bytes.size()) {}

			// Header numbers: white space and '#' comments to the end of the line come between them,
			// so a header on one line and one split over several lines read alike.
			bool headerNumber(uint32& value)
			{
				for (;;)
				{
					while (m_p < m_end && IsSpace(*m_p))
					{
						++m_p;
					}
					if (m_p < m_end && *m_p == '#')
					{
						while (m_p < m_end && *m_p != '\n')
						{
							++m_p;
						}
						continue;
					}
					return number(value);
				}
			}

			// Pixel numbers: white space only.
			bool pixelNumber(uint32& value)
			{
				while (m_p < m_end && IsSpace(*m_p))
				{
					++m_p;
				}
				return number(value);
			}

			void skip(const size_t count)
			{
				m_p += std::min<size_t>(count, static_cast<size_t>(m_end - m_p));
			}

			size_t remaining() const { return static_cast<size_t>(m_end - m_p); }

		private:
			// A decimal number; a value above 65535 stays 65536 so nothing overflows.
			bool number(uint32& value)
			{
				if (m_p >= m_end || *m_p < '0' || *m_p > '9')
				{
					return false;
				}
				value = 0;
				while (m_p < m_end && '0' <= *m_p && *m_p <= '9')
				{
					value = std::min<uint32>(value * 10 + (*m_p - '0'), 65536);
					++m_p;
				}
				return true;
			}

			const uint8* m_p;

			const uint8* m_end;
		};
	}

	Image decodePPM(const FilePath& path)
	{
		BinaryReader reader(path);
		if (!reader.isOpened())
		{
			return Image();
		}
		const std::vector<uint8> bytes = reader.readAll();
		reader.close();

		PPMScanner scanner(bytes);
		scanner.skip(2); // "P3"
		uint32 width = 0;
		uint32 height = 0;
		uint32 maximum = 0;
		if (!scanner.headerNumber(width) || !scanner.headerNumber(height))
		{
			imagebytes::LogDamaged(u"decodePPM()", path);
			return Image();
		}
		if (width < 1 || width > ImageMaxSide || height < 1 || height > ImageMaxSide)
		{
			return Image();
		}
		if (!scanner.headerNumber(maximum))
		{
			imagebytes::LogDamaged(u"decodePPM()", path);
			return Image();
		}
		if (maximum < 1 || maximum > 255)
		{
			return Image();
		}

		// Every number takes at least one digit and one separator: refuse before allocating.
		const size_t count = static_cast<size_t>(width) * height * 3;
		if (scanner.remaining() < count * 2 - 1)
		{
			imagebytes::LogDamaged(u"decodePPM()", path);
			return Image();
		}

		Image image(width, height, Color(0, 0, 0, 255));
		Color* pixel = image.data();
		for (size_t i = 0; i < count / 3; ++i, ++pixel)
		{
			uint32 rgb[3];
			for (uint32& value : rgb)
			{
				if (!scanner.pixelNumber(value))
				{
					imagebytes::LogDamaged(u"decodePPM()", path);
					return Image();
				}
				// Values above the maximum are clamped so that scaling cannot overflow a byte.
				value = maximum == 255 ? (value & 0xFF) : std::min(value, maximum) * 255 / maximum;
			}
			*pixel = Color(static_cast<uint8>(rgb[0]), static_cast<uint8>(rgb[1]), static_cast<uint8>(rgb[2]), 255);
		}
		return image;
	}

	bool encodePPM(const Image& image, const FilePath& path)
	{
		const String header = u"P3\n" + ToWide(std::to_string(image.width())) + u" "
			+ ToWide(std::to_string(image.height())) + u"\n255\n";
		std::string text = ToNarrow(header);
		text.reserve(text.size() + static_cast<size_t>(image.width()) * image.height() * 12);

		const Color* pixels = image.data();
		const size_t count = static_cast<size_t>(image.width()) * image.height();
		// A line is three values of at most three digits, each followed by a blank or the line
		// feed: 12 bytes at most, which the indices below keep to where the compiler can see it.
		char line[12];
		for (size_t i = 0; i < count; ++i)
		{
			size_t n = 0;
			for (const uint8 v : { pixels[i].r, pixels[i].g, pixels[i].b })
			{
				if (v >= 100)
				{
					line[n++] = static_cast<char>('0' + v / 100);
				}
				if (v >= 10)
				{
					line[n++] = static_cast<char>('0' + v / 10 % 10);
				}
				line[n++] = static_cast<char>('0' + v % 10);
				line[n++] = ' ';
			}
			line[n - 1] = '\n';
			text.append(line, n);
		}

		ImageFileOutput out(path);
		if (!out.isOpened())
		{
			return false;
		}
		out.write(text.data(), text.size());
		return out.commit();
	}
}
