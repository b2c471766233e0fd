// GIF through giflib. Decoding composes every frame on the logical screen with its disposal method;
// encoding maps the picture onto one fixed 256-entry palette (a 6 x 6 x 6 cube, 39 greys and a
// transparent entry), so that single-frame encodings share their colour table and can be spliced.
#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include "engine/image/Imaging.hpp"

namespace orx::imaging
{
	namespace
	{
		// The read cursor behind ReadInput. position never passes size, so the subtraction there
		// cannot wrap around.
		struct Input
		{
			const uint8* data;
			size_t size;
			size_t position;
		};

		int ReadInput(GifFileType* gif, GifByteType* out, const int count)
		{
			auto* input = static_cast<Input*>(gif->UserData);
			// A request past the end is cut to what is left: with 10 bytes remaining and 16 asked
			// for, 10 are copied and returned. giflib takes the short count as a read error, which
			// is how a truncated file ends the decoding.
			const size_t n = std::min<size_t>(static_cast<size_t>(std::max(count, 0)), input->size - input->position);
			std::memcpy(out, input->data + input->position, n);
			input->position += n;
			return static_cast<int>(n);
		}

		int WriteOutput(GifFileType* gif, const GifByteType* data, const int count)
		{
			auto* out = static_cast<std::vector<uint8>*>(gif->UserData);
			out->insert(out->end(), data, data + count);
			return count;
		}

		// Closes the decoder on every way out of DecodeGIF, including the early returns. The
		// pointer is null when opening failed, and then there is nothing to close.
		struct GifCloser
		{
			GifFileType* gif;
			~GifCloser()
			{
				if (gif)
				{
					int error = 0;
					DGifCloseFile(gif, &error);
				}
			}
		};

		// Skips the rest of an extension's sub-blocks.
		bool SkipExtension(GifFileType* gif, GifByteType* block)
		{
			// giflib sets block to null at the terminating empty sub-block. The stream must be
			// read up to there before the next record type can be asked for.
			while (block)
			{
				if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
				{
					return false;
				}
			}
			return true;
		}

		// The rows of an interlaced image in the order they are stored.
		std::vector<uint32> RowOrder(const uint32 height, const bool interlaced)
		{
			std::vector<uint32> rows;
			rows.reserve(height);
			if (!interlaced)
			{
				for (uint32 y = 0; y < height; ++y)
				{
					rows.push_back(y);
				}
				return rows;
			}
			// Each pass has its first row and its step. For a height of 10 the stored order is 0,
			// 8, then 4, then 2, 6, then 1, 3, 5, 7, 9, so every row turns up exactly once.
			constexpr uint32 start[4] = { 0, 4, 2, 1 };
			constexpr uint32 step[4] = { 8, 8, 4, 2 };
			for (int pass = 0; pass < 4; ++pass)
			{
				for (uint32 y = start[pass]; y < height; y += step[pass])
				{
					rows.push_back(y);
				}
			}
			return rows;
		}
	}

	bool DecodeGIF(const std::span<const uint8> bytes, const size_t maxFrames, const uint64 maxPixels,
		const size_t maxTotalBytes, std::vector<Frame>& frames)
	{
		Input input{ bytes.data(), bytes.size(), 0 };
		int error = 0;
		GifCloser closer{ DGifOpen(&input, ReadInput, &error) };
		GifFileType* gif = closer.gif;
		if (!gif)
		{
			return false;
		}
		const uint32 width = static_cast<uint32>(std::max(gif->SWidth, 0));
		const uint32 height = static_cast<uint32>(std::max(gif->SHeight, 0));
		// The declared screen size is checked before the canvas is allocated, since a few header
		// bytes can claim a very large one.
		if (width == 0 || height == 0 || uint64(width) * height > maxPixels)
		{
			return false;
		}
		const size_t frameBytes = size_t(width) * height * 4;
		// The screen starts transparent; frames draw over what the previous one left.
		std::vector<uint8> canvas(frameBytes, 0);
		std::vector<uint8> saved;
		std::vector<GifPixelType> line;
		// Holds the settings for the next image only. A graphic control extension fills it, the
		// image uses it, and it is reset afterwards so that an image without an extension gets the
		// defaults.
		GraphicsControlBlock control{ DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
		int lastDisposal = DISPOSAL_UNSPECIFIED;
		int lastLeft = 0, lastTop = 0, lastWidth = 0, lastHeight = 0;

		for (;;)
		{
			GifRecordType record = UNDEFINED_RECORD_TYPE;
			if (DGifGetRecordType(gif, &record) == GIF_ERROR)
			{
				return false;
			}
			if (record == TERMINATE_RECORD_TYPE)
			{
				break;
			}
			if (record == EXTENSION_RECORD_TYPE)
			{
				int code = 0;
				GifByteType* block = nullptr;
				if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
				{
					return false;
				}
				// block[0] is the length of the sub-block and its payload starts one byte later,
				// hence block + 1 in the call below.
				if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
				{
					DGifExtensionToGCB(block[0], block + 1, &control);
				}
				if (!SkipExtension(gif, block))
				{
					return false;
				}
				continue;
			}
			if (record != IMAGE_DESC_RECORD_TYPE)
			{
				return false;
			}
			if (DGifGetImageDesc(gif) == GIF_ERROR)
			{
				return false;
			}
			const GifImageDesc& desc = gif->Image;
			// The image rectangle is checked apart from the screen, because it may be larger than
			// the screen or lie partly outside it.
			if (desc.Width <= 0 || desc.Height <= 0 || uint64(desc.Width) * uint64(desc.Height) > maxPixels)
			{
				return false;
			}
			// An image's own colour table takes precedence over the shared one of the screen.
			const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
			if (!map || !map->Colors)
			{
				return false;
			}
			// Every frame is stored as a full canvas, so a 1 x 1 image on a 100 x 100 screen still
			// costs 40,000 bytes of the budget.
			if ((frames.size() + 1) * frameBytes > maxTotalBytes)
			{
				return false;
			}

			// Undo what the previous frame asked to be undone.
			if (lastDisposal == DISPOSE_BACKGROUND)
			{
				// Clears the previous image's rectangle, clipped to the screen, to transparent
				// rather than to the screen's background colour.
				for (int y = std::max(lastTop, 0); y < std::min<int>(lastTop + lastHeight, static_cast<int>(height)); ++y)
				{
					for (int x = std::max(lastLeft, 0); x < std::min<int>(lastLeft + lastWidth, static_cast<int>(width)); ++x)
					{
						std::memset(&canvas[(size_t(y) * width + x) * 4], 0, 4);
					}
				}
			}
			else if (lastDisposal == DISPOSE_PREVIOUS && saved.size() == canvas.size())
			{
				canvas = saved;
			}
			// The copy must be taken after the previous frame has been undone and before this one
			// draws, otherwise restoring it would bring back the wrong picture.
			if (control.DisposalMode == DISPOSE_PREVIOUS)
			{
				saved = canvas;
			}

			line.resize(static_cast<size_t>(desc.Width));
			for (const uint32 row : RowOrder(static_cast<uint32>(desc.Height), desc.Interlace))
			{
				// The row is read even when it falls outside the screen: the compressed pixels are
				// one continuous stream, and skipping a read would shift all later rows.
				if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
				{
					return false;
				}
				const int64 y = int64(desc.Top) + row;
				if (y < 0 || y >= height)
				{
					continue;
				}
				for (int x = 0; x < desc.Width; ++x)
				{
					const int64 cx = int64(desc.Left) + x;
					const int index = line[x];
					// NO_TRANSPARENT_COLOR is negative and so matches no index. A transparent
					// pixel keeps what the canvas already shows.
					if (cx < 0 || cx >= width || index == control.TransparentColor)
					{
						continue;
					}
					uint8* out = &canvas[(size_t(y) * width + size_t(cx)) * 4];
					// An index beyond the colour table draws opaque black instead of reading past
					// the table.
					if (index < map->ColorCount)
					{
						const GifColorType& c = map->Colors[index];
						out[0] = c.Blue;
						out[1] = c.Green;
						out[2] = c.Red;
					}
					else
					{
						out[0] = out[1] = out[2] = 0;
					}
					out[3] = 255;
				}
			}
			frames.push_back(Frame{ width, height, canvas });
			// Disposal takes effect only when the next image arrives, so the mode and rectangle
			// are remembered here and the frame just stored shows the picture before it.
			lastDisposal = control.DisposalMode;
			lastLeft = desc.Left;
			lastTop = desc.Top;
			lastWidth = desc.Width;
			lastHeight = desc.Height;
			control = GraphicsControlBlock{ DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
			if (maxFrames != 0 && frames.size() >= maxFrames)
			{
				break;
			}
		}
		return !frames.empty();
	}

	namespace
	{
		constexpr int CubeLevels = 6;
		constexpr int GreyCount = 39;
		constexpr int TransparentIndex = 255;

		// Evenly spaced greys strictly between the cube's black and white: k = 0 gives 6, k = 19
		// gives 128 and k = 38 gives 249.
		uint8 GreyValue(const int k)
		{
			return static_cast<uint8>(((k + 1) * 255 + 20) / 40);
		}

		ColorMapObject* FixedPalette()
		{
			ColorMapObject* map = GifMakeMapObject(256, nullptr);
			if (!map)
			{
				return nullptr;
			}
			// The index is red * 36 + green * 6 + blue, with levels 51 apart. Index 100 splits
			// into 2, 4, 4 and gives the colour 102, 204, 204. NearestIndex relies on this order.
			for (int i = 0; i < 216; ++i)
			{
				map->Colors[i] = GifColorType{ static_cast<GifByteType>(i / 36 * 51),
					static_cast<GifByteType>(i / 6 % 6 * 51), static_cast<GifByteType>(i % 6 * 51) };
			}
			for (int k = 0; k < GreyCount; ++k)
			{
				const uint8 v = GreyValue(k);
				map->Colors[216 + k] = GifColorType{ v, v, v };
			}
			map->Colors[TransparentIndex] = GifColorType{ 0, 0, 0 };
			return map;
		}

		// The nearest palette entry of an opaque colour: the nearest cube corner or, when closer, grey.
		GifPixelType NearestIndex(const int r, const int g, const int b)
		{
			// Rounds each channel to the nearest of the six levels: 25 goes to level 0, 26 to
			// level 1 (51).
			const int ri = (r + 25) / 51, gi = (g + 25) / 51, bi = (b + 25) / 51;
			const int cube = ri * 36 + gi * 6 + bi;
			const int dr = r - ri * 51, dg = g - gi * 51, db = b - bi * 51;
			const int cubeError = dr * dr + dg * dg + db * db;
			const int grey = (r * 299 + g * 587 + b * 114) / 1000;
			// Inverts GreyValue for a first guess. For 128, 128, 128 the guess is k = 19, whose
			// grey is exactly 128; the cube's nearest corner is 153 in each channel, so the result
			// is 216 + 19 = 235.
			int k = std::clamp((grey * 40 + 127) / 255 - 1, 0, GreyCount - 1);
			int greyError = 1 << 30;
			// The upper bound moves with k: the search starts one below the guess and climbs while
			// the next grey is closer. On a tie the lower grey stays.
			for (int j = std::max(0, k - 1); j <= std::min(GreyCount - 1, k + 1); ++j)
			{
				const int v = GreyValue(j);
				const int e = (r - v) * (r - v) + (g - v) * (g - v) + (b - v) * (b - v);
				if (e < greyError)
				{
					greyError = e;
					k = j;
				}
			}
			// A tie goes to the cube. The largest grey index is 254, so an opaque colour can never
			// land on TransparentIndex.
			return static_cast<GifPixelType>(greyError < cubeError ? 216 + k : cube);
		}
	}

	std::vector<uint8> EncodeGIF(const uint8* bgra, const uint32 width, const uint32 height)
	{
		// GIF stores its sides in 16 bits.
		if (width == 0 || height == 0 || width > 65535 || height > 65535)
		{
			return {};
		}
		std::vector<uint8> out;
		int error = 0;
		GifFileType* gif = EGifOpen(&out, WriteOutput, &error);
		if (!gif)
		{
			return {};
		}
		// Selects GIF89a, the version that defines the graphic control extension written below.
		EGifSetGifVersion(gif, true);
		ColorMapObject* palette = FixedPalette();
		// Passing the palette here makes it the shared colour table: 6 signature bytes, 7
		// descriptor bytes and 256 * 3 colour bytes make up GIFHeadSize.
		bool ok = palette && EGifPutScreenDesc(gif, static_cast<int>(width), static_cast<int>(height), 8, 0, palette) != GIF_ERROR;

		std::vector<GifPixelType> indices(size_t(width) * height);
		bool transparent = false;
		for (size_t i = 0; i < indices.size(); ++i)
		{
			const uint8* p = bgra + i * 4;
			// GIF has no partial alpha: below 128 a pixel becomes fully transparent, from 128 on
			// fully opaque.
			if (p[3] < 128)
			{
				indices[i] = TransparentIndex;
				transparent = true;
			}
			else
			{
				indices[i] = NearestIndex(p[2], p[1], p[0]);
			}
		}
		// Bit 0 of the first byte switches the transparent index on. The extension is written for
		// opaque pictures too, so that it always takes GIFControlSize bytes.
		const GifByteType control[4] = { static_cast<GifByteType>(transparent ? 0x01 : 0x00), 0, 0, TransparentIndex };
		ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR;
		ok = ok && EGifPutImageDesc(gif, 0, 0, static_cast<int>(width), static_cast<int>(height), false, nullptr) != GIF_ERROR;
		for (uint32 y = 0; ok && y < height; ++y)
		{
			ok = EGifPutLine(gif, indices.data() + size_t(y) * width, static_cast<int>(width)) != GIF_ERROR;
		}
		// Closing writes the trailer and frees the encoder, so it stands left of the && and runs
		// after a failure as well. out is complete only after this call.
		ok = EGifCloseFile(gif, &error) != GIF_ERROR && ok;
		if (palette)
		{
			GifFreeMapObject(palette);
		}
		if (!ok || out.size() < GIFHeadSize + GIFControlSize + 1)
		{
			return {};
		}
		return out;
	}
}
