// Graphics and Graphics2D over the graphics and sprite components.
#include "engine/api/Graphics.hpp"
#include <cmath>
#include "engine/base/DateTime.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	namespace Graphics
	{
		// Passes background colours and screenshot requests to the graphics component, and 2D
		// blend, sampler and stencil states to the sprite component. Each call looks its component
		// up and is dropped when that is null.
		void SetBackground(const Color& color)
		{
			IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
			if (!graphics)
			{
				return;
			}
			ColorF c = color;
			graphics->setClearColor(u"Main", c);
			// Alpha is replaced only after "Main" has received the colour with its own alpha. A
			// luma of 0.25 gives an alpha of 0.5.
			c.a = std::sqrt(c.grayscale());
			graphics->setClearColor(u"Finalized", c);
		}

		FilePath DefaultScreenshotPath()
		{
			// The milliseconds keep quick successive shots apart; two requests within the same
			// millisecond get the same name.
			return FileSystem::InitialPath() + u"/Screenshot/" + DateTime::Now().format(u"yyyyMMdd-HHmmss-SSS") + u".png";
		}

		void SaveScreenshot(const FilePath& path)
		{
			if (IOrvexGraphics* graphics = OrvexEngine::GetGraphics())
			{
				// The default name is built now, so it carries the time of the request and not of
				// the later save.
				graphics->requestScreenshot(path.empty() ? DefaultScreenshotPath() : path);
			}
		}

		void SaveScreenshot()
		{
			SaveScreenshot(FilePath());
		}
	}

	namespace Graphics2D
	{
		void SetBlendState(const BlendState& state)
		{
			if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
			{
				sprite->setBlendState(state);
			}
		}

		void SetSamplerState(const uint32 slot, const int32 filter, const int32 addressMode)
		{
			if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
			{
				sprite->setSamplerState(slot, SamplerState{ filter == TextureFilter::Anisotropic ? 4u : 0u, addressMode, filter });
			}
		}

		void SetSamplerState(const int32 filter, const int32 addressMode)
		{
			// The form without a slot sets slot 0.
			SetSamplerState(0, filter, addressMode);
		}

		void SetStencilState(const StencilState& state)
		{
			if (IOrvexSprite* sprite = OrvexEngine::GetSprite())
			{
				sprite->setStencilState(state);
			}
		}
	}
}
