// The choice of GL driver before the window loads GL: a default driver that cannot serve gives
// way to the software rasterizer on a context of its own. The default driver is softpipe here,
// so that the fallback's llvmpipe can be told from it. Either way the device is the WARP one, as
// both are software rasterizers.
#include <cstdlib>
#include <optional>
#include <string>
#include "GraphicsFixture.hpp"

namespace orx::test
{
	namespace
	{
		const char* const DriverVariables[] = { "GALLIUM_DRIVER", "LIBGL_ALWAYS_SOFTWARE", "MESA_LOADER_DRIVER_OVERRIDE" };
	}

	// The probe runs with video up and before the fixture makes its window, as the start-up runs it.
	class ProbedDriver : public GraphicsFixture
	{
	protected:
		virtual bool refuseDefaultDriver() const = 0;

		void SetUp() override
		{
			for (const char* name : DriverVariables)
			{
				const char* value = std::getenv(name);
				m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
				unsetenv(name);
			}
			setenv("GALLIUM_DRIVER", "softpipe", 1);
			ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
			gpu::SetDefaultDriverRefused(refuseDefaultDriver());
			m_probe = gpu::ProbeDefaultDriver();
			GraphicsFixture::SetUp();
		}

		void TearDown() override
		{
			GraphicsFixture::TearDown();
			gpu::SetDefaultDriverRefused(false);
			for (size_t i = 0; i < m_saved.size(); ++i)
			{
				if (m_saved[i])
				{
					setenv(DriverVariables[i], m_saved[i]->c_str(), 1);
				}
				else
				{
					unsetenv(DriverVariables[i]);
				}
			}
		}

		std::string renderer() { return graphics->device()->rendererName(); }

		bool m_probe = false;

	private:
		std::vector<std::optional<std::string>> m_saved;
	};

	class WorkingDefaultDriver : public ProbedDriver
	{
	protected:
		bool refuseDefaultDriver() const override { return false; }
	};

	class RefusedDefaultDriver : public ProbedDriver
	{
	protected:
		bool refuseDefaultDriver() const override { return true; }
	};

	// softpipe is a software rasterizer too: kept for the window, it is the WARP device.
	TEST_F(WorkingDefaultDriver, IsKeptForTheWindowAsTheWarpDevice)
	{
		EXPECT_TRUE(m_probe);
		EXPECT_FALSE(gpu::DefaultDriverFailed());
		EXPECT_NE(renderer().find("softpipe"), std::string::npos) << renderer();
		EXPECT_FALSE(graphics->d3d11Device().isHardware());
		ASSERT_EQ(Boxes().size(), 1u) << "the WARP warning";
		EXPECT_EQ(Boxes()[0].second, u"初期化エラー");
		EXPECT_EQ(graphics->sampleDesc().count, 1u);
	}

	TEST(SoftwareRenderer, IsToldByTheRendererName)
	{
		struct Case { const char* renderer; bool software; };
		const Case cases[] = {
			{ "llvmpipe (LLVM 15.0.6, 256 bits)", true },
			{ "softpipe", true },
			{ "Software Rasterizer", true },
			{ "zink (llvmpipe (LLVM 15.0.6, 256 bits))", true },
			{ "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
			{ "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)", false },
			{ "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false },
			{ "", false },
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(gpu::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
		}
	}

	TEST_F(RefusedDefaultDriver, GivesWayToTheSoftwareRasterizerOnANewContext)
	{
		EXPECT_FALSE(m_probe);
		EXPECT_TRUE(gpu::DefaultDriverFailed());
		EXPECT_NE(renderer().find("llvmpipe"), std::string::npos) << renderer();
		ASSERT_EQ(Boxes().size(), 1u) << "the WARP warning";
		EXPECT_NE(Boxes()[0].first.find(u"WARP"), std::u16string::npos);
		EXPECT_EQ(graphics->sampleDesc().count, 1u);
		// The new context draws.
		graphics->setClearColor(u"Main", ColorF(Color(200, 40, 90)));
		graphics->clear();
		ASSERT_TRUE(graphics->swapChain().captureScreen());
		EXPECT_EQ(graphics->getScreenshot().data()[0], Color(200, 40, 90, 255));
	}
}
