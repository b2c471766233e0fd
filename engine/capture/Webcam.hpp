// CWebcam: camera 0 captured on a thread of its own; the latest frame is kept as an Image (RGBA)
// and as a matrix (BGR) under one lock.
#pragma once
#include <memory>
#include <thread>
#include "engine/api/Image.hpp"
#include "engine/core/interfaces/IOrvexWebcam.hpp"
#include "engine/platform/opencv/Matrix.hpp"
#include "engine/platform/opencv/VideoCapture.hpp"

namespace orx
{
	class CWebcam final : public IOrvexWebcam
	{
	public:
		// Consecutive empty frames after which the camera counts as removed and capture ends.
		static constexpr uint32 EmptyFramesBeforeGivingUp = 200;

		// The pause after an empty frame, so that a camera that stopped is not read in a busy loop.
		static constexpr uint32 EmptyFramePauseMs = 10;

		CWebcam();

		~CWebcam() override;

		bool init() override;

		bool start() override;

		bool isStarted() override;

		void stop() override;

		bool grabFrame(platform::opencv::VideoCapture& capture, bool adjusted) override;

		bool hasNewFrame() override;

		bool getFrame(DynamicTexture& texture) override;

		bool getFrame(Image& image) override;

		bool hasNewMat() override;

		bool getMat(platform::opencv::Matrix& mat) override;

	private:
		void captureThread();

		// Reads a frame into m_frame and m_image; false for a frame that could not be used.
		bool publishFrame(platform::opencv::VideoCapture& capture);

		std::unique_ptr<platform::opencv::VideoCapture> m_capture;
		std::thread m_thread;
		platform::opencv::Matrix m_frame;
		Image m_image;
		bool m_available = false;
		bool m_failed = false;
		bool m_started = false;
		uint32 m_width = 640;
		uint32 m_height = 480;
		// Empty or unusable frames in a row.
		uint32 m_emptyFrames = 0;
	};
}
