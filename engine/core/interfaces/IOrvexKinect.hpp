// IOrvexKinect: the component interface for the Kinect sensor, and the skeleton it reports.
#pragma once
#include <array>
#include <functional>
#include <vector>
#include "engine/base/Color.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/Vec2.hpp"
#include "engine/base/Vec3.hpp"
#include "engine/core/ComponentFactory.hpp"

namespace orx
{
	class Image;

	namespace platform::opencv
	{
		class Matrix;
	}

	struct KinectSkeleton
	{
		// Skeleton-space positions in metres, in the runtime's joint order.
		std::array<Vec3, 20> joints;
		// Each joint projected into the depth image.
		std::array<Vec2, 20> jointDepthPoints;
		Vec3 position;
		Vec2 positionDepthPoint;
		uint32 trackingId = 0;
	};

	// Resolution codes of IOrvexKinect::open.
	namespace KinectResolution
	{
		constexpr int32 Off = 0;
		constexpr int32 R80x60 = 1;
		constexpr int32 R320x240 = 2;
		constexpr int32 R640x480 = 3;
	}

	class IOrvexKinect
	{
	public:
		virtual ~IOrvexKinect() = default;

		// Loads the runtime and makes sensor 0; once, later calls do nothing.
		virtual void load() = 0;

		virtual bool isConnected() = 0;

		// Resolutions are KinectResolution codes; skeleton tracking needs a depth stream.
		virtual bool open(int32 colorResolution, int32 depthResolution, bool skeleton) = 0;

		virtual void close() = 0;

		// Once per frame; nothing without a sensor.
		virtual void update() = 0;

		virtual bool setNearMode(bool on) = 0;

		virtual void setSeatedMode(bool on) = 0;

		virtual bool hasNewColor() = 0;

		virtual const Image& getColorImage() = 0;

		// Rows x columns, 8-bit, 4 channels: B, G, R and a byte without meaning.
		virtual platform::opencv::Matrix& getColorMat() = 0;

		virtual bool hasNewDepth() = 0;

		// Millimetres, one per depth pixel.
		virtual const std::vector<uint16>& getDepth() = 0;

		virtual const Image& getDepthImage(const std::function<Color(uint16)>& toColor) = 0;

		// Rows x columns, 16-bit, 1 channel, millimetres.
		virtual platform::opencv::Matrix& getDepthMat() = 0;

		// index 0 or 1: the tracked skeletons; empty when none.
		virtual Optional<KinectSkeleton> getSkeleton(int32 index) = 0;

		virtual int32 getElevationAngle() = 0;

		// Clamped to -27..27 degrees.
		virtual void setElevationAngle(int32 degrees) = 0;

		// The gravity vector in g; zero without a sensor.
		virtual Vec3 getAccelerometer() = 0;
	};

	template <>
	IOrvexKinect* createComponent<IOrvexKinect>();
}
