// The imaging layer's encoder list and the choice of decoder by the first bytes.
#include "engine/image/Imaging.hpp"
#include <algorithm>
#include <cstring>

namespace orx::imaging
{
	namespace
	{
		// Fixed class ids, one per built-in encoder.
		constexpr ClassId GIFClassId = { 0x47, 0x49, 0x46, 0x20, 0x00, 0x00, 0x11, 0xD0, 0x4F, 0x52, 0x56, 0x58, 0x00, 0x00, 0x00, 0x07 };
		constexpr ClassId TIFFClassId = { 0x54, 0x49, 0x46, 0x46, 0x00, 0x00, 0x11, 0xD0, 0x4F, 0x52, 0x56, 0x58, 0x00, 0x00, 0x00, 0x08 };

		// Shared by GetImageEncoders and the two testing functions. A MIME type hidden twice
		// stands in the list twice, and RestoreEncoders drops both at once.
		std::vector<std::string>& Hidden()
		{
			static std::vector<std::string> hidden;
			return hidden;
		}
	}

	// TIFF comes before GIF. Encode does not consult Hidden(), so a hidden encoder still works for
	// a caller that already holds its class id.
	std::vector<EncoderInfo> GetImageEncoders()
	{
		std::vector<EncoderInfo> encoders;
		for (const EncoderInfo& e : { EncoderInfo{ TIFFClassId, "image/tiff" }, EncoderInfo{ GIFClassId, "image/gif" } })
		{
			if (std::find(Hidden().begin(), Hidden().end(), e.mimeType) == Hidden().end())
			{
				encoders.push_back(e);
			}
		}
		return encoders;
	}

	bool DecodeFrames(const std::span<const uint8> bytes, const size_t maxFrames, const uint64 maxPixels,
		const size_t maxTotalBytes, std::vector<Frame>& frames)
	{
		// Both decoders append, and DecodeGIF counts frames.size() against its limits, so the list
		// has to start empty.
		frames.clear();
		if (bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF", 3) == 0)
		{
			return DecodeGIF(bytes, maxFrames, maxPixels, maxTotalBytes, frames);
		}
		// Both byte orders of the TIFF magic number 42 are accepted: 2A 00 after II is
		// little-endian, 00 2A after MM is big-endian. The 8 bytes asked for cover the classic
		// TIFF header.
		if (bytes.size() >= 8 && (std::memcmp(bytes.data(), "II\x2A\x00", 4) == 0 || std::memcmp(bytes.data(), "MM\x00\x2A", 4) == 0))
		{
			return DecodeTIFF(bytes, maxFrames, maxPixels, maxTotalBytes, frames);
		}
		return false;
	}

	std::vector<uint8> Encode(const ClassId& encoder, const uint8* bgra, const uint32 width, const uint32 height)
	{
		if (!bgra || width == 0 || height == 0)
		{
			return {};
		}
		if (encoder == GIFClassId)
		{
			return EncodeGIF(bgra, width, height);
		}
		if (encoder == TIFFClassId)
		{
			return EncodeTIFF(bgra, width, height);
		}
		return {};
	}

	namespace testing
	{
		void HideEncoder(const std::string& mimeType)
		{
			Hidden().push_back(mimeType);
		}

		void RestoreEncoders()
		{
			Hidden().clear();
		}
	}
}
