// D3D11Device start-up: the driver choice ("WARP" selects the software rasterizer), the adapter
// lines of the log, the device and the multisample choice.
#include "engine/graphics/D3D11Device.hpp"
#include <algorithm>
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/window/MessageBox.hpp"

namespace orx
{
	namespace gpu = platform::gpu;

	String featureLevelName(const uint32 level)
	{
		switch (level)
		{
		case FeatureLevel::Level11_0: return u"11_0";
		case FeatureLevel::Level10_1: return u"10_1";
		case FeatureLevel::Level10_0: return u"10_0";
		default: return u"UNKNOWN";
		}
	}

	D3D11Device::~D3D11Device()
	{
		if (m_context)
		{
			m_context.reset();
		}
		m_device.reset();
		m_glContext.destroy();
	}

	bool D3D11Device::createDevice(void* window)
	{
		if (!m_glContext.create(static_cast<SDL_Window*>(window)))
		{
			return false;
		}
		auto device = std::make_unique<gpu::Device>();
		if (!device->init())
		{
			m_glContext.destroy();
			return false;
		}
		m_device = std::move(device);
		m_context = std::make_unique<gpu::Context>(*m_device);
		// GL 3.3 core with clip control serves what feature level 11_0 asks of the engine.
		m_featureLevel = FeatureLevel::Level11_0;
		return true;
	}

	String describeAdapter(const gpu::AdapterDesc& adapter)
	{
		const auto size = [](const std::optional<uint64_t>& bytes) {
			return bytes ? FormatDataSize(static_cast<int64>(*bytes)) : String(u"不明");
		};
		return platform::text::FromUTF8(adapter.description) + u" (VRAM " + size(adapter.videoMemory) + u" System "
			+ size(adapter.systemMemory) + u" Shared " + size(adapter.sharedMemory) + u")";
	}

	bool D3D11Device::init(void* window)
	{
		const std::string glLibrary = gpu::LoadedGLLibrary();
		Log(5, (glLibrary.empty() ? String(u"OpenGL") : platform::text::FromUTF8(glLibrary)) + u" をロードしました。");
		IOrvexConfig* config = OrvexEngine::GetConfig();
		const String driverType = config ? config->getINIReader().getOr<String>(u"D3D11.eDriverType", u"") : u"";
		const bool forceWARP = driverType == u"WARP";
		if (forceWARP)
		{
			Log(5, u"D3D_DRIVER_TYPE_WARP デバイスの作成を試みます。");
			gpu::SelectSoftwareRasterizer();
		}

		// A default driver that failed its probe counts as a failed hardware attempt: the window
		// was made on the software rasterizer then. So does a default driver that is itself a
		// software rasterizer (a machine without a GPU driver): that device is kept as the WARP
		// one, since asking for the software rasterizer again would load the same driver.
		const bool triedDefault = !forceWARP && !gpu::DefaultDriverFailed() && createDevice(window);
		if (triedDefault && !m_device->isSoftware())
		{
			logAdapter();
			Log(5, u"デフォルトのグラフィックスアダプターのグラフィックスデバイスを作成します。");
			m_hardware = true;
			Log(5, u"Direct3D 11 driver type: Hardware ( feature level " + featureLevelName(m_featureLevel) + u" )");
			return true;
		}
		if (!triedDefault && !createDevice(window))
		{
			Log(5, u"デフォルトのグラフィックスアダプターのグラフィックスデバイスを作成します。");
			Log(1, u"D3D11 デバイスの作成に失敗しました。");
			return false;
		}
		logAdapter();
		Log(5, u"デフォルトのグラフィックスアダプターのグラフィックスデバイスを作成します。");
		m_hardware = false;
		Log(5, u"Direct3D 11 driver type: WARP ( feature level " + featureLevelName(m_featureLevel) + u" )");
		platform::window::ShowMessageBox(
			u"GPU が Direct3D 11 に対応していないため、WARP ドライバーでグラフィックスを処理します。アプリケーションの動作が遅くなる場合があります。",
			u"初期化エラー");
		return true;
	}

	void D3D11Device::logAdapter()
	{
		// GL describes only the adapter its context runs on.
		m_adapter = gpu::QueryAdapter();
		Log(5, u"1 個のグラフィックスアダプターを検出しました。");
		Log(5, u"[0] " + describeAdapter(m_adapter));
	}

	namespace
	{
		std::optional<uint32> g_multiSampleLimit;
	}

	uint32 MultiSampleLimit(const bool hardware)
	{
		return g_multiSampleLimit.value_or(hardware ? 4 : 1);
	}

	void SetMultiSampleLimit(const std::optional<uint32> limit)
	{
		g_multiSampleLimit = limit;
	}

	void chooseMultiSample(gpu::Device* device, const uint32 depthFormat, const uint32 limit, gpu::SampleDesc& sample)
	{
		for (uint32 count = 1; count <= 32; ++count)
		{
			uint32 colourLevels = 0;
			uint32 depthLevels = 0;
			if (device->checkMultisampleQualityLevels(gpu::Format::R8G8B8A8_Unorm, count, colourLevels) < 0
				|| device->checkMultisampleQualityLevels(depthFormat, count, depthLevels) < 0)
			{
				continue;
			}
			if (depthLevels > 0 && count <= limit)
			{
				sample.count = count;
				sample.quality = std::min(depthLevels - 1, count);
			}
		}
	}
}
