// TIFF through libtiff over memory: 8- and 16-bit RGB and RGBA pages read as stored, every other
// page through libtiff's RGBA interface (so any photometric and bit depth it supports); written as
// 8-bit RGBA with unassociated alpha and LZW.
#include <algorithm>
#include <cstring>
#include <tiffio.h>
#include "engine/image/Imaging.hpp"

namespace orx::imaging
{
	namespace
	{
		// The file behind the libtiff callbacks. With growing null it reads the caller's bytes;
		// with growing set it writes to that vector, and data and size are unused. It owns neither
		// buffer.
		struct Memory
		{
			const uint8* data = nullptr;
			std::vector<uint8>* growing = nullptr;
			size_t size = 0;
			size_t position = 0;

			size_t length() const { return growing ? growing->size() : size; }
		};

		tmsize_t MemoryRead(thandle_t handle, void* buffer, tmsize_t count)
		{
			auto* m = static_cast<Memory*>(handle);
			const uint8* base = m->growing ? m->growing->data() : m->data;
			// A seek may have left position past the end; that counts as nothing available, where
			// a plain subtraction would wrap around.
			const size_t available = m->position < m->length() ? m->length() - m->position : 0;
			const size_t n = std::min<size_t>(static_cast<size_t>(std::max<tmsize_t>(count, 0)), available);
			if (n > 0)
			{
				std::memcpy(buffer, base + m->position, n);
			}
			m->position += n;
			return static_cast<tmsize_t>(n);
		}

		// Overwrites or extends at position, as a file would, because libtiff goes back to patch
		// offsets it wrote earlier. Writing to a read-only Memory fails with -1.
		tmsize_t MemoryWrite(thandle_t handle, void* buffer, tmsize_t count)
		{
			auto* m = static_cast<Memory*>(handle);
			if (!m->growing || count < 0)
			{
				return -1;
			}
			// After a seek past the end the gap is filled with zeros: with 100 bytes held,
			// position 120 and count 10, the vector grows to 130 and bytes 100 to 119 are zero.
			const size_t end = m->position + static_cast<size_t>(count);
			if (end > m->growing->size())
			{
				m->growing->resize(end);
			}
			std::memcpy(m->growing->data() + m->position, buffer, static_cast<size_t>(count));
			m->position = end;
			return count;
		}

		// Any whence other than SEEK_CUR and SEEK_END counts from the start. Moving past the end
		// is allowed and does not grow the buffer; only a target before the start fails.
		toff_t MemorySeek(thandle_t handle, toff_t offset, int whence)
		{
			auto* m = static_cast<Memory*>(handle);
			int64 base = 0;
			if (whence == SEEK_CUR)
			{
				base = static_cast<int64>(m->position);
			}
			else if (whence == SEEK_END)
			{
				base = static_cast<int64>(m->length());
			}
			// toff_t is unsigned, so a backward seek arrives as a huge value; the signed cast
			// turns it back into a negative offset.
			const int64 target = base + static_cast<int64>(offset);
			if (target < 0)
			{
				return static_cast<toff_t>(-1);
			}
			m->position = static_cast<size_t>(target);
			return static_cast<toff_t>(target);
		}

		// There is nothing to release here: the bytes belong to the caller of DecodeTIFF or to the
		// vector in EncodeTIFF.
		int MemoryClose(thandle_t)
		{
			return 0;
		}

		toff_t MemorySize(thandle_t handle)
		{
			return static_cast<toff_t>(static_cast<Memory*>(handle)->length());
		}

		// Bytes being read are offered as a mapping: libtiff reads some files correctly only that way.
		int MemoryMap(thandle_t handle, void** base, toff_t* size)
		{
			auto* m = static_cast<Memory*>(handle);
			// Returning 0 makes libtiff use the read and seek callbacks. A growing vector cannot
			// be mapped, since a resize may move its storage.
			if (m->growing || !m->data)
			{
				return 0;
			}
			*base = const_cast<uint8*>(m->data);
			*size = static_cast<toff_t>(m->size);
			return 1;
		}

		void MemoryUnmap(thandle_t, void*, toff_t) {}

		// libtiff reports through process-wide handlers; a damaged file must not print.
		void QuietLibTIFF()
		{
			// The static initializer runs once, on the first Open, and takes effect for every use
			// of libtiff in the process.
			static const bool once = [] {
				TIFFSetErrorHandler(nullptr);
				TIFFSetWarningHandler(nullptr);
				return true;
			}();
			(void)once;
		}

		// The layout of a page that is read as stored: 8- or 16-bit unsigned RGB or RGBA, samples
		// interleaved, top row first, in strips or tiles. libtiff's RGBA interface would premultiply
		// alpha in 8 bits, losing levels where alpha is low.
		struct DirectLayout
		{
			// Bits per sample, 8 or 16 once DirectLayoutOf has succeeded.
			uint32 bits = 0;
			// Samples per pixel: 3 for RGB, 4 when alpha follows the colour.
			uint32 samples = 0;
			// True when the page declares its colour as already multiplied by alpha.
			bool associated = false;
		};

		// Decides the route of a page: true fills layout for ReadDirect, false leaves it untouched
		// and sends the page to ReadThroughRGBA. A greyscale, palette, planar or rotated page
		// gives false.
		bool DirectLayoutOf(TIFF* tiff, DirectLayout& layout)
		{
			uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
			uint16_t orientation = ORIENTATION_TOPLEFT, format = SAMPLEFORMAT_UINT, extraCount = 0;
			uint16_t* extra = nullptr;
			TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
			TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
			TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
			TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
			TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
			TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
			// The photometric tag is asked for without a default, so a page that lacks it is not
			// read directly.
			if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_RGB
				|| (bits != 8 && bits != 16) || planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT
				|| format != SAMPLEFORMAT_UINT)
			{
				return false;
			}
			// A fourth sample counts as alpha only when the page declares it so; with an
			// unspecified extra sample the page is not read directly.
			const bool alpha = samples == 4 && extraCount == 1 && extra
				&& (extra[0] == EXTRASAMPLE_UNASSALPHA || extra[0] == EXTRASAMPLE_ASSOCALPHA);
			if (!(samples == 3 && extraCount == 0) && !alpha)
			{
				return false;
			}
			layout = DirectLayout{ bits, samples, alpha && extra[0] == EXTRASAMPLE_ASSOCALPHA };
			return true;
		}

		// 16-bit levels to 8 bits, rounded to the nearest (v / 257).
		uint8 To8(const uint32 v)
		{
			// Since 65535 = 255 * 257, both ends map exactly. 128 still gives 0, 129 gives 1 and
			// 32768 gives 128.
			return static_cast<uint8>((v + 128) / 257);
		}

		// count pixels of stored samples to B, G, R, A bytes.
		void ConvertPixels(const DirectLayout& layout, const uint8* source, const size_t count, uint8* out)
		{
			// Only used when bits is 16. libtiff has already put the samples into the machine's
			// byte order.
			const uint16* wide = reinterpret_cast<const uint16*>(source);
			for (size_t i = 0; i < count; ++i, out += 4)
			{
				// Alpha is preset to full scale for the page's depth, so a three-sample page comes
				// out opaque.
				uint32 v[4] = { 0, 0, 0, layout.bits == 8 ? 255u : 65535u };
				for (uint32 k = 0; k < layout.samples; ++k)
				{
					v[k] = layout.bits == 8 ? source[i * layout.samples + k] : wide[i * layout.samples + k];
				}
				if (layout.associated)
				{
					const uint32 top = v[3];
					for (uint32 k = 0; k < 3; ++k)
					{
						v[k] = top == 0 ? 0 : std::min(top, (v[k] * (layout.bits == 8 ? 255u : 65535u) + top / 2) / top);
					}
				}
				for (uint32 k = 0; k < 4; ++k)
				{
					const uint8 byte = layout.bits == 8 ? static_cast<uint8>(v[k]) : To8(v[k]);
					// Swaps red and blue on the way out: sample 0 goes to byte 2, sample 2 to byte
					// 0, while green and alpha keep their places.
					out[k == 3 ? 3 : 2 - k] = byte;
				}
			}
		}

		// out must already hold width * height * 4 bytes. False means a layout whose sizes do not
		// add up or a tile or strip that could not be read in full; out may then be partly filled.
		bool ReadDirect(TIFF* tiff, const DirectLayout& layout, const uint32 width, const uint32 height,
			std::vector<uint8>& out)
		{
			const size_t pixelBytes = size_t(layout.samples) * layout.bits / 8;
			std::vector<uint8> buffer;
			if (TIFFIsTiled(tiff))
			{
				uint32_t tileWidth = 0, tileHeight = 0;
				TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
				TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
				const tmsize_t tileBytes = TIFFTileSize(tiff);
				// The row offsets below assume tightly packed tiles, so libtiff's tile size has to
				// match the computed one exactly.
				if (tileWidth == 0 || tileHeight == 0 || tileBytes <= 0
					|| static_cast<uint64>(tileBytes) != uint64(tileWidth) * tileHeight * pixelBytes)
				{
					return false;
				}
				buffer.resize(static_cast<size_t>(tileBytes));
				for (uint32 y0 = 0; y0 < height; y0 += tileHeight)
				{
					for (uint32 x0 = 0; x0 < width; x0 += tileWidth)
					{
						if (TIFFReadTile(tiff, buffer.data(), x0, y0, 0, 0) != tileBytes)
						{
							return false;
						}
						// Tiles at the right and bottom edges are stored full size with padding.
						// With a width of 100 and tiles of 64, the second tile starts at 64 and
						// only 36 of its columns are used.
						const uint32 columns = std::min(tileWidth, width - x0);
						for (uint32 row = 0; row < tileHeight && y0 + row < height; ++row)
						{
							ConvertPixels(layout, buffer.data() + size_t(row) * tileWidth * pixelBytes, columns,
								out.data() + (size_t(y0 + row) * width + x0) * 4);
						}
					}
				}
				return true;
			}
			uint32_t rowsPerStrip = 0;
			TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
			// The default for a missing tag is the largest 32-bit value, meaning one strip for the
			// whole page. The clamp turns that into height and keeps zero from stalling the loop
			// below.
			rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
			const size_t rowBytes = size_t(width) * pixelBytes;
			// buffer is sized from rowBytes, so a page whose rows libtiff measures differently is
			// refused.
			if (static_cast<uint64>(TIFFScanlineSize(tiff)) != rowBytes)
			{
				return false;
			}
			buffer.resize(rowBytes * rowsPerStrip);
			for (uint32 y0 = 0; y0 < height; y0 += rowsPerStrip)
			{
				// The last strip may be shorter: 100 rows in strips of 32 leave 4 for the strip at
				// row 96. Fewer bytes than wanted fail the page.
				const uint32 rows = std::min(rowsPerStrip, height - y0);
				const tmsize_t wanted = static_cast<tmsize_t>(rowBytes * rows);
				if (TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, y0, 0), buffer.data(), wanted) != wanted)
				{
					return false;
				}
				ConvertPixels(layout, buffer.data(), size_t(rows) * width, out.data() + size_t(y0) * width * 4);
			}
			return true;
		}

		// Looks at the first extra sample only. One of unspecified meaning does not count, and
		// ReadThroughRGBA then leaves the colours undivided.
		bool HasAlpha(TIFF* tiff)
		{
			uint16_t extraCount = 0;
			uint16_t* extra = nullptr;
			TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
			return extraCount > 0 && extra && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
		}

		// Any other layout through libtiff's RGBA interface, to B, G, R, A bytes.
		bool ReadThroughRGBA(TIFF* tiff, const uint32 width, const uint32 height, std::vector<uint8>& pixels)
		{
			// Words 0xAABBGGRR, so the bytes come out R, G, B, A, top row first, colour premultiplied
			// by alpha; it is divided out again, as a straight-alpha picture holds it.
			if (!TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(pixels.data()),
				ORIENTATION_TOPLEFT, 1))
			{
				return false;
			}
			const bool alpha = HasAlpha(tiff);
			for (size_t i = 0; i < pixels.size(); i += 4)
			{
				if (alpha)
				{
					const uint32 a = pixels[i + 3];
					for (size_t k = 0; k < 3; ++k)
					{
						// Divides alpha out with rounding: colour 64 at alpha 128 gives (64 * 255
						// + 64) / 128 = 128. Where alpha is 0 the colour is lost and set to 0,
						// which also avoids dividing by zero.
						pixels[i + k] = a == 0 ? 0 : static_cast<uint8>(std::min<uint32>(255, (pixels[i + k] * 255u + a / 2) / a));
					}
				}
				std::swap(pixels[i], pixels[i + 2]);
			}
			return true;
		}

		// libtiff keeps the address of memory, so the object must stay in place until TIFFClose;
		// both callers hold it as a local variable. The file name is only a label.
		TIFF* Open(Memory& memory, const char* mode)
		{
			QuietLibTIFF();
			return TIFFClientOpen("memory", mode, &memory, MemoryRead, MemoryWrite, MemorySeek, MemoryClose,
				MemorySize, MemoryMap, MemoryUnmap);
		}
	}

	bool DecodeTIFF(const std::span<const uint8> bytes, const size_t maxFrames, const uint64 maxPixels,
		const size_t maxTotalBytes, std::vector<Frame>& frames)
	{
		Memory memory;
		memory.data = bytes.data();
		memory.size = bytes.size();
		TIFF* tiff = Open(memory, "r");
		if (!tiff)
		{
			return false;
		}
		bool ok = true;
		size_t total = 0;
		for (;;)
		{
			uint32_t width = 0, height = 0;
			TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
			TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
			char message[1024] = {};
			// A missing size tag leaves its side at 0 and is refused here. The TIFFRGBAImageOK
			// test applies to every page, also to those that ReadDirect then handles.
			if (width == 0 || height == 0 || uint64(width) * height > maxPixels || !TIFFRGBAImageOK(tiff, message))
			{
				ok = false;
				break;
			}
			const size_t frameBytes = size_t(width) * height * 4;
			// Counted before the frame is allocated, so a page over the budget costs no memory.
			total += frameBytes;
			if (total > maxTotalBytes)
			{
				ok = false;
				break;
			}
			Frame frame{ width, height, std::vector<uint8>(frameBytes) };
			DirectLayout layout;
			ok = DirectLayoutOf(tiff, layout) ? ReadDirect(tiff, layout, width, height, frame.bgra)
				: ReadThroughRGBA(tiff, width, height, frame.bgra);
			if (!ok)
			{
				break;
			}
			frames.push_back(std::move(frame));
			// Once maxFrames is reached the next directory is not touched, so damage in later
			// pages does not fail the call.
			if ((maxFrames != 0 && frames.size() >= maxFrames) || TIFFLastDirectory(tiff))
			{
				break;
			}
			// A next page that cannot be read is damage, not the end of the file.
			if (!TIFFReadDirectory(tiff))
			{
				ok = false;
				break;
			}
		}
		// Every break leads here, so the handle is closed on success and failure alike. Pages
		// finished before a failure stay in frames although the result is false.
		TIFFClose(tiff);
		return ok && !frames.empty();
	}

	std::vector<uint8> EncodeTIFF(const uint8* bgra, const uint32 width, const uint32 height)
	{
		std::vector<uint8> out;
		Memory memory;
		memory.growing = &out;
		TIFF* tiff = Open(memory, "w");
		if (!tiff)
		{
			return {};
		}
		const uint16_t extra[1] = { EXTRASAMPLE_UNASSALPHA };
		bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height)
			&& TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4)
			&& TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra)
			&& TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB)
			&& TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
			&& TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT)
			&& TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW)
			&& TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
		std::vector<uint8> row(size_t(width) * 4);
		for (uint32 y = 0; ok && y < height; ++y)
		{
			const uint8* source = bgra + size_t(y) * width * 4;
			for (size_t i = 0; i < row.size(); i += 4)
			{
				// libtiff expects R, G, B, A, so red and blue change places. The swap is done in a
				// row of its own because the source is const.
				row[i] = source[i + 2];
				row[i + 1] = source[i + 1];
				row[i + 2] = source[i];
				row[i + 3] = source[i + 3];
			}
			ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
		}
		// The directory is written only when every row succeeded.
		ok = ok && TIFFWriteDirectory(tiff);
		// Closing flushes what libtiff still holds into out and has to happen even after an error,
		// so the result is judged only afterwards.
		TIFFClose(tiff);
		if (!ok)
		{
			return {};
		}
		return out;
	}
}
