// Shared by the image decoder harnesses: every pixel of a decoded picture is read, and its sides
// are held against the engine's pixel budget.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include "engine/image/ImageFormats.hpp"

namespace orx::fuzz
{
	inline void Touch(const uint8_t* pixels, const size_t bytes)
	{
		volatile uint32_t sum = 0;
		for (size_t i = 0; i < bytes; ++i)
		{
			sum = sum + pixels[i];
		}
	}

	inline void Check(const Image& image)
	{
		if (image && !ImageSizeFits(image.width(), image.height()))
		{
			std::abort();
		}
		Touch(reinterpret_cast<const uint8_t*>(image.data()), image.sizeBytes());
	}
}
