// The imaging layer that stands in for GDI+: GIF through giflib and TIFF through libtiff, with
// frames in GDI+'s 32-bit ARGB layout (bytes B, G, R, A; rows top first, no padding) and encoders
// found by MIME type. Only this layer and its two files touch giflib and libtiff.
#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>
#include "engine/base/Types.hpp"

namespace orx::imaging
{
	using ClassId = std::array<uint8, 16>;

	struct EncoderInfo
	{
		ClassId classId{};
		std::string mimeType;
	};

	struct Frame
	{
		uint32 width = 0;
		uint32 height = 0;
		std::vector<uint8> bgra;
	};

	// The installed encoders in list order.
	std::vector<EncoderInfo> GetImageEncoders();

	// The frames of a GIF (composed on its logical screen, as a viewer shows them) or of a TIFF (one per
	// page), at most maxFrames (0: all). False for data that is neither or that is damaged, with the
	// frames read before the damage left in frames; a frame of more than maxPixels and frames that
	// would need more than maxTotalBytes of pixels together are refused too.
	bool DecodeFrames(std::span<const uint8> bytes, size_t maxFrames, uint64 maxPixels, size_t maxTotalBytes,
		std::vector<Frame>& frames);

	// The file bytes of one picture through the encoder with that class id; empty on failure
	// (unknown encoder, sides the format cannot hold, a library error).
	std::vector<uint8> Encode(const ClassId& encoder, const uint8* bgra, uint32 width, uint32 height);

	// GIF encodings of single pictures: a 781-byte head (signature, screen descriptor, a 256-entry
	// colour table shared by every picture), an 8-byte graphic control extension, the image, the trailer.
	inline constexpr size_t GIFHeadSize = 781;
	inline constexpr size_t GIFControlSize = 8;

	namespace testing
	{
		// Makes GetImageEncoders leave out the encoder of that MIME type until RestoreEncoders.
		void HideEncoder(const std::string& mimeType);

		void RestoreEncoders();
	}

	// The two formats, one file each.
	bool DecodeGIF(std::span<const uint8> bytes, size_t maxFrames, uint64 maxPixels, size_t maxTotalBytes,
		std::vector<Frame>& frames);

	std::vector<uint8> EncodeGIF(const uint8* bgra, uint32 width, uint32 height);

	bool DecodeTIFF(std::span<const uint8> bytes, size_t maxFrames, uint64 maxPixels, size_t maxTotalBytes,
		std::vector<Frame>& frames);

	std::vector<uint8> EncodeTIFF(const uint8* bgra, uint32 width, uint32 height);
}
