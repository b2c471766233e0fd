// The Kinect runtime shaped like the Kinect for Windows one: our runtime library loaded at run
// time (libkinect10.so, see NuiRuntime.h), the sensor's operations, manual-reset events and the
// skeleton-to-depth-image projection.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include "engine/platform/kinect/NuiRuntime.h"

namespace orx::platform::kinect
{
	// The runtime library's file name.
	constexpr char RuntimeName[] = "libkinect10.so";

	// engine/dll/libkinect10.so in the working directory when it is there, else the name on the
	// library path; nullptr when neither loads.
	void* LoadRuntime();

	// Test seam: while set, LoadRuntime loads this path instead.
	void SetRuntimePath(std::optional<std::string> path);

	// nullptr when the runtime has no such entry point.
	void* FindFunction(void* runtime, const char* name);

	void FreeRuntime(void* runtime);

	// A manual-reset event that the runtime sets from its own threads.
	class Event
	{
	public:
		void set() { m_signalled = true; }

		void reset() { m_signalled = false; }

		// A wait with a zero timeout.
		bool isSignalled() const { return m_signalled.load(); }

		// The runtime's callback: event is an Event.
		static void Signal(void* event, std::int32_t signalled);

	private:
		std::atomic<bool> m_signalled{ false };
	};

	// One sensor of the runtime; released when destroyed. Operations the runtime lacks fail.
	class Sensor
	{
	public:
		Sensor(void* runtime, NuiSensor* sensor);

		~Sensor();

		Sensor(const Sensor&) = delete;
		Sensor& operator=(const Sensor&) = delete;

		NuiResult NuiInitialize(std::uint32_t flags);

		void NuiShutdown();

		NuiResult NuiImageStreamOpen(std::int32_t imageType, std::int32_t resolution, std::uint32_t flags,
			std::uint32_t frameLimit, Event& nextFrameEvent, void*& stream);

		NuiResult NuiImageStreamGetNextFrame(void* stream, std::uint32_t timeoutMs, NuiImageFrame& frame);

		NuiResult NuiImageStreamReleaseFrame(void* stream, NuiImageFrame& frame);

		NuiResult NuiImageStreamSetImageFrameFlags(void* stream, std::uint32_t flags);

		NuiResult NuiSkeletonTrackingEnable(Event& nextFrameEvent, std::uint32_t flags);

		NuiResult NuiSkeletonGetNextFrame(std::uint32_t timeoutMs, NuiSkeletonFrame& frame);

		NuiResult NuiSkeletonSetTrackedSkeletons(const std::uint32_t trackingIds[2]);

		// nullptr: the runtime's default smoothing.
		NuiResult NuiTransformSmooth(NuiSkeletonFrame& frame, const NuiTransformSmoothParameters* parameters);

		NuiResult NuiCameraElevationGetAngle(std::int32_t& degrees);

		NuiResult NuiCameraElevationSetAngle(std::int32_t degrees);

		NuiResult NuiAccelerometerGetCurrentReading(NuiVector4& reading);

	private:
		NuiSensor* m_sensor;
		NuiSensorReleaseFunction m_release;
		NuiSensorInitializeFunction m_initialize;
		NuiSensorShutdownFunction m_shutdown;
		NuiSensorImageStreamOpenFunction m_streamOpen;
		NuiSensorImageStreamGetNextFrameFunction m_getNextFrame;
		NuiSensorImageStreamReleaseFrameFunction m_releaseFrame;
		NuiSensorImageStreamSetImageFrameFlagsFunction m_setFrameFlags;
		NuiSensorSkeletonTrackingEnableFunction m_trackingEnable;
		NuiSensorSkeletonGetNextFrameFunction m_getSkeletonFrame;
		NuiSensorSkeletonSetTrackedSkeletonsFunction m_setTracked;
		NuiSensorTransformSmoothFunction m_smooth;
		NuiSensorCameraElevationGetAngleFunction m_getAngle;
		NuiSensorCameraElevationSetAngleFunction m_setAngle;
		NuiSensorAccelerometerGetCurrentReadingFunction m_accelerometer;
	};

	// The width and height of a runtime resolution; false for another code.
	bool ResolutionSize(std::int32_t resolution, std::uint32_t& width, std::uint32_t& height);

	// A skeleton-space point in a depth image of the resolution; (0, 0) for a point at or
	// behind the sensor.
	void NuiTransformSkeletonToDepthImage(const NuiVector4& point, float& x, float& y, std::int32_t resolution);

	// The same with whole pixels and the depth packed as the depth stream packs it, millimetres
	// shifted left by 3; 0 for a point at or behind the sensor. The packed depth is not cut to
	// 16 bits, so points beyond 8.191 m do not wrap to near ones.
	void NuiTransformSkeletonToDepthImage(const NuiVector4& point, std::int32_t& x, std::int32_t& y,
		std::uint32_t& depth, std::int32_t resolution);
}
