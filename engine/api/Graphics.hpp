// Graphics: the background colour and screenshots; Graphics2D: the 2D pipeline states, recorded
// among the 2D draws.
#pragma once
#include "engine/base/Color.hpp"
#include "engine/base/String.hpp"
#include "engine/graphics/RenderStates.hpp"

namespace orx
{
	namespace Graphics
	{
		// "Main" clears to the colour; "Finalized" to the colour with alpha = sqrt of its luma.
		void SetBackground(const Color& color);

		// Saved by the next present; an empty path names a PNG by the local time in "Screenshot".
		void SaveScreenshot(const FilePath& path);

		void SaveScreenshot();

		// The path an empty request is given.
		FilePath DefaultScreenshotPath();
	}

	namespace Graphics2D
	{
		void SetBlendState(const BlendState& state);

		// Maximum anisotropy 4 for the anisotropic filter, else 0.
		void SetSamplerState(uint32 slot, int32 filter, int32 addressMode);

		void SetSamplerState(int32 filter, int32 addressMode);

		void SetStencilState(const StencilState& state);
	}
}
