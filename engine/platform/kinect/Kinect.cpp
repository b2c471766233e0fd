// The Kinect runtime: dlopen of our runtime library and calls through its exported functions.
#include "engine/platform/kinect/Kinect.hpp"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <sys/stat.h>
#include "engine/platform/library/SharedLibrary.hpp"

namespace orx::platform::kinect
{
	namespace
	{
		// Guards g_path, which SetRuntimePath may change while another thread is in LoadRuntime.
		std::mutex g_pathLock;
		std::optional<std::string> g_path;

		// The real runtime's projection constant: the depth camera's focal length in pixels of
		// a 320 x 240 image.
		constexpr float FocalLength320 = 285.63f;

		// The cast is unchecked, so Function must be the type that belongs to the name. A missing
		// entry point stays null, which Sensor's methods test for.
		template <class Function>
		Function Find(void* runtime, const char* name)
		{
			return reinterpret_cast<Function>(library::Find(runtime, name));
		}
	}

	void* LoadRuntime()
	{
		// The path is copied under the lock, so the library is loaded without holding it.
		std::optional<std::string> path;
		{
			std::lock_guard<std::mutex> lock(g_pathLock);
			path = g_path;
		}
		// A set path is final: if it does not load, the usual places are not tried.
		if (path)
		{
			return library::Load(*path);
		}
		const std::string local = std::string("engine/dll/") + RuntimeName;
		struct stat info;
		// This asks only whether the file exists. One that is there but does not load gives a
		// failure, with no second try on the library path.
		if (::stat(local.c_str(), &info) == 0)
		{
			// dlopen takes a name without a slash from the library path; this one is a file here.
			return library::Load("./" + local);
		}
		return library::Load(RuntimeName);
	}

	void SetRuntimePath(std::optional<std::string> path)
	{
		std::lock_guard<std::mutex> lock(g_pathLock);
		g_path = std::move(path);
	}

	void* FindFunction(void* runtime, const char* name)
	{
		return runtime ? library::Find(runtime, name) : nullptr;
	}

	void FreeRuntime(void* runtime)
	{
		if (runtime)
		{
			library::Free(runtime);
		}
	}

	// Static and taking a void pointer so that it fits the runtime's plain function pointer. The
	// pointer must be the Event given when the stream or tracking was opened, and that Event must
	// still be alive.
	void Event::Signal(void* event, const std::int32_t signalled)
	{
		Event* target = static_cast<Event*>(event);
		signalled ? target->set() : target->reset();
	}

	// Takes over the sensor, which the destructor releases. Entry points are looked up once here;
	// missing ones stay null and do not stop construction. The pointers lead into the runtime
	// library, so it must stay loaded for as long as this object lives.
	Sensor::Sensor(void* runtime, NuiSensor* sensor)
		: m_sensor(sensor),
		  m_release(Find<NuiSensorReleaseFunction>(runtime, "NuiSensorRelease")),
		  m_initialize(Find<NuiSensorInitializeFunction>(runtime, "NuiSensorInitialize")),
		  m_shutdown(Find<NuiSensorShutdownFunction>(runtime, "NuiSensorShutdown")),
		  m_streamOpen(Find<NuiSensorImageStreamOpenFunction>(runtime, "NuiSensorImageStreamOpen")),
		  m_getNextFrame(Find<NuiSensorImageStreamGetNextFrameFunction>(runtime, "NuiSensorImageStreamGetNextFrame")),
		  m_releaseFrame(Find<NuiSensorImageStreamReleaseFrameFunction>(runtime, "NuiSensorImageStreamReleaseFrame")),
		  m_setFrameFlags(Find<NuiSensorImageStreamSetImageFrameFlagsFunction>(runtime, "NuiSensorImageStreamSetImageFrameFlags")),
		  m_trackingEnable(Find<NuiSensorSkeletonTrackingEnableFunction>(runtime, "NuiSensorSkeletonTrackingEnable")),
		  m_getSkeletonFrame(Find<NuiSensorSkeletonGetNextFrameFunction>(runtime, "NuiSensorSkeletonGetNextFrame")),
		  m_setTracked(Find<NuiSensorSkeletonSetTrackedSkeletonsFunction>(runtime, "NuiSensorSkeletonSetTrackedSkeletons")),
		  m_smooth(Find<NuiSensorTransformSmoothFunction>(runtime, "NuiSensorTransformSmooth")),
		  m_getAngle(Find<NuiSensorCameraElevationGetAngleFunction>(runtime, "NuiSensorCameraElevationGetAngle")),
		  m_setAngle(Find<NuiSensorCameraElevationSetAngleFunction>(runtime, "NuiSensorCameraElevationSetAngle")),
		  m_accelerometer(Find<NuiSensorAccelerometerGetCurrentReadingFunction>(runtime, "NuiSensorAccelerometerGetCurrentReading")) {}

	Sensor::~Sensor()
	{
		if (m_release)
		{
			// This calls into the runtime, so FreeRuntime must come after the last Sensor is
			// destroyed.
			m_release(m_sensor);
		}
	}

	NuiResult Sensor::NuiInitialize(const std::uint32_t flags)
	{
		// The pattern of the methods below: a missing entry point gives NUI_E_NOTIMPL, otherwise
		// the runtime's own result is passed on.
		return m_initialize ? m_initialize(m_sensor, flags) : NUI_E_NOTIMPL;
	}

	void Sensor::NuiShutdown()
	{
		if (m_shutdown)
		{
			m_shutdown(m_sensor);
		}
	}

	NuiResult Sensor::NuiImageStreamOpen(const std::int32_t imageType, const std::int32_t resolution,
		const std::uint32_t flags, const std::uint32_t frameLimit, Event& nextFrameEvent, void*& stream)
	{
		// The runtime keeps the address of nextFrameEvent and signals it from its event thread, so
		// the Event must outlive the stream, until NuiShutdown or the destruction of this Sensor.
		return m_streamOpen ? m_streamOpen(m_sensor, imageType, resolution, flags, frameLimit, &Event::Signal, &nextFrameEvent, &stream)
							: NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiImageStreamGetNextFrame(void* stream, const std::uint32_t timeoutMs, NuiImageFrame& frame)
	{
		// With our runtime, frame.pBits points into the stream's own buffer: the next call for the
		// same stream overwrites it, and a shutdown frees it.
		return m_getNextFrame ? m_getNextFrame(m_sensor, stream, timeoutMs, &frame) : NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiImageStreamReleaseFrame(void* stream, NuiImageFrame& frame)
	{
		return m_releaseFrame ? m_releaseFrame(m_sensor, stream, &frame) : NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiImageStreamSetImageFrameFlags(void* stream, const std::uint32_t flags)
	{
		return m_setFrameFlags ? m_setFrameFlags(m_sensor, stream, flags) : NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiSkeletonTrackingEnable(Event& nextFrameEvent, const std::uint32_t flags)
	{
		return m_trackingEnable ? m_trackingEnable(m_sensor, &Event::Signal, &nextFrameEvent, flags) : NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiSkeletonGetNextFrame(const std::uint32_t timeoutMs, NuiSkeletonFrame& frame)
	{
		return m_getSkeletonFrame ? m_getSkeletonFrame(m_sensor, timeoutMs, &frame) : NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiSkeletonSetTrackedSkeletons(const std::uint32_t trackingIds[2])
	{
		return m_setTracked ? m_setTracked(m_sensor, trackingIds) : NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiTransformSmooth(NuiSkeletonFrame& frame, const NuiTransformSmoothParameters* parameters)
	{
		// The runtime's defaults.
		static constexpr NuiTransformSmoothParameters Defaults{ 0.5f, 0.5f, 0.5f, 0.05f, 0.04f };
		// The defaults are filled in on this side, so the runtime is not handed a null pointer for
		// the parameters.
		return m_smooth ? m_smooth(m_sensor, &frame, parameters ? parameters : &Defaults) : NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiCameraElevationGetAngle(std::int32_t& degrees)
	{
		return m_getAngle ? m_getAngle(m_sensor, &degrees) : NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiCameraElevationSetAngle(const std::int32_t degrees)
	{
		return m_setAngle ? m_setAngle(m_sensor, degrees) : NUI_E_NOTIMPL;
	}

	NuiResult Sensor::NuiAccelerometerGetCurrentReading(NuiVector4& reading)
	{
		return m_accelerometer ? m_accelerometer(m_sensor, &reading) : NUI_E_NOTIMPL;
	}

	// For an unknown code width and height are left as they were; the projection below relies on
	// that.
	bool ResolutionSize(const std::int32_t resolution, std::uint32_t& width, std::uint32_t& height)
	{
		switch (resolution)
		{
		case NUI_IMAGE_RESOLUTION_80x60:
			width = 80, height = 60;
			return true;
		case NUI_IMAGE_RESOLUTION_320x240:
			width = 320, height = 240;
			return true;
		case NUI_IMAGE_RESOLUTION_640x480:
			width = 640, height = 480;
			return true;
		default:
			return false;
		}
	}

	void NuiTransformSkeletonToDepthImage(const NuiVector4& point, float& x, float& y, const std::int32_t resolution)
	{
		// These starting values are the fallback: the result of ResolutionSize is ignored, and an
		// unknown code projects onto 320 x 240.
		std::uint32_t width = 320, height = 240;
		ResolutionSize(resolution, width, height);
		// Keeps the division below away from zero and from points behind the sensor.
		if (point.z > FLT_EPSILON)
		{
			// The focal length is scaled from 320 pixels to the image's width. At 640 x 480, a
			// point 0.5 m to the side and 2 m away lands at 320 + 0.5 * 2 * 285.63 / 2 = 462.8.
			// The result is not clipped, so it can lie outside the image.
			x = width / 2.0f + point.x * (width / 320.0f) * FocalLength320 / point.z;
			// Subtracted because skeleton y grows upwards while image rows grow downwards.
			y = height / 2.0f - point.y * (height / 240.0f) * FocalLength320 / point.z;
		}
		else
		{
			x = 0.0f;
			y = 0.0f;
		}
	}

	void NuiTransformSkeletonToDepthImage(const NuiVector4& point, std::int32_t& x, std::int32_t& y,
		std::uint32_t& depth, const std::int32_t resolution)
	{
		float fx = 0, fy = 0;
		NuiTransformSkeletonToDepthImage(point, fx, fy, resolution);
		// Adding a half before the cast rounds a position inside the image to the nearest pixel:
		// 462.8 becomes 463.
		x = static_cast<std::int32_t>(fx + 0.5f);
		y = static_cast<std::int32_t>(fy + 0.5f);
		// Depth in whole millimetres, packed like the depth stream; far points are clamped, not wrapped.
		const float millimetres = point.z > FLT_EPSILON ? std::min(point.z * 1000.0f, 1.0e8f) : 0.0f;
		// A point 2 m away gives 2000 << 3 = 16000. The limit of 1.0e8 gives 8.0e8 after the
		// shift, which still fits 32 bits.
		depth = static_cast<std::uint32_t>(millimetres) << 3;
	}
}
