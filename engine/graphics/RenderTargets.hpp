// The named render targets and depth buffers of the frame, their clear colours, what is bound
// and the viewport.
#pragma once
#include <map>
#include <memory>
#include "engine/base/Color.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/Point.hpp"
#include "engine/base/String.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	class D3D11RenderTarget
	{
	public:
		bool create(platform::gpu::Device* device, const Point& size, uint32 format);
		bool createFromSwapChain(platform::gpu::Device* device, platform::gpu::SwapChain* swapChain);
		void clear(platform::gpu::Context* context, const ColorF& color);

		const std::shared_ptr<platform::gpu::RenderTargetView>& renderTargetView() const { return m_rtv; }
		const std::shared_ptr<platform::gpu::ShaderResourceView>& shaderResourceView() const { return m_srv; }
		const std::shared_ptr<platform::gpu::Texture2D>& texture() const { return m_texture; }
		Point size() const { return { m_width, m_height }; }
		uint32 format() const { return m_format; }

	private:
		std::shared_ptr<platform::gpu::RenderTargetView> m_rtv;
		std::shared_ptr<platform::gpu::ShaderResourceView> m_srv;
		std::shared_ptr<platform::gpu::Texture2D> m_texture;
		int32 m_width = 0;
		int32 m_height = 0;
		uint32 m_format = 0;
	};

	class D3D11DepthStencil
	{
	public:
		bool create(platform::gpu::Device* device, const Point& size, uint32 format, uint32 sampleCount,
			uint32 sampleQuality);
		void clear(platform::gpu::Context* context);

		const std::shared_ptr<platform::gpu::DepthStencilView>& view() const { return m_dsv; }
		const std::shared_ptr<platform::gpu::Texture2D>& texture() const { return m_texture; }
		Point size() const { return { m_width, m_height }; }

	private:
		std::shared_ptr<platform::gpu::DepthStencilView> m_dsv;
		std::shared_ptr<platform::gpu::Texture2D> m_texture;
		int32 m_width = 0;
		int32 m_height = 0;
		uint32 m_format = 0;
		uint32 m_clearFlags = platform::gpu::ClearFlag::Depth | platform::gpu::ClearFlag::Stencil;
		float m_clearDepth = 1.0f;
		uint8 m_clearStencil = 0;
	};

	class D3D11RenderTargetManager
	{
	public:
		bool init(platform::gpu::Device* device, platform::gpu::Context* context, platform::gpu::SwapChain* swapChain,
			const Point& size, uint32 depthFormat, uint32 sampleCount, uint32 sampleQuality);
		bool createTargets(platform::gpu::SwapChain* swapChain, uint32 sampleCount, uint32 sampleQuality, uint32 depthFormat);
		void releaseTargets();
		void clearAll();
		// One depth-stencil buffer to its clear values (a missing one is skipped).
		void clearDepthStencil(const String& name);
		// The next pass writes every pixel of a colour target: neither its contents nor its clear
		// need be kept.
		void discard(const String& name);
		// The next pass writes every pixel of a colour target, its clear colour where it has
		// nothing else: the clear is left to it.
		void leaveClearToDraw(const String& name);
		void setRenderTargets(const String& a, const String& b, const String& c, const String& depth);
		void setShaderResources(const String& a, const String& b, const String& c = u"");
		void setViewport(float x, float y, float width, float height);
		void restoreViewport();
		void setScaledViewport();
		Point getSize() const { return m_size; }
		Point getScaledSize() const;
		bool isScaled() const { return m_scale != 100; }
		ColorF setClearColor(const String& name, const ColorF& color);
		bool setLightAccumulationScale(uint32 percent);

		// The target of a name, or nullptr (never made, or gone with a failed resize).
		const D3D11RenderTarget* target(const String& name) const;
		const D3D11DepthStencil* depthStencil(const String& name) const;
		Optional<ColorF> clearColor(const String& name) const;
		// True while nothing has drawn into the colour target of a name since its last clear.
		bool holdsClear(const String& name) const;

	private:
		platform::gpu::Device* m_device = nullptr;
		platform::gpu::Context* m_context = nullptr;
		uint32 m_depthFormat = platform::gpu::Format::D24_Unorm_S8_Uint;
		Point m_size;
		platform::gpu::Viewport m_viewport;
		std::map<String, ColorF> m_clearColors;
		std::map<String, std::shared_ptr<D3D11RenderTarget>> m_targets;
		std::map<String, std::shared_ptr<D3D11DepthStencil>> m_depthStencils;
		uint32 m_scale = 100;
	};

	// The "LightAccumulation" size of a "Main" size at a scale in percent.
	Point ScaledSize(const Point& size, uint32 percent);
}
