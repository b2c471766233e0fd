// CGDIPlus: GIF and TIFF files through the imaging layer, which stands in for GDI+; animated GIFs
// spliced from single-frame encodings.
#pragma once
#include "engine/base/Optional.hpp"
#include "engine/core/interfaces/IOrvexGDIPlus.hpp"
#include "engine/image/Imaging.hpp"

namespace orx
{
	// Reads pictures and writes GIF and TIFF through encoder ids that init() looks up. Until
	// init() has found an id, saving in that format fails and encoding returns no bytes.
	class CGDIPlus final : public IOrvexGDIPlus
	{
	public:
		~CGDIPlus() override;

		// Returns true even when an encoder is missing; that is only logged.
		bool init() override;

		std::pair<uint32, uint32> getImageSize(const FilePath& path) override;

		Image load(const FilePath& path) override;

		bool saveTIFF(const FilePath& path, const Image& image) override;

		bool saveGIF(const FilePath& path, const Image& image) override;

		std::vector<uint8> encodeTIFF(const Image& image) override;

		std::vector<uint8> encodeGIF(const Image& image) override;

		// Replaces frames only when every frame was read.
		bool loadFrames(const FilePath& path, std::vector<Image>& frames) override;

		// Each frame stores the low 16 bits of delay; an empty frame fails the whole save.
		bool saveAnimatedGIF(const FilePath& path, const std::vector<Image>& frames, int32 delay) override;

	private:
		bool saveWithGDIPlusEncoder(const Optional<imaging::ClassId>& encoder, const FilePath& path, const Image& image);

		std::vector<uint8> encodeWithGDIPlusEncoder(const Optional<imaging::ClassId>& encoder, const Image& image);

		Optional<imaging::ClassId> m_tiffEncoder;

		Optional<imaging::ClassId> m_gifEncoder;
	};
}
