// CKinect: the Kinect sensor through the runtime loaded at run time: colour and depth streams,
// skeleton tracking of the nearest person, elevation and accelerometer. Everything runs on the
// caller's thread; the runtime's frame events are only polled.
#pragma once
#include <memory>
#include <vector>
#include "engine/api/Image.hpp"
#include "engine/core/interfaces/IOrvexKinect.hpp"
#include "engine/platform/kinect/Kinect.hpp"
#include "engine/platform/opencv/Matrix.hpp"

namespace orx
{
	class CKinect final : public IOrvexKinect
	{
	public:
		// The packed depth (millimetres << 3) a person must be nearer than to be tracked: about 4 m.
		static constexpr uint32 TrackingDepthLimit = 32007;

		~CKinect() override;

		void load() override;

		bool isConnected() override;

		bool open(int32 colorResolution, int32 depthResolution, bool skeleton) override;

		void close() override;

		void update() override;

		bool setNearMode(bool on) override;

		void setSeatedMode(bool on) override;

		bool hasNewColor() override;

		const Image& getColorImage() override;

		platform::opencv::Matrix& getColorMat() override;

		bool hasNewDepth() override;

		const std::vector<uint16>& getDepth() override;

		const Image& getDepthImage(const std::function<Color(uint16)>& toColor) override;

		platform::opencv::Matrix& getDepthMat() override;

		Optional<KinectSkeleton> getSkeleton(int32 index) override;

		int32 getElevationAngle() override;

		void setElevationAngle(int32 degrees) override;

		Vec3 getAccelerometer() override;

	private:
		bool createSensor();

		bool enableSkeletonTracking();

		void updateColor();

		void updateDepth();

		void updateSkeletons();

		Optional<bool> m_loaded;
		void* m_runtime = nullptr;
		NuiGetSensorCountFunction m_getSensorCount = nullptr;
		NuiCreateSensorByIndexFunction m_createSensorByIndex = nullptr;
		std::unique_ptr<platform::kinect::Sensor> m_sensor;
		platform::kinect::Event m_colorEvent;
		platform::kinect::Event m_depthEvent;
		platform::kinect::Event m_skeletonEvent;
		void* m_colorStream = nullptr;
		void* m_depthStream = nullptr;
		platform::opencv::Matrix m_colorMat;
		Image m_colorImage;
		std::vector<uint16> m_depth;
		platform::opencv::Matrix m_depthMat;
		Image m_depthImage;
		NuiSkeletonFrame m_skeletonFrame{};
		int32 m_colorResolution = -1;
		int32 m_depthResolution = -1;
		uint32 m_trackedIds[2] = { 0, 0 };
		bool m_newColor = false;
		bool m_newDepth = false;
		bool m_nearMode = false;
		bool m_seatedMode = false;
		bool m_colorOpen = false;
		bool m_depthOpen = false;
		bool m_useSkelton = false;
	};
}
