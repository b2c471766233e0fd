// IOrvexWebcam: the component interface for webcam capture.
#pragma once
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class DynamicTexture;
	class Image;

	namespace platform::opencv
	{
		class Matrix;
		class VideoCapture;
	}

	class IOrvexWebcam
	{
	public:
		virtual ~IOrvexWebcam() = default;

		// On the window thread: whether camera 0 opens (it is released again).
		virtual bool init() = 0;

		// Starts the capture thread; false when the camera never opened.
		virtual bool start() = 0;

		virtual bool isStarted() = 0;

		virtual void stop() = 0;

		// One step of the capture thread: reads a frame (after the first frames' adjustment when
		// not adjusted) and publishes it; false ends the thread.
		virtual bool grabFrame(platform::opencv::VideoCapture& capture, bool adjusted) = 0;

		virtual bool hasNewFrame() = 0;

		// The latest frame into a 640 x 480 R8G8B8A8 texture (made when the size differs).
		virtual bool getFrame(DynamicTexture& texture) = 0;

		// The latest frame; an empty image and false before start.
		virtual bool getFrame(Image& image) = 0;

		virtual bool hasNewMat() = 0;

		// A deep copy of the latest frame, 640 x 480, 8-bit BGR.
		virtual bool getMat(platform::opencv::Matrix& mat) = 0;
	};

	template <>
	IOrvexWebcam* createComponent<IOrvexWebcam>();
}
