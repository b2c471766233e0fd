/* The C interface of our Kinect runtime library ("libkinect10.so"), shaped like the Kinect for
   Windows runtime: two entry points that count and make sensors, and the sensor's operations as
   functions taking the sensor. Results are HRESULT-like: negative is a failure. Shared by the
   engine's loader, the runtime over libfreenect and the tests' scripted double. */
#ifndef ORVEX_NUI_RUNTIME_H
#define ORVEX_NUI_RUNTIME_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t NuiResult;
#define NUI_S_OK ((NuiResult)0)
#define NUI_E_FAIL ((NuiResult)0x80004005)
#define NUI_E_NOTIMPL ((NuiResult)0x80004001)
#define NUI_E_FRAME_NO_DATA ((NuiResult)0x83010001)

#define NUI_INITIALIZE_FLAG_USES_DEPTH_AND_PLAYER_INDEX 0x00000001u
#define NUI_INITIALIZE_FLAG_USES_COLOR 0x00000002u
#define NUI_INITIALIZE_FLAG_USES_SKELETON 0x00000008u
#define NUI_INITIALIZE_FLAG_USES_DEPTH 0x00000020u

#define NUI_IMAGE_TYPE_DEPTH_AND_PLAYER_INDEX 0
#define NUI_IMAGE_TYPE_COLOR 1
#define NUI_IMAGE_TYPE_DEPTH 4

#define NUI_IMAGE_RESOLUTION_80x60 0
#define NUI_IMAGE_RESOLUTION_320x240 1
#define NUI_IMAGE_RESOLUTION_640x480 2

#define NUI_IMAGE_STREAM_FLAG_ENABLE_NEAR_MODE 0x00020000u
#define NUI_SKELETON_TRACKING_FLAG_ENABLE_SEATED_SUPPORT 0x00000004u
#define NUI_SKELETON_TRACKING_FLAG_ENABLE_IN_NEAR_RANGE 0x00000008u

#define NUI_SKELETON_COUNT 6
#define NUI_SKELETON_POSITION_COUNT 20
#define NUI_SKELETON_NOT_TRACKED 0
#define NUI_SKELETON_POSITION_ONLY 1
#define NUI_SKELETON_TRACKED 2

typedef struct NuiSensor NuiSensor;

/* Sets (signalled != 0) or resets one of the caller's manual-reset events; the runtime calls it
   from any thread. */
typedef void (*NuiEventSignal)(void* event, int32_t signalled);

typedef struct
{
	float x, y, z, w;
} NuiVector4;

typedef struct
{
	int32_t eTrackingState;
	uint32_t dwTrackingID;
	uint32_t dwEnrollmentIndex;
	uint32_t dwUserIndex;
	NuiVector4 Position;
	NuiVector4 SkeletonPositions[NUI_SKELETON_POSITION_COUNT];
	int32_t eSkeletonPositionTrackingState[NUI_SKELETON_POSITION_COUNT];
	uint32_t dwQualityFlags;
} NuiSkeletonData;

typedef struct
{
	int64_t liTimeStamp;
	uint32_t dwFrameNumber;
	uint32_t dwFlags;
	NuiVector4 vFloorClipPlane;
	NuiVector4 vNormalToGravity;
	NuiSkeletonData SkeletonData[NUI_SKELETON_COUNT];
} NuiSkeletonFrame;

/* One image frame, valid until it is released: its level-0 bytes, row pitch and byte count. */
typedef struct
{
	int64_t liTimeStamp;
	uint32_t dwFrameNumber;
	int32_t eImageType;
	int32_t eResolution;
	const uint8_t* pBits;
	int32_t Pitch;
	uint32_t size;
	void* runtimeData;
} NuiImageFrame;

typedef struct
{
	float fSmoothing;
	float fCorrection;
	float fPrediction;
	float fJitterRadius;
	float fMaxDeviationRadius;
} NuiTransformSmoothParameters;

/* The two entry points the engine looks up first. */
typedef NuiResult (*NuiGetSensorCountFunction)(int32_t* count);
typedef NuiResult (*NuiCreateSensorByIndexFunction)(int32_t index, NuiSensor** sensor);

/* The sensor's operations, exported under these names. */
typedef void (*NuiSensorReleaseFunction)(NuiSensor* sensor);
typedef NuiResult (*NuiSensorInitializeFunction)(NuiSensor* sensor, uint32_t flags);
typedef void (*NuiSensorShutdownFunction)(NuiSensor* sensor);
typedef NuiResult (*NuiSensorImageStreamOpenFunction)(NuiSensor* sensor, int32_t imageType, int32_t resolution,
	uint32_t flags, uint32_t frameLimit, NuiEventSignal signal, void* nextFrameEvent, void** stream);
typedef NuiResult (*NuiSensorImageStreamGetNextFrameFunction)(NuiSensor* sensor, void* stream, uint32_t timeoutMs,
	NuiImageFrame* frame);
typedef NuiResult (*NuiSensorImageStreamReleaseFrameFunction)(NuiSensor* sensor, void* stream, NuiImageFrame* frame);
typedef NuiResult (*NuiSensorImageStreamSetImageFrameFlagsFunction)(NuiSensor* sensor, void* stream, uint32_t flags);
typedef NuiResult (*NuiSensorSkeletonTrackingEnableFunction)(NuiSensor* sensor, NuiEventSignal signal,
	void* nextFrameEvent, uint32_t flags);
typedef NuiResult (*NuiSensorSkeletonGetNextFrameFunction)(NuiSensor* sensor, uint32_t timeoutMs, NuiSkeletonFrame* frame);
typedef NuiResult (*NuiSensorSkeletonSetTrackedSkeletonsFunction)(NuiSensor* sensor, const uint32_t trackingIds[2]);
typedef NuiResult (*NuiSensorTransformSmoothFunction)(NuiSensor* sensor, NuiSkeletonFrame* frame,
	const NuiTransformSmoothParameters* parameters);
typedef NuiResult (*NuiSensorCameraElevationGetAngleFunction)(NuiSensor* sensor, int32_t* degrees);
typedef NuiResult (*NuiSensorCameraElevationSetAngleFunction)(NuiSensor* sensor, int32_t degrees);
typedef NuiResult (*NuiSensorAccelerometerGetCurrentReadingFunction)(NuiSensor* sensor, NuiVector4* reading);

#ifdef __cplusplus
}
#endif
#endif
