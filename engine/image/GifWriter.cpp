// GifWriter: palette by median cut, nearest colours through the split tree, LZW in 255-byte sub-blocks.
#include "engine/image/GifWriter.hpp"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "engine/image/ImageFileOutput.hpp"

namespace orx
{
	namespace
	{
		// Turns RGBA frames into a GIF file. begin writes the header, writeFrame may then run once
		// per frame, and end adds the trailer and commits; without an open file the last two
		// return false. A frame goes through a palette built from its own pixels, a tree search
		// that gives each opaque pixel an index, and LZW coding of those indices. m_oldImage links
		// the stages: it holds the indices being coded and the colours the next frame is compared
		// with.
		constexpr int32 TransparentIndex = 0;

		void SwapPixels(uint8* image, const size_t a, const size_t b)
		{
			for (int c = 0; c < 4; ++c)
			{
				std::swap(image[a * 4 + c], image[b * 4 + c]);
			}
		}

		// Values equal to the pivot go alternately left and right, so flat areas split evenly.
		size_t Partition(uint8* image, const size_t left, const size_t right, const int32 elt, const size_t pivotIndex)
		{
			// The value is copied first because the swap below moves the pivot pixel to the last
			// slot, out of the loop's way.
			const uint8 pivotValue = image[pivotIndex * 4 + elt];
			SwapPixels(image, pivotIndex, right - 1);
			size_t storeIndex = left;
			bool split = false;
			for (size_t i = left; i < right - 1; ++i)
			{
				const uint8 value = image[i * 4 + elt];
				if (value < pivotValue)
				{
					SwapPixels(image, i, storeIndex);
					++storeIndex;
				}
				else if (value == pivotValue)
				{
					// With five equal values the second and fourth go left and the result is index
					// 2, the middle. Sending them all right would return 0 and shrink the range by
					// just one pixel per pass.
					if (split)
					{
						SwapPixels(image, i, storeIndex);
						++storeIndex;
					}
					split = !split;
				}
			}
			SwapPixels(image, storeIndex, right - 1);
			return storeIndex;
		}

		// Quickselect: afterwards the pixel at neededCenter holds the median of the channel.
		void PartitionByMedian(uint8* image, size_t left, size_t right, const int32 com, const size_t neededCenter)
		{
			// Each pass drops at least the pivot from the range, so the loop ends; a range of one
			// pixel is already in place.
			while (left + 1 < right)
			{
				const size_t pivot = Partition(image, left, right, com, left + (right - left) / 2);
				if (pivot == neededCenter)
				{
					return;
				}
				if (pivot > neededCenter)
				{
					right = pivot;
				}
				else
				{
					left = pivot + 1;
				}
			}
		}

		// Shares the pixels among colours firstElt to lastElt - 1 and stores the cut at treeNode.
		// splitDist halves per level: at depth 8 the root covers 1 to 255 and cuts at 128, its
		// children cut at 64 and 192. The pixels are reordered in place.
		void SplitPalette(uint8* image, const size_t numPixels, const int32 firstElt, const int32 lastElt,
			const int32 splitElt, const int32 splitDist, const int32 treeNode, GifPalette& pal)
		{
			// Without pixels the colours of this range and the nodes below keep the zeros set by
			// makeGifPalette.
			if (lastElt <= firstElt || numPixels == 0)
			{
				return;
			}
			if (lastElt == firstElt + 1)
			{
				uint64 r = 0, g = 0, b = 0;
				for (size_t i = 0; i < numPixels; ++i)
				{
					r += image[i * 4 + 0];
					g += image[i * 4 + 1];
					b += image[i * 4 + 2];
				}
				// Adding half the count makes the division round to nearest: a sum of 5 over 2
				// pixels gives (5 + 1) / 2 = 3.
				r += numPixels / 2;
				g += numPixels / 2;
				b += numPixels / 2;
				pal.r[firstElt] = static_cast<uint8>(r / numPixels);
				pal.g[firstElt] = static_cast<uint8>(g / numPixels);
				pal.b[firstElt] = static_cast<uint8>(b / numPixels);
				return;
			}

			int32 lo[3] = { 255, 255, 255 };
			int32 hi[3] = { 0, 0, 0 };
			for (size_t i = 0; i < numPixels; ++i)
			{
				for (int c = 0; c < 3; ++c)
				{
					lo[c] = std::min<int32>(lo[c], image[i * 4 + c]);
					hi[c] = std::max<int32>(hi[c], image[i * 4 + c]);
				}
			}
			const int32 rRange = hi[0] - lo[0];
			const int32 gRange = hi[1] - lo[1];
			const int32 bRange = hi[2] - lo[2];
			// The widest channel is cut. Green wins a tie with either other channel, and blue wins
			// a tie with red when both exceed green.
			int32 splitCom = 1;
			if (bRange > gRange)
			{
				splitCom = 2;
			}
			if (rRange > bRange && rRange > gRange)
			{
				splitCom = 0;
			}

			// Pixels are divided in proportion to the colours on each side: 1000 pixels over
			// colours 1 to 255, cut at 128, give 1000 * 127 / 255 = 498 to the lower side. The
			// result stays below numPixels, so the read at subPixelsA is in range.
			const size_t subPixelsA = static_cast<size_t>(
				static_cast<uint64>(numPixels) * (splitElt - firstElt) / (lastElt - firstElt));
			const size_t subPixelsB = numPixels - subPixelsA;
			// Must run before the split value is read: it leaves lower or equal values before
			// subPixelsA and higher or equal ones from there on.
			PartitionByMedian(image, 0, numPixels, splitCom, subPixelsA);
			pal.treeSplitElt[treeNode] = static_cast<uint8>(splitCom);
			pal.treeSplit[treeNode] = image[subPixelsA * 4 + splitCom];

			SplitPalette(image, subPixelsA, firstElt, splitElt, splitElt - splitDist, splitDist / 2, treeNode * 2, pal);
			SplitPalette(image + subPixelsA * 4, subPixelsB, splitElt, lastElt, splitElt + splitDist, splitDist / 2,
				treeNode * 2 + 1, pal);
		}

		// LZW codes least significant bit first, in sub-blocks of up to 255 bytes.
		class BitStream
		{
		public:
			explicit BitStream(std::vector<uint8>& out)
				: m_out(out) {}

			void writeCode(uint32 code, const int32 length)
			{
				for (int32 i = 0; i < length; ++i)
				{
					writeBit(code & 1);
					code >>= 1;
					// Tested after every bit, since a block can fill up in the middle of a code.
					// The count only reaches 255 on a completed byte, so the reset in writeChunk
					// loses no bits.
					if (m_chunkIndex == 255)
					{
						writeChunk();
					}
				}
			}

			void finish()
			{
				// Pads the last byte with zero bits; otherwise the bits still waiting in m_byte
				// would never reach the output.
				while (m_bitIndex)
				{
					writeBit(0);
				}
				if (m_chunkIndex)
				{
					writeChunk();
				}
			}

		private:
			void writeBit(const uint32 bit)
			{
				m_byte |= static_cast<uint8>((bit & 1) << m_bitIndex);
				if (++m_bitIndex > 7)
				{
					m_chunk[m_chunkIndex++] = m_byte;
					m_bitIndex = 0;
					m_byte = 0;
				}
			}

			void writeChunk()
			{
				m_out.push_back(static_cast<uint8>(m_chunkIndex));
				m_out.insert(m_out.end(), m_chunk, m_chunk + m_chunkIndex);
				m_bitIndex = 0;
				m_byte = 0;
				m_chunkIndex = 0;
			}

			std::vector<uint8>& m_out;
			uint8 m_byte = 0;
			uint32 m_bitIndex = 0;
			uint32 m_chunkIndex = 0;
			uint8 m_chunk[256] = {};
		};
	}

	void makeGifPalette(const uint8* previous, const uint8* pixels, const uint32 width, const uint32 height,
		const int32 bitDepth, GifPalette& palette)
	{
		palette = GifPalette{};
		palette.bitDepth = bitDepth;

		const size_t count = static_cast<size_t>(width) * height;
		// A working copy, because the median cut shuffles the pixels.
		std::vector<uint8> image(pixels, pixels + count * 4);
		size_t numPixels = count;
		if (previous)
		{
			numPixels = 0;
			for (size_t i = 0; i < count; ++i)
			{
				if (std::memcmp(pixels + i * 4, previous + i * 4, 3) != 0)
				{
					std::memcpy(image.data() + numPixels * 4, pixels + i * 4, 4);
					++numPixels;
				}
			}
		}

		const int32 lastElt = 1 << bitDepth;
		const int32 splitElt = lastElt / 2;
		const int32 splitDist = splitElt / 2;
		// Starting at 1 keeps index 0 out of the cut, so the leftmost leaf covers a single colour
		// and ends one level early.
		SplitPalette(image.data(), numPixels, 1, lastElt, splitElt, splitDist, 1, palette);

		// That early leaf still has two children, colours 0 and 1. A split at 0 sends every search
		// to colour 1 first, as no channel value is below 0.
		palette.treeSplit[1 << (bitDepth - 1)] = 0;
		palette.treeSplitElt[1 << (bitDepth - 1)] = 0;
		palette.r[0] = palette.g[0] = palette.b[0] = 0;
	}

	void closestGifColor(const GifPalette& palette, const int32 r, const int32 g, const int32 b, int32& bestIndex,
		int32& bestDiff, const int32 treeRoot)
	{
		// At depth 8 node 300 is a leaf and stands for colour 300 - 256 = 44.
		if (treeRoot > (1 << palette.bitDepth) - 1)
		{
			const int32 index = treeRoot - (1 << palette.bitDepth);
			if (index == TransparentIndex)
			{
				return;
			}
			const int32 diff = std::abs(r - palette.r[index]) + std::abs(g - palette.g[index]) + std::abs(b - palette.b[index]);
			if (diff < bestDiff)
			{
				bestIndex = index;
				bestDiff = diff;
			}
			return;
		}

		const int32 comps[3] = { r, g, b };
		const int32 splitComp = comps[palette.treeSplitElt[treeRoot]];
		const int32 splitPos = palette.treeSplit[treeRoot];
		if (splitPos > splitComp)
		{
			closestGifColor(palette, r, g, b, bestIndex, bestDiff, treeRoot * 2);
			// A colour averaged from pixels beyond the split differs by at least the gap in this
			// channel alone. With a split at 100 and a value of 90, a best difference of 8 skips
			// the other side and 12 searches it.
			if (bestDiff > splitPos - splitComp)
			{
				closestGifColor(palette, r, g, b, bestIndex, bestDiff, treeRoot * 2 + 1);
			}
		}
		else
		{
			closestGifColor(palette, r, g, b, bestIndex, bestDiff, treeRoot * 2 + 1);
			if (bestDiff > splitComp - splitPos)
			{
				closestGifColor(palette, r, g, b, bestIndex, bestDiff, treeRoot * 2);
			}
		}
	}

	GifWriter::GifWriter() = default;

	GifWriter::~GifWriter() = default;

	void GifWriter::put(const uint8 byte)
	{
		m_file->write(&byte, 1);
	}

	void GifWriter::put16(const uint32 value)
	{
		// Low byte first: 320 is written as 0x40, 0x01.
		put(static_cast<uint8>(value));
		put(static_cast<uint8>(value >> 8));
	}

	bool GifWriter::begin(const FilePath& path, const uint32 width, const uint32 height, const uint32 delay)
	{
		m_file = std::make_unique<ImageFileOutput>(path);
		if (!m_file->isOpened())
		{
			// Dropping the output makes later writeFrame and end calls return false.
			m_file.reset();
			return false;
		}
		m_firstFrame = true;
		// The size set here binds all frames: writeFrame refuses any whose pixel count differs.
		m_oldImage.assign(static_cast<size_t>(width) * height * 4, 0);

		m_file->write("GIF89a", 6);
		put16(width);
		put16(height);
		put(0xF0);
		put(0);
		put(0);
		const uint8 globalTable[6] = {};
		m_file->write(globalTable, sizeof(globalTable));

		if (delay != 0)
		{
			static constexpr uint8 loop[] = { 0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
				0x03, 0x01, 0x00, 0x00, 0x00 };
			m_file->write(loop, sizeof(loop));
		}
		return true;
	}

	bool GifWriter::writeFrame(const uint8* pixels, const uint32 width, const uint32 height, const uint32 delay,
		const int32 bitDepth, bool, const int32 disposalMode)
	{
		if (!m_file || m_oldImage.size() != static_cast<size_t>(width) * height * 4 || bitDepth < 1 || bitDepth > 8)
		{
			return false;
		}
		// The first frame has nothing to compare with; checked against the zeroed buffer, its
		// black pixels would pass for unchanged.
		const uint8* previous = m_firstFrame ? nullptr : m_oldImage.data();
		m_firstFrame = false;
		const uint8* changedFrom = disposalMode == 3 ? nullptr : previous;

		GifPalette palette;
		makeGifPalette(changedFrom, pixels, width, height, bitDepth, palette);

		const size_t count = static_cast<size_t>(width) * height;
		// The comparison buffer is overwritten in place, so the palette has to be built before
		// this loop, and each pixel is compared before it is stored.
		uint8* out = m_oldImage.data();
		for (size_t i = 0; i < count; ++i)
		{
			const uint8* in = pixels + i * 4;
			uint8* o = out + i * 4;
			// The comparison is with the palette colour written earlier, not the earlier input: a
			// channel of 200 that was stored as 198 counts as changed when 200 comes again.
			if (changedFrom && std::memcmp(in, changedFrom + i * 4, 3) == 0)
			{
				// Unchanged: transparent, so the previous frame shows through.
				o[3] = TransparentIndex;
			}
			else if (in[3] == 255)
			{
				// The start difference lies above the largest possible one, 3 * 255 = 765, so the
				// first colour reached replaces it.
				int32 bestIndex = 1;
				int32 bestDiff = 1000000;
				closestGifColor(palette, in[0], in[1], in[2], bestIndex, bestDiff);
				o[0] = palette.r[bestIndex];
				o[1] = palette.g[bestIndex];
				o[2] = palette.b[bestIndex];
				o[3] = static_cast<uint8>(bestIndex);
			}
			else
			{
				o[0] = o[1] = o[2] = 0;
				o[3] = TransparentIndex;
			}
		}

		std::vector<uint8> bytes;
		bytes.reserve(count / 2 + 1024);
		const auto push16 = [&bytes](const uint32 v) {
			bytes.push_back(static_cast<uint8>(v));
			bytes.push_back(static_cast<uint8>(v >> 8));
		};
		// Both flag values mark a transparent index; 0x05 leaves the frame in place for the next
		// one, 0x09 clears it to the background.
		bytes.insert(bytes.end(), { 0x21, 0xF9, 0x04, static_cast<uint8>(disposalMode == 3 ? 0x09 : 0x05) });
		push16(delay);
		bytes.insert(bytes.end(), { static_cast<uint8>(TransparentIndex), 0x00, 0x2C });
		push16(0);
		push16(0);
		push16(width);
		push16(height);
		// Announces a colour table of 2^bitDepth entries belonging to this frame: depth 8 gives
		// 0x87 and 256 entries.
		bytes.push_back(static_cast<uint8>(0x80 + bitDepth - 1));
		bytes.insert(bytes.end(), { 0, 0, 0 });
		for (int32 i = 1; i < (1 << bitDepth); ++i)
		{
			bytes.insert(bytes.end(), { palette.r[i], palette.g[i], palette.b[i] });
		}

		const int32 minCodeSize = bitDepth;
		const uint32 clearCode = 1u << bitDepth;
		bytes.push_back(static_cast<uint8>(minCodeSize));

		// One row of 256 successors per code. Zero can mean "no entry" because new codes start
		// above clearCode + 1.
		std::vector<uint16> codeTree(4096 * 256, 0);
		int32 curCode = -1;
		int32 codeSize = minCodeSize + 1;
		uint32 maxCode = clearCode + 1;
		BitStream stream(bytes);
		stream.writeCode(clearCode, codeSize);
		for (size_t i = 0; i < count; ++i)
		{
			const uint8 next = out[i * 4 + 3];
			if (curCode < 0)
			{
				curCode = next;
			}
			else if (const uint16 code = codeTree[static_cast<size_t>(curCode) * 256 + next])
			{
				curCode = code;
			}
			else
			{
				stream.writeCode(static_cast<uint32>(curCode), codeSize);
				codeTree[static_cast<size_t>(curCode) * 256 + next] = static_cast<uint16>(++maxCode);
				// At depth 8 codes start nine bits wide; the entry numbered 512 is the first that
				// needs ten.
				if (maxCode >= (1u << codeSize))
				{
					++codeSize;
				}
				// 4095 is the last 12-bit code, so the table restarts. The clear code still goes
				// out at the old width, which is what the decoder expects.
				if (maxCode == 4095)
				{
					stream.writeCode(clearCode, codeSize);
					std::fill(codeTree.begin(), codeTree.end(), 0);
					codeSize = minCodeSize + 1;
					maxCode = clearCode + 1;
				}
				curCode = next;
			}
		}
		stream.writeCode(static_cast<uint32>(curCode), codeSize);
		stream.writeCode(clearCode, codeSize);
		// After a clear code the width is back at its start, so the end code does not use
		// codeSize.
		stream.writeCode(clearCode + 1, minCodeSize + 1);
		stream.finish();
		bytes.push_back(0);

		// A failed write is not reported here; m_file remembers it and end returns false.
		m_file->write(bytes.data(), bytes.size());
		return true;
	}

	bool GifWriter::end()
	{
		if (!m_file)
		{
			return false;
		}
		put(0x3B);
		const bool written = m_file->commit();
		m_file.reset();
		m_oldImage.clear();
		m_oldImage.shrink_to_fit();
		return written;
	}
}
