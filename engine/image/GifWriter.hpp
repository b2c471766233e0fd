// GifWriter: the engine's own GIF89a writer, with a median-cut palette searched through a k-d tree
// and an LZW coder. Frames are RGBA bytes, top row first.
#pragma once
#include <memory>
#include <vector>
#include "engine/base/String.hpp"
#include "engine/base/Types.hpp"

namespace orx
{
	class ImageFileOutput;

	// Colour 0 is the transparent index and always black. Tree nodes: root 1, children 2n and 2n + 1;
	// nodes from 2^bitDepth on are leaves (colour = node - 2^bitDepth).
	struct GifPalette
	{
		int32 bitDepth = 0;

		uint8 r[256] = {};
		uint8 g[256] = {};
		uint8 b[256] = {};

		// Inner nodes run up to 2^bitDepth - 1, so 256 entries hold every node of depth 8.
		uint8 treeSplitElt[256] = {};
		uint8 treeSplit[256] = {};
	};

	// Builds the palette of a frame. With previous set only the pixels whose colour changed take part.
	void makeGifPalette(const uint8* previous, const uint8* pixels, uint32 width, uint32 height, int32 bitDepth,
		GifPalette& palette);

	// The nearest palette colour (never colour 0) by the sum of the channel differences.
	void closestGifColor(const GifPalette& palette, int32 r, int32 g, int32 b, int32& bestIndex, int32& bestDiff,
		int32 treeRoot = 1);

	class GifWriter
	{
	public:
		GifWriter();

		~GifWriter();

		GifWriter(const GifWriter&) = delete;
		GifWriter& operator=(const GifWriter&) = delete;

		// Opens the file and writes the header (and the endless-loop block when delay is not 0).
		bool begin(const FilePath& path, uint32 width, uint32 height, uint32 delay);

		// Disposal mode 3 codes the whole frame; others code only what changed since the previous frame.
		bool writeFrame(const uint8* pixels, uint32 width, uint32 height, uint32 delay, int32 bitDepth,
			bool dither, int32 disposalMode);

		// Writes the trailer and moves the file into place; false when no file was open.
		bool end();

	private:
		std::unique_ptr<ImageFileOutput> m_file;

		// The previous frame as written: R, G, B and the palette index.
		std::vector<uint8> m_oldImage;

		bool m_firstFrame = true;

		void put(uint8 byte);

		void put16(uint32 value);
	};
}
