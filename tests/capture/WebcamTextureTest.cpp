// Webcam frames into textures: an empty or wrongly sized texture is made 640 x 480 first.
#include <opencv2/core.hpp>
#include "CaptureTestSupport.hpp"
#include "engine/api/Texture.hpp"
#include "engine/graphics/Texture.hpp"
#include "gpu/GraphicsFixture.hpp"

namespace orx::test
{
	// Plays still picture files as if they were a camera and checks the pixels that end up in a
	// texture. The test sets the files, starts the webcam, waits for a frame, then fills an empty
	// and a 320 x 240 texture and reads each back from the GPU. The camera files are set outside
	// the fixture object, so TearDown has to clear them.
	class WebcamTexture : public GraphicsFixture
	{
	protected:
		void TearDown() override
		{
			platform::opencv::SetCameraFiles(std::nullopt);
			GraphicsFixture::TearDown();
		}
	};

	TEST_F(WebcamTexture, FramesFillATextureMadeAtTheFrameSize)
	{
		const cv::Mat green(480, 640, CV_8UC3, cv::Scalar(0, 200, 0));
		platform::opencv::SetCameraFiles(WriteFrames("tex", { green, green, green }));
		IOrvexWebcam& webcam = *OrvexEngine::GetWebcam();
		ASSERT_TRUE(webcam.init());
		ASSERT_TRUE(webcam.start());
		ASSERT_TRUE(WaitFor([&] { return webcam.hasNewFrame(); }));

		const auto read = [&](const Texture& texture) {
			const auto gpuTexture = static_cast<CD3D11Texture*>(OrvexEngine::GetTexture())->gpuTexture(texture.id());
			return ReadTexture(*graphics->device(), *graphics->getContext(), gpuTexture);
		};
		// The second pass does not wait for another frame, so getFrame must succeed there whether
		// or not one has arrived.
		for (DynamicTexture texture : { DynamicTexture(), DynamicTexture(320, 240) })
		{
			SCOPED_TRACE(texture.width());
			ASSERT_TRUE(webcam.getFrame(texture));
			EXPECT_FALSE(webcam.hasNewFrame());
			ASSERT_EQ(texture.width(), 640u);
			ASSERT_EQ(texture.height(), 480u);
			EXPECT_EQ(texture.format(), 28u);
			const std::vector<uint8_t> bytes = read(texture);
			ASSERT_EQ(bytes.size(), 640u * 480u * 4u);
			// The first, a middle and the last pixel: 640 * 240 + 320 is row 240, column 320.
			for (const size_t pixel : { size_t(0), size_t(640 * 240 + 320), size_t(640 * 480 - 1) })
			{
				EXPECT_EQ(bytes[pixel * 4 + 0], 0);
				EXPECT_EQ(bytes[pixel * 4 + 1], 200);
				EXPECT_EQ(bytes[pixel * 4 + 2], 0);
				EXPECT_EQ(bytes[pixel * 4 + 3], 255);
			}
		}
		webcam.stop();
	}
}
