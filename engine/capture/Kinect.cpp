// CKinect: the runtime's calls in the order the sensor needs them; frames are copied into the
// component's buffers up to their size.
#include "engine/capture/Kinect.hpp"
#include <algorithm>
#include <cfloat>
#include <cstring>
#include "engine/api/Log.hpp"

namespace orx
{
	namespace kinect = platform::kinect;
	namespace ocv = platform::opencv;

	namespace
	{
		// The runtime's resolution for a code of open (1..3); -1 for off or an unknown code.
		int32 RuntimeResolution(const int32 code)
		{
			// The runtime counts from 0 and the codes from 1, so code 1 gives 0 and code 3 gives
			// 2. Off gives -1 just like a bad code, which is why open tests for Off separately.
			return (code >= KinectResolution::R80x60 && code <= KinectResolution::R640x480) ? code - 1 : -1;
		}

		bool Succeeded(const NuiResult result)
		{
			// Failure codes are negative, so a positive code counts as success too, not just 0.
			return result >= 0;
		}

		bool Tracked(const NuiSkeletonData& skeleton)
		{
			return skeleton.eTrackingState == NUI_SKELETON_TRACKED || skeleton.eTrackingState == NUI_SKELETON_POSITION_ONLY;
		}

		Vec3 ToVec3(const NuiVector4& v)
		{
			return Vec3(v.x, v.y, v.z);
		}

		Vec2 DepthPoint(const NuiVector4& v, const int32 resolution)
		{
			float x = 0, y = 0;
			kinect::NuiTransformSkeletonToDepthImage(v, x, y, resolution);
			return Vec2(x, y);
		}
	}

	CKinect::~CKinect()
	{
		// The order matters: close() still calls into the sensor, and the sensor comes from the
		// runtime library, so the library is freed last.
		close();
		m_sensor.reset();
		kinect::FreeRuntime(m_runtime);
	}

	void CKinect::load()
	{
		// Only success is remembered. After a failure each later call tries again, which lets a
		// sensor that appears later be picked up.
		if (m_loaded)
		{
			return;
		}
		m_runtime = kinect::LoadRuntime();
		m_getSensorCount = reinterpret_cast<NuiGetSensorCountFunction>(kinect::FindFunction(m_runtime, "NuiGetSensorCount"));
		m_createSensorByIndex = reinterpret_cast<NuiCreateSensorByIndexFunction>(kinect::FindFunction(m_runtime, "NuiCreateSensorByIndex"));
		if (m_getSensorCount && m_createSensorByIndex && createSensor())
		{
			m_loaded = true;
			Log(5, u"Kinect のインスタンスを作成しました。");
		}
		else
		{
			m_loaded = false;
			Log(5, u"Kinect は利用できません。");
		}
	}

	bool CKinect::createSensor()
	{
		NuiSensor* sensor = nullptr;
		// Index 0 means that the first sensor is the one used. A success code with a null pointer
		// is still treated as failure.
		if (!Succeeded(m_createSensorByIndex(0, &sensor)) || !sensor)
		{
			return false;
		}
		m_sensor = std::make_unique<kinect::Sensor>(m_runtime, sensor);
		return true;
	}

	bool CKinect::isConnected()
	{
		load();
		int32 count = 0;
		// The count is asked anew on each call, so it follows the sensor being plugged in or out
		// after load. A function that was not found gives false.
		return m_getSensorCount && Succeeded(m_getSensorCount(&count)) && count >= 1;
	}

	bool CKinect::open(const int32 colorResolution, const int32 depthResolution, const bool skeleton)
	{
		load();
		if (!m_sensor)
		{
			if (!m_getSensorCount || !m_createSensorByIndex)
			{
				Log(1, u"Kinect は利用できません。");
				return false;
			}
			if (!createSensor())
			{
				return false;
			}
		}
		// An earlier session ends here, before the arguments are checked, so a call with a bad
		// resolution code also leaves the sensor shut down.
		close();
		if (!isConnected())
		{
			Log(1, u"Kinect for Windows が接続されていません。");
			return false;
		}
		// Codes other than 0..3 would index past the runtime's resolutions.
		if (colorResolution != KinectResolution::Off && RuntimeResolution(colorResolution) < 0)
		{
			Log(1, u"ColorResolution の値が正しくありません。");
			return false;
		}
		if (depthResolution != KinectResolution::Off && RuntimeResolution(depthResolution) < 0)
		{
			Log(1, u"DepthResolution の値が正しくありません。");
			return false;
		}
		const bool color = colorResolution != KinectResolution::Off;
		const bool depth = depthResolution != KinectResolution::Off;
		if (skeleton && !depth)
		{
			Log(1, u"Skelton を取得するには DepthResolution を設定してください。");
			return false;
		}

		uint32 flags = 0;
		if (skeleton)
		{
			// Skeleton tracking needs the depth stream with player indices; the stream type chosen
			// further down has to match this flag.
			flags = NUI_INITIALIZE_FLAG_USES_DEPTH_AND_PLAYER_INDEX | NUI_INITIALIZE_FLAG_USES_SKELETON
				| (color ? NUI_INITIALIZE_FLAG_USES_COLOR : 0);
		}
		else
		{
			flags = (color ? NUI_INITIALIZE_FLAG_USES_COLOR : 0) | (depth ? NUI_INITIALIZE_FLAG_USES_DEPTH : 0);
		}
		if (!Succeeded(m_sensor->NuiInitialize(flags)))
		{
			Log(1, u"Kinect の初期化に失敗しました。");
			return false;
		}

		m_colorEvent.reset();
		m_depthEvent.reset();
		m_skeletonEvent.reset();
		// Must be set before the call below, because enableSkeletonTracking refuses to run while
		// it is false.
		m_useSkelton = skeleton;
		if (skeleton && !enableSkeletonTracking())
		{
			Log(1, u"スケルトントラッキングの初期化に失敗");
			m_useSkelton = false;
			return false;
		}

		if (color)
		{
			const int32 resolution = RuntimeResolution(colorResolution);
			if (!Succeeded(m_sensor->NuiImageStreamOpen(NUI_IMAGE_TYPE_COLOR, resolution, 0, 2, m_colorEvent, m_colorStream)))
			{
				Log(1, u"RGB カメラハンドルの取得に失敗");
				return false;
			}
			uint32 width = 0, height = 0;
			kinect::ResolutionSize(resolution, width, height);
			// Rows come first, so height precedes width. Four bytes per pixel is the layout
			// getColorImage reads.
			m_colorMat.create(static_cast<int>(height), static_cast<int>(width), ocv::MatrixType::U8C4);
			m_colorResolution = resolution;
		}
		if (depth)
		{
			const int32 resolution = RuntimeResolution(depthResolution);
			const int32 type = skeleton ? NUI_IMAGE_TYPE_DEPTH_AND_PLAYER_INDEX : NUI_IMAGE_TYPE_DEPTH;
			if (!Succeeded(m_sensor->NuiImageStreamOpen(type, resolution, 0, 2, m_depthEvent, m_depthStream)))
			{
				Log(1, u"Depth カメラハンドルの取得に失敗");
				return false;
			}
			uint32 width = 0, height = 0;
			kinect::ResolutionSize(resolution, width, height);
			// Filled with 0, so readers see no depth until the first frame arrives.
			m_depth.assign(static_cast<size_t>(width) * height, 0);
			m_depthMat.create(static_cast<int>(height), static_cast<int>(width), ocv::MatrixType::U16C1);
			m_depthResolution = resolution;
		}
		Log(5, u"Kinect を初期化しました。");
		// The streams count as open only once everything has succeeded; after a failure above,
		// updateColor and updateDepth return at once.
		m_colorOpen = color;
		m_depthOpen = depth;
		return true;
	}

	bool CKinect::enableSkeletonTracking()
	{
		if (!m_sensor)
		{
			Log(1, u"fail: !m_sensor");
			return false;
		}
		if (!m_useSkelton)
		{
			Log(1, u"fail: !m_useSkelton");
			return false;
		}
		// Built from the stored modes, so a mode chosen while tracking was off takes effect when
		// open calls this.
		const uint32 flags = (m_seatedMode ? NUI_SKELETON_TRACKING_FLAG_ENABLE_SEATED_SUPPORT : 0)
			| (m_nearMode ? NUI_SKELETON_TRACKING_FLAG_ENABLE_IN_NEAR_RANGE : 0);
		if (!Succeeded(m_sensor->NuiSkeletonTrackingEnable(m_skeletonEvent, flags)))
		{
			Log(1, u"fail: NuiSkeletonTrackingEnable");
			return false;
		}
		return true;
	}

	void CKinect::close()
	{
		m_colorOpen = false;
		m_depthOpen = false;
		m_useSkelton = false;
		m_colorEvent.reset();
		m_depthEvent.reset();
		m_skeletonEvent.reset();
		if (m_sensor)
		{
			m_sensor->NuiShutdown();
		}
		m_colorStream = nullptr;
		m_depthStream = nullptr;
		// Id 0 marks an empty slot, so getSkeleton gives none until a later update picks somebody.
		// The seated and near modes are kept for the next open.
		m_trackedIds[0] = m_trackedIds[1] = 0;
	}

	void CKinect::update()
	{
		if (!m_sensor)
		{
			return;
		}
		updateColor();
		updateDepth();
		if (m_useSkelton)
		{
			updateSkeletons();
		}
	}

	void CKinect::updateColor()
	{
		// The event is tested first, so an update without a new frame costs little and is not
		// logged as an error.
		if (!m_colorOpen || !m_colorEvent.isSignalled())
		{
			return;
		}
		NuiImageFrame frame{};
		if (!Succeeded(m_sensor->NuiImageStreamGetNextFrame(m_colorStream, 0, frame)))
		{
			Log(1, u"Fail GetNextFrame RGB");
			return;
		}
		if (frame.pBits)
		{
			// Bounded by the smaller of the two sizes, so a frame larger than the matrix cannot
			// write past its end.
			std::memcpy(m_colorMat.data(), frame.pBits, std::min<size_t>(frame.size, m_colorMat.sizeBytes()));
		}
		if (!Succeeded(m_sensor->NuiImageStreamReleaseFrame(m_colorStream, frame)))
		{
			Log(1, u"Fail NuiImageStreamReleaseFrame");
			return;
		}
		m_newColor = true;
	}

	void CKinect::updateDepth()
	{
		if (!m_depthOpen || !m_depthEvent.isSignalled())
		{
			return;
		}
		NuiImageFrame frame{};
		if (!Succeeded(m_sensor->NuiImageStreamGetNextFrame(m_depthStream, 0, frame)))
		{
			Log(1, u"Fail GetNextFrame Depth");
			return;
		}
		// Whole values only, at most the vector's size.
		const size_t bytes = frame.pBits ? std::min<size_t>(frame.size, m_depth.size() * sizeof(uint16)) & ~size_t(1) : 0;
		std::memcpy(m_depth.data(), frame.pBits, bytes);
		// The copy is done whether or not the release succeeds, so the values are converted in
		// both cases: the vector never keeps the player-index bits.
		for (size_t i = 0; i < bytes / sizeof(uint16); ++i)
		{
			// The low three bits hold the player index: 16001 is 2000 * 8 + 1, so it becomes depth
			// 2000 and player 1 is dropped.
			m_depth[i] = static_cast<uint16>(m_depth[i] >> 3);
		}
		if (!Succeeded(m_sensor->NuiImageStreamReleaseFrame(m_depthStream, frame)))
		{
			Log(1, u"Fail NuiImageStreamReleaseFrame");
			return;
		}
		m_newDepth = true;
	}

	void CKinect::updateSkeletons()
	{
		if (!Succeeded(m_sensor->NuiSkeletonGetNextFrame(0, m_skeletonFrame)))
		{
			return;
		}
		// Returning here leaves m_trackedIds at its last choice while nobody is tracked.
		// getSkeleton then searches the new frame for that id and gives none if it is absent.
		if (std::none_of(std::begin(m_skeletonFrame.SkeletonData), std::end(m_skeletonFrame.SkeletonData), Tracked))
		{
			return;
		}
		if (!Succeeded(m_sensor->NuiTransformSmooth(m_skeletonFrame, nullptr)))
		{
			return;
		}
		m_trackedIds[0] = m_trackedIds[1] = 0;
		// Starting from the limit means a person at that depth or beyond is not chosen.
		uint32 nearest = TrackingDepthLimit;
		for (const NuiSkeletonData& skeleton : m_skeletonFrame.SkeletonData)
		{
			if (skeleton.eTrackingState == NUI_SKELETON_NOT_TRACKED)
			{
				continue;
			}
			int32 x = 0, y = 0;
			uint32 depth = 0;
			kinect::NuiTransformSkeletonToDepthImage(skeleton.Position, x, y, depth, NUI_IMAGE_RESOLUTION_320x240);
			// Depth 0 is a person at or behind the sensor: no depth, not the nearest.
			if (depth != 0 && depth < nearest)
			{
				// Keeps the smallest depth so far: with 0, 900 and 700, all under the limit, the
				// person at 700 wins. Only the first slot is filled here; the second stays 0.
				nearest = depth;
				m_trackedIds[0] = skeleton.dwTrackingID;
			}
		}
		m_sensor->NuiSkeletonSetTrackedSkeletons(m_trackedIds);
	}

	bool CKinect::setNearMode(const bool on)
	{
		load();
		if (m_depthOpen && m_sensor)
		{
			m_sensor->NuiImageStreamSetImageFrameFlags(m_depthStream, on ? NUI_IMAGE_STREAM_FLAG_ENABLE_NEAR_MODE : 0);
		}
		if (on != m_nearMode)
		{
			// Stored before the call because enableSkeletonTracking reads it to build its flags.
			// While skeleton tracking is off that call returns false, and so does this method,
			// though the mode is kept.
			m_nearMode = on;
			return enableSkeletonTracking();
		}
		return true;
	}

	void CKinect::setSeatedMode(const bool on)
	{
		load();
		if (on != m_seatedMode)
		{
			m_seatedMode = on;
			enableSkeletonTracking();
		}
	}

	bool CKinect::hasNewColor()
	{
		return m_newColor;
	}

	const Image& CKinect::getColorImage()
	{
		m_newColor = false;
		if (m_sensor)
		{
			const uint32 width = static_cast<uint32>(m_colorMat.cols());
			const uint32 height = static_cast<uint32>(m_colorMat.rows());
			m_colorImage.resize(width, height);
			for (uint32 y = 0; y < height; ++y)
			{
				// Rows are found through step() rather than width * 4, since a matrix row may be
				// followed by padding.
				const uint8* row = m_colorMat.data() + y * m_colorMat.step();
				Color* pixel = m_colorImage.data() + static_cast<size_t>(y) * width;
				for (uint32 x = 0; x < width; ++x)
				{
					const uint8* bgrx = row + x * 4;
					// The matrix stores blue first, so bytes 2, 1, 0 become red, green, blue. The
					// fourth byte is ignored and alpha is set to opaque.
					pixel[x] = Color(bgrx[2], bgrx[1], bgrx[0], 255);
				}
			}
		}
		return m_colorImage;
	}

	ocv::Matrix& CKinect::getColorMat()
	{
		m_newColor = false;
		// This is the live buffer, not a copy: the next color frame taken by update() overwrites
		// it.
		return m_colorMat;
	}

	bool CKinect::hasNewDepth()
	{
		return m_newDepth;
	}

	const std::vector<uint16>& CKinect::getDepth()
	{
		m_newDepth = false;
		// A reference to the live vector: update() rewrites its values and open() may resize it,
		// so copy it to keep a frame.
		return m_depth;
	}

	const Image& CKinect::getDepthImage(const std::function<Color(uint16)>& toColor)
	{
		if (m_sensor)
		{
			m_newDepth = false;
			m_depthImage.resize(static_cast<uint32>(m_depthMat.cols()), static_cast<uint32>(m_depthMat.rows()));
			Color* pixel = m_depthImage.data();
			const size_t count = std::min(m_depth.size(), static_cast<size_t>(m_depthImage.width()) * m_depthImage.height());
			for (size_t i = 0; i < count; ++i)
			{
				// Runs once per pixel, so its cost counts; an empty std::function would throw
				// std::bad_function_call here.
				pixel[i] = toColor(m_depth[i]);
			}
		}
		return m_depthImage;
	}

	ocv::Matrix& CKinect::getDepthMat()
	{
		if (m_sensor)
		{
			m_newDepth = false;
			if (m_depthMat.isContinuous())
			{
				// Depth frames land in m_depth, and the matrix is filled only on request here. One
				// memcpy for the whole image is right only when the rows have no gaps, hence the
				// isContinuous test.
				std::memcpy(m_depthMat.data(), m_depth.data(), std::min(m_depthMat.sizeBytes(), m_depth.size() * sizeof(uint16)));
			}
		}
		return m_depthMat;
	}

	Optional<KinectSkeleton> CKinect::getSkeleton(const int32 index)
	{
		// Guards the index into m_trackedIds, which has two slots.
		if (index != 0 && index != 1)
		{
			return none;
		}
		const uint32 id = m_trackedIds[index];
		if (id == 0)
		{
			return none;
		}
		const NuiSkeletonData* found = nullptr;
		for (const NuiSkeletonData& skeleton : m_skeletonFrame.SkeletonData)
		{
			if (skeleton.dwTrackingID == id)
			{
				found = &skeleton;
				break;
			}
		}
		if (!found)
		{
			return none;
		}
		KinectSkeleton result;
		result.position = ToVec3(found->Position);
		// Projected at the resolution the depth stream was opened with, so the points line up with
		// the pixels of the depth image.
		result.positionDepthPoint = DepthPoint(found->Position, m_depthResolution);
		for (size_t j = 0; j < result.joints.size(); ++j)
		{
			result.joints[j] = ToVec3(found->SkeletonPositions[j]);
			result.jointDepthPoints[j] = DepthPoint(found->SkeletonPositions[j], m_depthResolution);
		}
		result.trackingId = found->dwTrackingID;
		return result;
	}

	int32 CKinect::getElevationAngle()
	{
		load();
		int32 degrees = 0;
		if (m_sensor && Succeeded(m_sensor->NuiCameraElevationGetAngle(degrees)))
		{
			return degrees;
		}
		// 0 is also a valid level angle, so a caller cannot tell a failed reading from a level
		// sensor.
		return 0;
	}

	void CKinect::setElevationAngle(const int32 degrees)
	{
		load();
		if (m_sensor)
		{
			// Keeps the request within the tilt range of the motor: 40 becomes 27 and -90 becomes
			// -27.
			m_sensor->NuiCameraElevationSetAngle(std::clamp(degrees, -27, 27));
		}
	}

	Vec3 CKinect::getAccelerometer()
	{
		load();
		NuiVector4 reading{};
		if (m_sensor && Succeeded(m_sensor->NuiAccelerometerGetCurrentReading(reading)))
		{
			return ToVec3(reading);
		}
		return Vec3(0, 0, 0);
	}

	template <>
	IOrvexKinect* createComponent<IOrvexKinect>()
	{
		return new CKinect();
	}
}
