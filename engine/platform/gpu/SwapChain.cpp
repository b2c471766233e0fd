// SwapChain and Output over SDL: buffer 0 is our own texture; present resolves it, blits it
// flipped into the window's default framebuffer (or clears the window when the buffer holds only
// a clear colour) and swaps. On the software rasterizer the blit and the swap are queued until the
// next frame waits for the rasterizer anyway.
#include <algorithm>
#include <utility>
#include <SDL.h>
#include "engine/platform/gpu/GLFormats.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx::platform::gpu
{
	namespace
	{
		SwapChain::PictureReader& PresentedPictureReader()
		{
			static SwapChain::PictureReader reader;
			return reader;
		}
	}

	void SwapChain::SetPresentedPictureReader(PictureReader reader)
	{
		PresentedPictureReader() = std::move(reader);
	}

	int32_t Output::getDisplayModeList(const uint32_t format, uint32_t& count, ModeDesc* modes) const
	{
		if (format != Format::R8G8B8A8_Unorm)
		{
			count = 0;
			return Result::Ok;
		}
		const int n = SDL_GetNumDisplayModes(m_display);
		if (n < 0)
		{
			return Result::Fail;
		}
		if (!modes)
		{
			count = static_cast<uint32_t>(n);
			return Result::Ok;
		}
		uint32_t written = 0;
		for (int i = 0; i < n && written < count; ++i)
		{
			SDL_DisplayMode mode{};
			if (SDL_GetDisplayMode(m_display, i, &mode) != 0)
			{
				return Result::Fail;
			}
			ModeDesc& m = modes[written++];
			m.width = static_cast<uint32_t>(mode.w);
			m.height = static_cast<uint32_t>(mode.h);
			m.refreshNumerator = static_cast<uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 60);
			m.refreshDenominator = 1;
			m.format = Format::R8G8B8A8_Unorm;
		}
		count = written;
		return Result::Ok;
	}

	std::shared_ptr<Output> EnumOutput(const uint32_t index)
	{
		if (static_cast<int>(index) >= SDL_GetNumVideoDisplays())
		{
			return nullptr;
		}
		return std::make_shared<Output>(static_cast<int32_t>(index));
	}

	int32_t SwapChain::Create(Device& device, Context& context, const SwapChainDesc& desc,
		std::shared_ptr<SwapChain>& out)
	{
		out.reset();
		if (!desc.window || desc.bufferCount == 0 || desc.buffer.format != Format::R8G8B8A8_Unorm)
		{
			return Result::InvalidArgument;
		}
		std::shared_ptr<SwapChain> chain(new SwapChain(device, context));
		chain->m_desc = desc;
		glGenFramebuffers(1, &chain->m_readFbo);
		glGenFramebuffers(1, &chain->m_resolveFbo);
		const int32_t result = chain->createBuffers();
		if (result < 0)
		{
			return result;
		}
		out = std::move(chain);
		return Result::Ok;
	}

	SwapChain::~SwapChain()
	{
		// A present still queued is dropped with the chain.
		if (hasQueuedPresent())
		{
			setQueued(false);
		}
		glDeleteFramebuffers(1, &m_readFbo);
		glDeleteFramebuffers(1, &m_resolveFbo);
	}

	int32_t SwapChain::createBuffers()
	{
		Texture2DDesc desc;
		desc.width = m_desc.buffer.width;
		desc.height = m_desc.buffer.height;
		desc.format = Format::R8G8B8A8_Unorm;
		desc.sample = m_desc.sample;
		desc.bindFlags = Bind::RenderTarget;
		std::shared_ptr<Texture2D> buffer;
		int32_t result = m_device.createTexture2D(desc, nullptr, buffer);
		if (result < 0)
		{
			return result;
		}
		std::shared_ptr<Texture2D> resolve;
		if (desc.sample.count > 1)
		{
			desc.sample = {};
			result = m_device.createTexture2D(desc, nullptr, resolve);
			if (result < 0)
			{
				return result;
			}
		}
		m_buffer = std::move(buffer);
		m_resolve = std::move(resolve);
		return Result::Ok;
	}

	void Texture2D::makeQueuedPresent() const
	{
		if (m_queuedPresent)
		{
			m_queuedPresent->makeQueuedPresent();
		}
	}

	void Device::makeQueuedPresent()
	{
		if (m_queuedPresent)
		{
			m_queuedPresent->makeQueuedPresent();
		}
	}

	int32_t SwapChain::getBuffer(std::shared_ptr<Texture2D>& out) const
	{
		out = m_buffer;
		return out ? Result::Ok : Result::Fail;
	}

	int32_t SwapChain::getDesc(SwapChainDesc& out) const
	{
		out = m_desc;
		return Result::Ok;
	}

	int32_t SwapChain::present(const uint32_t syncInterval)
	{
		// Presents go out in order, another chain's too.
		m_device.makeQueuedPresent();
		const bool queuedFailed = std::exchange(m_queuedFailed, false);
		auto* window = static_cast<SDL_Window*>(m_desc.window);
		if (!m_buffer || queuedFailed)
		{
			return Result::Fail;
		}
		if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
		{
			return Result::Occluded;
		}
		// An error the frame's calls left pending is the device's to report, not a failed present.
		m_device.collectPendingErrors();
		if (static_cast<int32_t>(syncInterval) != m_swapInterval)
		{
			SDL_GL_SetSwapInterval(static_cast<int>(syncInterval));
			m_swapInterval = static_cast<int32_t>(syncInterval);
		}
		const GLint w = static_cast<GLint>(m_desc.buffer.width);
		const GLint h = static_cast<GLint>(m_desc.buffer.height);
		int dw = 0;
		int dh = 0;
		SDL_GL_GetDrawableSize(window, &dw, &dh);
		glDisable(GL_SCISSOR_TEST);
		const Texture2D::Cleared& cleared = m_buffer->m_cleared;
		// Nothing was drawn into the buffer since its last clear: the window shows that colour,
		// which a clear of the window puts there at far less cost than the resolve and the blit.
		if (cleared.colour && dw == w && dh == h && windowTakesClearsLikeTheBuffer())
		{
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
			glDrawBuffer(GL_BACK);
			glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
			// glClearBufferfv on the window leaves Mesa's pbuffers (SDL's offscreen driver) as they
			// were; glClear reaches every kind of window.
			glClearColor(cleared.colourValue[0], cleared.colourValue[1], cleared.colourValue[2], cleared.colourValue[3]);
			glClear(GL_COLOR_BUFFER_BIT);
			++m_presentsByClear;
			return swap(window, dw, dh);
		}
		const uint32_t buffer = m_buffer->glName();
		if (m_device.isSoftware() && !PresentedPictureReader())
		{
			// The buffer's storage holds the picture (its owed clears are done above) until the
			// queued present is made.
			glFlush();
			m_queuedVersion = m_buffer->m_version;
			setQueued(true);
			return Result::Ok;
		}
		return blitAndSwap(buffer, m_buffer->m_version, dw, dh);
	}

	void SwapChain::makeQueuedPresent()
	{
		if (!hasQueuedPresent())
		{
			return;
		}
		setQueued(false);
		auto* window = static_cast<SDL_Window*>(m_desc.window);
		if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
		{
			return;
		}
		m_device.collectPendingErrors();
		// Made in the middle of a frame, the present leaves the bindings it changes as it found them.
		GLint drawFramebuffer = 0;
		GLint readFramebuffer = 0;
		GLboolean colourMask[4] = { GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE };
		glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
		glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
		glGetBooleani_v(GL_COLOR_WRITEMASK, 0, colourMask);
		const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
		int dw = 0;
		int dh = 0;
		SDL_GL_GetDrawableSize(window, &dw, &dh);
		glDisable(GL_SCISSOR_TEST);
		// The storage as it was queued: a clear owed since belongs to the next picture.
		m_queuedFailed = blitAndSwap(m_buffer->drawName(), m_queuedVersion, dw, dh) < 0;
		glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
		glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
		glColorMaski(0, colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
		if (scissor)
		{
			glEnable(GL_SCISSOR_TEST);
		}
	}

	void SwapChain::setQueued(const bool queued)
	{
		m_buffer->m_queuedPresent = queued ? this : nullptr;
		m_device.m_queuedPresent = queued ? this : nullptr;
	}

	int32_t SwapChain::blitAndSwap(const uint32_t buffer, const uint64_t version, const int dw, const int dh)
	{
		const GLint w = static_cast<GLint>(m_desc.buffer.width);
		const GLint h = static_cast<GLint>(m_desc.buffer.height);
		glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
		glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
			m_buffer->multisampled() ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D, buffer, 0);
		glReadBuffer(GL_COLOR_ATTACHMENT0);
		// The resolve texture still holds the picture while nothing has changed the buffer.
		if (m_resolve && m_resolvedVersion != version)
		{
			m_resolvedVersion = version;
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
			glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_resolve->glName(), 0);
			const GLenum attachment = GL_COLOR_ATTACHMENT0;
			glDrawBuffers(1, &attachment);
			glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
		}
		if (m_resolve)
		{
			glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
		}
		glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
		glDrawBuffer(GL_BACK);
		glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		// Row 0 of our buffers is the top of the picture; the window's row 0 is the bottom.
		glBlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, (dw == w && dh == h) ? GL_NEAREST : GL_LINEAR);
		return swap(m_desc.window, dw, dh);
	}

	int32_t SwapChain::swap(void* const window, const int width, const int height)
	{
		glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
		if (PresentedPictureReader())
		{
			readPresentedPicture(width, height);
		}
		SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
		m_context.resetFramebufferBinding();
		// Only the calls above are left to fail here: a lost context or a blit that cannot run.
		return glGetError() == GL_NO_ERROR ? Result::Ok : Result::Fail;
	}

	bool SwapChain::windowTakesClearsLikeTheBuffer()
	{
		if (glIsEnabled(GL_FRAMEBUFFER_SRGB))
		{
			return false;
		}
		if (!m_windowTakesClears)
		{
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
			bool eightBits = true;
			for (const GLenum channel : { GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
				GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE })
			{
				GLint bits = 0;
				glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT, channel, &bits);
				eightBits = eightBits && bits == 8;
			}
			GLint alphaBits = 0;
			glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
			// A failed query (no such attachment) leaves the old path in place. An sRGB-capable
			// window converts nothing while GL_FRAMEBUFFER_SRGB is off, for blits and clears alike.
			m_windowTakesClears = glGetError() == GL_NO_ERROR && eightBits && (alphaBits == 0 || alphaBits == 8);
		}
		return *m_windowTakesClears;
	}

	void SwapChain::readPresentedPicture(const int width, const int height) const
	{
		std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
		glReadBuffer(GL_BACK);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
		// GL reads the bottom row first.
		std::vector<uint8_t> picture(rows.size());
		const size_t pitch = static_cast<size_t>(width) * 4;
		for (int y = 0; y < height; ++y)
		{
			std::copy_n(rows.data() + (height - 1 - y) * pitch, pitch, picture.data() + y * pitch);
		}
		PresentedPictureReader()(picture, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
	}

	int32_t SwapChain::resizeBuffers(const uint32_t width, const uint32_t height)
	{
		makeQueuedPresent();
		if (width == 0 || height == 0)
		{
			return Result::InvalidArgument;
		}
		const ModeDesc previous = m_desc.buffer;
		m_desc.buffer.width = width;
		m_desc.buffer.height = height;
		const int32_t result = createBuffers();
		if (result < 0)
		{
			m_desc.buffer = previous;
		}
		return result;
	}

	int32_t SwapChain::resizeTarget(const ModeDesc& mode)
	{
		makeQueuedPresent();
		auto* window = static_cast<SDL_Window*>(m_desc.window);
		if (mode.width == 0 || mode.height == 0)
		{
			return Result::InvalidArgument;
		}
		const WindowOperations& ops = m_desc.operations;
		if (m_fullscreen)
		{
			if (ops.setFullscreen)
			{
				return ops.setFullscreen(true, mode.width, mode.height) ? Result::Ok : Result::Fail;
			}
			SDL_DisplayMode display{};
			display.w = static_cast<int>(mode.width);
			display.h = static_cast<int>(mode.height);
			display.refresh_rate = mode.refreshDenominator ? static_cast<int>(mode.refreshNumerator / mode.refreshDenominator) : 0;
			if (SDL_SetWindowDisplayMode(window, &display) != 0)
			{
				return Result::Fail;
			}
		}
		if (ops.resize)
		{
			ops.resize(mode.width, mode.height);
		}
		else
		{
			SDL_SetWindowSize(window, static_cast<int>(mode.width), static_cast<int>(mode.height));
		}
		return Result::Ok;
	}

	int32_t SwapChain::setFullscreenState(const bool fullscreen, const Output*)
	{
		makeQueuedPresent();
		const WindowOperations& ops = m_desc.operations;
		const bool done = ops.setFullscreen
			? ops.setFullscreen(fullscreen, m_desc.buffer.width, m_desc.buffer.height)
			: SDL_SetWindowFullscreen(static_cast<SDL_Window*>(m_desc.window), fullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
		if (!done)
		{
			return Result::Fail;
		}
		m_fullscreen = fullscreen;
		m_desc.windowed = !fullscreen;
		return Result::Ok;
	}
}
