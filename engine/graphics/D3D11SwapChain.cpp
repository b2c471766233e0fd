// D3D11SwapChain over the GPU layer's swap chain.
#include "engine/graphics/D3D11SwapChain.hpp"
#include <cmath>
#include <cstring>
#include "engine/api/Log.hpp"
#include "engine/graphics/D3D11Device.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/time/Clock.hpp"
#include "engine/platform/window/CursorClip.hpp"
#include "engine/platform/window/MainWindow.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	// Leaves fullscreen before the swap chain goes, since DXGI does not allow a swap chain to be
	// released while fullscreen. The device and context are borrowed pointers and are not released
	// here.
	D3D11SwapChain::~D3D11SwapChain()
	{
		if (m_swapChain && m_swapChain->isFullscreen())
		{
			m_swapChain->setFullscreenState(false, nullptr);
		}
		m_output.reset();
		m_swapChain.reset();
	}

	// Gathers the output's display modes, creates the swap chain for the window, then switches to
	// fullscreen if asked. The stored device and context must outlive this object.
	bool D3D11SwapChain::init(gpu::Device* device, gpu::Context* context, const Point& size,
		const gpu::SampleDesc& sample, void* window, const bool windowed)
	{
		m_device = device;
		m_context = context;
		if (!device || !context)
		{
			Log(1, u"DXGI の作成に失敗しました。");
			return false;
		}
		Log(5, u"使用するグラフィックスアダプター: " + describeAdapter(gpu::QueryAdapter()));
		m_output = gpu::EnumOutput(0);
		// A missing output is logged but does not stop start-up; the mode list just stays empty,
		// so findDisplayMode and getFullscreenResolutions find nothing.
		if (!m_output)
		{
			Log(1, u"failed: EnumOutputs");
		}
		else
		{
			uint32 count = 0;
			// The first call, with a null array, only asks for the number of modes; the second
			// fills the array.
			if (m_output->getDisplayModeList(gpu::Format::R8G8B8A8_Unorm, count, nullptr) < 0)
			{
				return false;
			}
			m_displayModes.resize(count);
			if (m_output->getDisplayModeList(gpu::Format::R8G8B8A8_Unorm, count, m_displayModes.data()) < 0)
			{
				return false;
			}
			// The second call may change count, so the list is cut to what was actually reported.
			m_displayModes.resize(count);
		}

		gpu::SwapChainDesc desc;
		desc.buffer.width = static_cast<uint32>(size.x);
		desc.buffer.height = static_cast<uint32>(size.y);
		desc.buffer.refreshNumerator = 60;
		desc.buffer.refreshDenominator = 1;
		desc.buffer.format = gpu::Format::R8G8B8A8_Unorm;
		desc.sample = sample;
		desc.bufferCount = 1;
		desc.window = window;
		// The chain always starts windowed, even for a fullscreen start; the switch is made below,
		// once the chain exists.
		desc.windowed = true;
		if (window && window == platform::window::MainWindowHandle())
		{
			// The main window belongs to the primary thread: changes go through its call queue.
			desc.operations.setFullscreen = [](bool fullscreen, uint32 width, uint32 height) {
				return platform::window::SetMainWindowFullscreen(fullscreen, static_cast<int32>(width), static_cast<int32>(height));
			};
			desc.operations.resize = [](uint32 width, uint32 height) {
				platform::window::ResizeMainWindow(static_cast<int32>(width), static_cast<int32>(height));
			};
		}
		if (gpu::SwapChain::Create(*device, *context, desc, m_swapChain) < 0)
		{
			Log(1, u"スワップチェーンの作成に失敗しました。");
			return false;
		}
		if (!windowed)
		{
			platform::window::ClipCursorToClient(window, size.x, size.y);
			m_swapChain->setFullscreenState(true, nullptr);
			// The buffers are resized after the switch so that they have the requested size in
			// fullscreen too.
			if (m_swapChain->resizeBuffers(static_cast<uint32>(size.x), static_cast<uint32>(size.y)) < 0)
			{
				Log(1, u"failed : m_swapChain->ResizeBuffers()");
				return false;
			}
		}
		return true;
	}

	// Shows the frame, logs the errors the device has gathered, and serves a waiting screenshot
	// request. Returns false only when the present fails or there is no swap chain.
	bool D3D11SwapChain::present()
	{
		const int32 result = m_swapChain ? m_swapChain->present(1) : gpu::Result::Fail;
		// The errors are drained before the result is checked, so they reach the log even when the
		// present failed.
		if (m_device)
		{
			for (const std::string& error : m_device->takeErrors())
			{
				Log(1, u"OpenGL エラー: " + platform::text::FromUTF8(error));
			}
		}
		if (result < 0)
		{
			// The screenshot stays asked for: the next present that succeeds takes it.
			Log(0, u"D3D11SwapChain::present() : m_swapChain->Present() Failed");
			return false;
		}
		// An occluded window is not a failure, but the present may return without waiting; the
		// sleep keeps the frame loop from spinning.
		if (result == gpu::Result::Occluded)
		{
			platform::time::SleepMilliseconds(13);
		}
		// Buffer 0 is a texture of our own, which the present leaves holding the picture.
		if (m_screenshot)
		{
			// The path is copied first because the reset destroys the stored one. Resetting before
			// the capture means each request is tried once, whether or not it works.
			const String path = *m_screenshot;
			m_screenshot.reset();
			captureScreen();
			// With an empty path the picture stays in m_capture and no file is written.
			if (m_capture && !path.empty())
			{
				m_capture.save(path);
			}
		}
		return true;
	}

	// Copies the back buffer to a staging texture, which the CPU can map, and from there into
	// m_capture.
	bool D3D11SwapChain::captureScreen()
	{
		std::shared_ptr<gpu::Texture2D> buffer;
		if (!m_swapChain || m_swapChain->getBuffer(buffer) < 0)
		{
			Log(1, u"D3D11SwapChain::captureScreen() : m_swapChain->GetBuffer() Failed");
			m_capture.fill(Color(0, 0, 0, 255));
			return false;
		}
		const gpu::Texture2DDesc& bufferDesc = buffer->desc();
		gpu::Texture2DDesc desc;
		desc.width = bufferDesc.width;
		desc.height = bufferDesc.height;
		desc.format = bufferDesc.format;
		desc.usage = gpu::Usage::Staging;
		desc.cpuAccess = gpu::CpuAccess::Read;
		std::shared_ptr<gpu::Texture2D> staging;
		if (m_device->createTexture2D(desc, nullptr, staging) < 0)
		{
			Log(1, u"GraphicsD3D11Screen::present() : m_device->CreateTexture2D() Failed");
			return false;
		}
		// A multisampled buffer cannot be copied straight into the single-sample staging texture,
		// so it is first resolved into an intermediate texture of the same size and format.
		if (bufferDesc.sample.count != 1 || bufferDesc.sample.quality != 0)
		{
			gpu::Texture2DDesc resolveDesc = desc;
			resolveDesc.usage = gpu::Usage::Default;
			resolveDesc.cpuAccess = 0;
			resolveDesc.bindFlags = gpu::Bind::RenderTarget;
			std::shared_ptr<gpu::Texture2D> resolve;
			if (m_device->createTexture2D(resolveDesc, nullptr, resolve) < 0)
			{
				Log(1, u"GraphicsD3D11Screen::present() : m_device->CreateTexture2D() Failed");
				return false;
			}
			m_context->ResolveSubresource(resolve, buffer);
			m_context->CopyResource(staging, resolve);
		}
		else
		{
			m_context->CopyResource(staging, buffer);
		}
		m_capture.resize(desc.width, desc.height);
		gpu::MappedSubresource mapped;
		if (m_context->Map(staging, gpu::MapType::Read, false, mapped) < 0)
		{
			Log(1, u"GraphicsD3D11Screen::present() : m_context->Map) Failed");
			return false;
		}
		const uint32 rowBytes = desc.width * 4;
		auto* out = reinterpret_cast<uint8*>(m_capture.data());
		// Mapped rows may be padded. At width 100 a row has 400 bytes; with a pitch of 512 the
		// rows are read from 0, 512, 1024 and written to 0, 400, 800. Equal pitches allow one
		// copy.
		if (mapped.rowPitch == rowBytes)
		{
			std::memcpy(out, mapped.data, static_cast<size_t>(rowBytes) * desc.height);
		}
		else
		{
			for (uint32 y = 0; y < desc.height; ++y)
			{
				std::memcpy(out + static_cast<size_t>(y) * rowBytes,
					static_cast<const uint8*>(mapped.data) + static_cast<size_t>(y) * mapped.rowPitch, rowBytes);
			}
		}
		m_context->Unmap(staging);
		Color* pixels = m_capture.data();
		// The back buffer's alpha is whatever drawing left there; forcing 255 keeps the saved
		// picture opaque.
		for (size_t i = 0, n = static_cast<size_t>(desc.width) * desc.height; i < n; ++i)
		{
			pixels[i].a = 255;
		}
		return true;
	}

	bool D3D11SwapChain::optimizeBuffer(const int32 width, const int32 height)
	{
		if (!m_swapChain)
		{
			Log(1, u"D3D11SwapChain::optimizeBuffer : failed : m_swapChain->GetDesc");
			return false;
		}
		// The sizes are checked before the cast, since a negative one would become a huge unsigned
		// number.
		if (width <= 0 || height <= 0
			|| m_swapChain->resizeBuffers(static_cast<uint32>(width), static_cast<uint32>(height)) < 0)
		{
			Log(1, u"D3D11SwapChain::optimizeBuffer : failed : m_swapChain->ResizeBuffers");
			return false;
		}
		return true;
	}

	bool D3D11SwapChain::changeScreenMode(const bool fullscreen, const gpu::ModeDesc& mode)
	{
		// The output is named only when entering fullscreen; DXGI expects no target when going
		// back to a window.
		if (!m_swapChain || m_swapChain->setFullscreenState(fullscreen, fullscreen ? m_output.get() : nullptr) < 0)
		{
			Log(1, u"D3D11SwapChain::changeScreenMode : failed : m_swapChain->SetFullscreenState()");
			return false;
		}
		if (m_swapChain->resizeTarget(mode) < 0)
		{
			Log(1, u"D3D11SwapChain::changeScreenMode : failed : m_swapChain->ResizeTarget()");
			return false;
		}
		return true;
	}

	bool D3D11SwapChain::resizeWindow(const int32 width, const int32 height)
	{
		gpu::SwapChainDesc desc;
		if (!m_swapChain || m_swapChain->getDesc(desc) < 0)
		{
			Log(1, u"D3D11SwapChain::resizeWindow : failed : m_swapChain->GetDesc");
			return false;
		}
		// Starting from the current buffer description keeps the format and refresh rate, so only
		// the size changes.
		gpu::ModeDesc mode = desc.buffer;
		mode.width = static_cast<uint32>(std::max(width, 0));
		mode.height = static_cast<uint32>(std::max(height, 0));
		if (m_swapChain->resizeTarget(mode) < 0)
		{
			Log(1, u"D3D11SwapChain::resizeWindow : failed : m_swapChain->ResizeTarget()");
			return false;
		}
		return true;
	}

	// Among the modes of exactly this size, picks the one nearest 60 Hz; empty when no mode has
	// the size.
	Optional<gpu::ModeDesc> D3D11SwapChain::findDisplayMode(const int32 width, const int32 height) const
	{
		Optional<gpu::ModeDesc> best;
		double bestScore = 9999.9;
		for (const gpu::ModeDesc& mode : m_displayModes)
		{
			if (static_cast<int32>(mode.width) != width || static_cast<int32>(mode.height) != height)
			{
				continue;
			}
			// The cast makes this a floating-point division: 60000 / 1001 gives about 59.94, not
			// 59.
			const double rate = static_cast<double>(mode.refreshNumerator) / mode.refreshDenominator;
			const double penalty = mode.scaling == 2 ? 0.0 : mode.scaling == 0 ? 0.0001 : 0.0002;
			// The penalty is small enough to decide only between nearly equal rates: 60 Hz with
			// the largest penalty scores 0.0002 and beats 59.94 Hz with none, at about 0.06.
			const double score = std::abs(60.0 - rate) + penalty;
			// The strict comparison keeps the earlier mode on a tie.
			if (score < bestScore)
			{
				bestScore = score;
				best = mode;
			}
		}
		return best;
	}

	std::vector<Point> D3D11SwapChain::getFullscreenResolutions() const
	{
		std::vector<Point> sizes;
		for (const gpu::ModeDesc& mode : m_displayModes)
		{
			const double rate = static_cast<double>(mode.refreshNumerator) / mode.refreshDenominator;
			// Keeps rates strictly between 58 and 62 Hz, so 59.94 passes and 75 does not.
			if (std::abs(rate - 60.0) >= 2.0)
			{
				continue;
			}
			const Point size(static_cast<int32>(mode.width), static_cast<int32>(mode.height));
			// Compares with the last size only, so repeats are dropped when modes of one size
			// stand next to each other in the list.
			if (sizes.empty() || sizes.back() != size)
			{
				sizes.push_back(size);
			}
		}
		return sizes;
	}
}
