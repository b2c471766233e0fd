// D3D11Device: the GL context on the main window, the GPU device and its immediate context;
// chooseMultiSample and featureLevelName.
#pragma once
#include <memory>
#include <optional>
#include "engine/base/String.hpp"
#include "engine/platform/gpu/GLContext.hpp"
#include "engine/platform/gpu/Gpu.hpp"

namespace orx
{
	// D3D_FEATURE_LEVEL numbers.
	namespace FeatureLevel
	{
		constexpr uint32 Level11_0 = 0xb000;
		constexpr uint32 Level10_1 = 0xa100;
		constexpr uint32 Level10_0 = 0xa000;
	}

	String featureLevelName(uint32 level);

	// The adapter's name with its memory sizes as the log shows them ("不明" where the driver
	// does not tell).
	String describeAdapter(const platform::gpu::AdapterDesc& adapter);

	class D3D11Device
	{
	public:
		~D3D11Device();

		// Creates the context on the window (an SDL_Window*) and the device over it.
		bool init(void* window);

		bool isHardware() const { return m_hardware; }

		platform::gpu::Device* device() { return m_device.get(); }
		platform::gpu::Context* context() { return m_context.get(); }
		uint32 featureLevel() const { return m_featureLevel; }
		platform::gpu::GLContext& glContext() { return m_glContext; }
		const platform::gpu::AdapterDesc& adapter() const { return m_adapter; }

	private:
		bool createDevice(void* window);
		void logAdapter();

		platform::gpu::GLContext m_glContext;
		std::unique_ptr<platform::gpu::Device> m_device;
		std::unique_ptr<platform::gpu::Context> m_context;
		uint32 m_featureLevel = 0;
		bool m_hardware = false;
		platform::gpu::AdapterDesc m_adapter;
	};

	// The largest sample count up to the limit that both the colour and the depth format support.
	void chooseMultiSample(platform::gpu::Device* device, uint32 depthFormat, uint32 limit,
		platform::gpu::SampleDesc& sample);

	// The limit the graphics pass to chooseMultiSample: 4 for a hardware device, 1 for WARP.
	uint32 MultiSampleLimit(bool hardware);

	// Test seam: while set, MultiSampleLimit gives this limit whatever the device.
	void SetMultiSampleLimit(std::optional<uint32> limit);
}
