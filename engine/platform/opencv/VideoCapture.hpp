// Camera capture shaped like OpenCV's cv::VideoCapture, without OpenCV in the header. A test
// seam puts a list of image files in place of camera 0.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/platform/opencv/Matrix.hpp"

namespace orx::platform::opencv
{
	constexpr int CapPropFrameWidth = 3;
	constexpr int CapPropFrameHeight = 4;

	class VideoCapture
	{
	public:
		VideoCapture();

		~VideoCapture();

		VideoCapture(const VideoCapture&) = delete;
		VideoCapture& operator=(const VideoCapture&) = delete;

		// Camera index; any open camera is released first.
		bool open(int index);

		bool isOpened() const;

		void release();

		bool set(int property, double value);

		// The next frame; empty when none could be read (no camera, the camera gone, the files ended).
		VideoCapture& operator>>(Matrix& frame);

	private:
		struct Impl;
		std::unique_ptr<Impl> m_impl;
	};

	// cv::setUseOptimized.
	void SetUseOptimized(bool on);

	// Test seam: while set, camera 0 opens when the list is not empty and reads the files in
	// order as they are (any size, depth and channel count), then gives empty frames. nullopt
	// returns to the real cameras.
	void SetCameraFiles(std::optional<std::vector<std::string>> files);

	// frame as width x height, 8-bit, 3 channels (BGR), into out: other sizes are scaled, grey
	// and 4-channel frames converted, 16-bit samples reduced to their high byte. False (out
	// left as it was) for an empty frame or one of another depth or channel count.
	bool NormaliseFrame(const Matrix& frame, int width, int height, Matrix& out);
}
