// D3D11SwapChain: the swap chain of the main window with the display modes of output 0;
// present, buffer resizes, screen modes and screenshots.
#pragma once
#include <memory>
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/Point.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	class D3D11SwapChain
	{
	public:
		~D3D11SwapChain();

		bool init(platform::gpu::Device* device, platform::gpu::Context* context, const Point& size,
			const platform::gpu::SampleDesc& sample, void* window, bool windowed);

		bool present();

		bool optimizeBuffer(int32 width, int32 height);

		bool changeScreenMode(bool fullscreen, const platform::gpu::ModeDesc& mode);

		bool resizeWindow(int32 width, int32 height);

		Optional<platform::gpu::ModeDesc> findDisplayMode(int32 width, int32 height) const;

		std::vector<Point> getFullscreenResolutions() const;

		bool captureScreen();

		void requestScreenshot(const Optional<String>& path) { m_screenshot = path; }

		const Image& getScreenshot() const { return m_capture; }

		platform::gpu::SwapChain* swapChain() const { return m_swapChain.get(); }

		// Test seam for the mode choice: replaces the list read from output 0.
		void setDisplayModes(std::vector<platform::gpu::ModeDesc> modes) { m_displayModes = std::move(modes); }

	private:
		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		std::shared_ptr<platform::gpu::SwapChain> m_swapChain;
		std::vector<platform::gpu::ModeDesc> m_displayModes;
		std::shared_ptr<platform::gpu::Output> m_output;
		Image m_capture;
		Optional<String> m_screenshot;
	};
}
