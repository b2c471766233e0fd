/* Our Kinect runtime over libfreenect (the library built as libkinect10.so): sensors are the
   Kinect devices libfreenect finds; colour, depth, tilt and accelerometer. The device streams
   640 x 480; smaller resolutions are taken by skipping pixels. libfreenect has no skeleton
   tracking and no near mode: those calls fail. A thread of each open sensor runs libfreenect's
   event loop; the callbacks keep the newest frame of each stream and set its event. */
#include <libfreenect.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include "engine/platform/kinect/NuiRuntime.h"

#define FULL_WIDTH 640
#define FULL_HEIGHT 480

/* One image stream with two buffers of equal size. The callbacks write latest on the event thread,
   and NuiSensorImageStreamGetNextFrame copies it to handedOut, so new device frames do not change
   what the caller is reading. The next fetch does overwrite it. */
typedef struct
{
	int32_t imageType;
	int open;
	uint32_t width, height, step; /* step: 1, 2 or 8, the pixels skipped per pixel kept */
	/* Called with event and 1 when a frame arrives, and with 0 when it is taken; may be null. */
	NuiEventSignal signal;
	void* event;
	uint8_t* latest; /* newest converted frame, guarded by the sensor's lock */
	/* Set by Publish and cleared by a fetch, so each frame is handed out at most once. */
	int fresh;
	uint8_t* handedOut; /* the frame the caller holds until it releases it */
	/* Bytes in each buffer: 4 per colour pixel, 2 per depth pixel. */
	uint32_t size;
	/* Counts published frames, fetched or not, so a gap between two fetched numbers shows how many
	   were passed over. */
	uint32_t frameNumber;
} Stream;

struct NuiSensor
{
	freenect_context* context;
	freenect_device* device;
	pthread_t thread;
	/* Read and written atomically, as the event thread polls it. Nonzero also means that there is
	   a thread to join. */
	int running;
	/* Guards the contents of both streams between the event thread and the callers. */
	pthread_mutex_t lock;
	Stream color;
	Stream depth;
};

static int OpenContext(freenect_context** context)
{
	if (freenect_init(context, NULL) < 0)
	{
		return 0;
	}
	freenect_set_log_level(*context, FREENECT_LOG_FATAL);
	/* Only motor and cameras are claimed. The choice applies to devices opened later, so it must
	   precede freenect_open_device. */
	freenect_select_subdevices(*context, (freenect_device_flags)(FREENECT_DEVICE_MOTOR | FREENECT_DEVICE_CAMERA));
	return 1;
}

NuiResult NuiGetSensorCount(int32_t* count)
{
	/* Counting uses a short-lived context of its own. If libfreenect cannot start, the result is
	   zero sensors and success, not an error. */
	freenect_context* context = NULL;
	*count = 0;
	if (!OpenContext(&context))
	{
		return NUI_S_OK;
	}
	const int n = freenect_num_devices(context);
	*count = n > 0 ? n : 0;
	freenect_shutdown(context);
	return NUI_S_OK;
}

NuiResult NuiCreateSensorByIndex(int32_t index, NuiSensor** sensor)
{
	*sensor = NULL;
	/* Zeroed memory means both streams are closed and no thread is running. Each failure below
	   undoes the earlier steps in reverse. */
	NuiSensor* s = (NuiSensor*)calloc(1, sizeof(NuiSensor));
	if (!s)
	{
		return NUI_E_FAIL;
	}
	if (!OpenContext(&s->context))
	{
		free(s);
		return NUI_E_FAIL;
	}
	if (freenect_open_device(s->context, &s->device, index) < 0)
	{
		freenect_shutdown(s->context);
		free(s);
		return NUI_E_FAIL;
	}
	/* The callbacks receive only the device; this is how they get back to the sensor. */
	freenect_set_user(s->device, s);
	pthread_mutex_init(&s->lock, NULL);
	*sensor = s;
	return NUI_S_OK;
}

/* Called with the sensor's lock held. The signal runs under that lock too, so it must not call a
   function here that takes it. */
static void Publish(NuiSensor* s, Stream* stream)
{
	stream->fresh = 1;
	++stream->frameNumber;
	if (stream->signal)
	{
		stream->signal(stream->event, 1);
	}
	(void)s;
}

static void OnVideo(freenect_device* device, void* rgb, uint32_t timestamp)
{
	NuiSensor* s = (NuiSensor*)freenect_get_user(device);
	Stream* stream = &s->color;
	(void)timestamp;
	pthread_mutex_lock(&s->lock);
	/* A frame for a stream that is not open is dropped, as there is no buffer to convert it into. */
	if (stream->open && stream->latest)
	{
		const uint8_t* source = (const uint8_t*)rgb;
		for (uint32_t y = 0; y < stream->height; ++y)
		{
			for (uint32_t x = 0; x < stream->width; ++x)
			{
				/* The source is always full width, so both coordinates are scaled by step. With
				   step 2, pixel (3, 1) is read from column 6 of row 2, at byte (2 * 640 + 6) * 3 =
				   3858. */
				const uint8_t* p = source + ((size_t)(y * stream->step) * FULL_WIDTH + x * stream->step) * 3;
				uint8_t* q = stream->latest + ((size_t)y * stream->width + x) * 4;
				/* Swaps RGB to blue, green, red and a zero fourth byte. */
				q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 0;
			}
		}
		Publish(s, stream);
	}
	pthread_mutex_unlock(&s->lock);
}

static void OnDepth(freenect_device* device, void* depth, uint32_t timestamp)
{
	NuiSensor* s = (NuiSensor*)freenect_get_user(device);
	Stream* stream = &s->depth;
	(void)timestamp;
	pthread_mutex_lock(&s->lock);
	if (stream->open && stream->latest)
	{
		const uint16_t* source = (const uint16_t*)depth;
		uint16_t* target = (uint16_t*)stream->latest;
		for (uint32_t y = 0; y < stream->height; ++y)
		{
			for (uint32_t x = 0; x < stream->width; ++x)
			{
				/* Millimetres packed as the depth stream packs them, player index 0. */
				const uint16_t mm = source[(size_t)(y * stream->step) * FULL_WIDTH + x * stream->step];
				/* 13 bits remain above the 3 for the player index, so 8191 is the largest distance
				   that fits: 1000 mm gives 8000, and 9000 mm is cut to 8191 and gives 65528. */
				target[(size_t)y * stream->width + x] = (uint16_t)((mm > 8191 ? 8191 : mm) << 3);
			}
		}
		Publish(s, stream);
	}
	pthread_mutex_unlock(&s->lock);
}

static void* EventLoop(void* argument)
{
	NuiSensor* s = (NuiSensor*)argument;
	while (__atomic_load_n(&s->running, __ATOMIC_ACQUIRE))
	{
		/* The wait is at most 50 ms, so a cleared running flag is noticed soon even when the
		   device sends nothing. */
		struct timeval timeout = { 0, 50000 };
		if (freenect_process_events_timeout(s->context, &timeout) < 0)
		{
			/* The thread ends on an error but running stays set, so StopStreams still joins it. */
			break;
		}
	}
	return NULL;
}

static void StopStreams(NuiSensor* s)
{
	/* The event loop is ended first so that it no longer delivers frames while the buffers are
	   freed. The join is done without the lock, because a callback in progress may be waiting for
	   it. */
	if (__atomic_load_n(&s->running, __ATOMIC_ACQUIRE))
	{
		__atomic_store_n(&s->running, 0, __ATOMIC_RELEASE);
		pthread_join(s->thread, NULL);
	}
	if (s->color.open)
	{
		freenect_stop_video(s->device);
	}
	if (s->depth.open)
	{
		freenect_stop_depth(s->device);
	}
	pthread_mutex_lock(&s->lock);
	Stream* streams[2] = { &s->color, &s->depth };
	for (int i = 0; i < 2; ++i)
	{
		free(streams[i]->latest);
		free(streams[i]->handedOut);
		/* Zeroing marks the stream closed and its buffers gone, so a second call, such as a
		   release after a shutdown, finds nothing to stop and frees only null pointers. */
		memset(streams[i], 0, sizeof(Stream));
	}
	pthread_mutex_unlock(&s->lock);
}

void NuiSensorRelease(NuiSensor* sensor)
{
	if (!sensor)
	{
		return;
	}
	/* Streams and thread go first, as they use the device; the device goes before its context, and
	   the lock last. */
	StopStreams(sensor);
	freenect_close_device(sensor->device);
	freenect_shutdown(sensor->context);
	pthread_mutex_destroy(&sensor->lock);
	free(sensor);
}

NuiResult NuiSensorInitialize(NuiSensor* sensor, uint32_t flags)
{
	/* Skeleton tracking itself is refused when it is enabled. */
	(void)sensor, (void)flags;
	return NUI_S_OK;
}

/* The device and context stay open, so streams can be opened again. Stream handles and pBits
   pointers from before no longer point to valid data. */
void NuiSensorShutdown(NuiSensor* sensor)
{
	StopStreams(sensor);
}

NuiResult NuiSensorImageStreamOpen(NuiSensor* sensor, int32_t imageType, int32_t resolution, uint32_t flags,
	uint32_t frameLimit, NuiEventSignal signal, void* nextFrameEvent, void** stream)
{
	(void)flags, (void)frameLimit;
	/* Indexed by the resolution code after the range check: 640 / 8 = 80, 640 / 2 = 320, 640 / 1 =
	   640. */
	const uint32_t steps[3] = { 8, 2, 1 };
	if (resolution < NUI_IMAGE_RESOLUTION_80x60 || resolution > NUI_IMAGE_RESOLUTION_640x480)
	{
		return NUI_E_FAIL;
	}
	const int color = imageType == NUI_IMAGE_TYPE_COLOR;
	if (!color && imageType != NUI_IMAGE_TYPE_DEPTH && imageType != NUI_IMAGE_TYPE_DEPTH_AND_PLAYER_INDEX)
	{
		return NUI_E_FAIL;
	}
	/* Both depth types share one stream, so only one of them can be open at a time. */
	Stream* s = color ? &sensor->color : &sensor->depth;
	if (color)
	{
		freenect_set_video_callback(sensor->device, OnVideo);
		/* libfreenect accepts a mode only while the stream is stopped, so this comes before the
		   start below. */
		if (freenect_set_video_mode(sensor->device, freenect_find_video_mode(FREENECT_RESOLUTION_MEDIUM, FREENECT_VIDEO_RGB)) < 0)
		{
			return NUI_E_FAIL;
		}
	}
	else
	{
		freenect_set_depth_callback(sensor->device, OnDepth);
		if (freenect_set_depth_mode(sensor->device, freenect_find_depth_mode(FREENECT_RESOLUTION_MEDIUM, FREENECT_DEPTH_MM)) < 0)
		{
			return NUI_E_FAIL;
		}
	}
	pthread_mutex_lock(&sensor->lock);
	s->imageType = imageType;
	s->step = steps[resolution];
	s->width = FULL_WIDTH / s->step;
	s->height = FULL_HEIGHT / s->step;
	/* At 320 x 240 this is 307200 bytes for colour and 153600 for depth. */
	s->size = s->width * s->height * (color ? 4u : 2u);
	s->latest = (uint8_t*)calloc(s->size, 1);
	s->handedOut = (uint8_t*)calloc(s->size, 1);
	s->signal = signal;
	s->event = nextFrameEvent;
	/* The stream counts as open only if both allocations succeeded. */
	s->open = s->latest && s->handedOut;
	pthread_mutex_unlock(&sensor->lock);
	/* The device is started after the buffers are ready, so the first callback already has
	   somewhere to write. */
	if (!s->open || (color ? freenect_start_video(sensor->device) : freenect_start_depth(sensor->device)) < 0)
	{
		s->open = 0;
		return NUI_E_FAIL;
	}
	/* One thread serves both streams; opening the second finds it running. */
	if (!__atomic_load_n(&sensor->running, __ATOMIC_ACQUIRE))
	{
		/* Set before the thread is created, as EventLoop would otherwise read 0 and return at
		   once. */
		__atomic_store_n(&sensor->running, 1, __ATOMIC_RELEASE);
		if (pthread_create(&sensor->thread, NULL, EventLoop, sensor) != 0)
		{
			__atomic_store_n(&sensor->running, 0, __ATOMIC_RELEASE);
			return NUI_E_FAIL;
		}
	}
	*stream = s;
	return NUI_S_OK;
}

NuiResult NuiSensorImageStreamGetNextFrame(NuiSensor* sensor, void* stream, uint32_t timeoutMs, NuiImageFrame* frame)
{
	Stream* s = (Stream*)stream;
	(void)timeoutMs;
	/* The call does not wait, whatever the timeout. Without a new frame the caller gets a zeroed
	   record and NUI_E_FRAME_NO_DATA. */
	memset(frame, 0, sizeof(*frame));
	pthread_mutex_lock(&sensor->lock);
	if (!s || !s->open || !s->fresh)
	{
		pthread_mutex_unlock(&sensor->lock);
		return NUI_E_FRAME_NO_DATA;
	}
	/* Copied under the lock so that a callback cannot replace the frame halfway. */
	memcpy(s->handedOut, s->latest, s->size);
	s->fresh = 0;
	if (s->signal)
	{
		/* Reset under the same lock in which Publish sets it, so the signal of a newer frame
		   cannot be wiped out. */
		s->signal(s->event, 0);
	}
	frame->pBits = s->handedOut;
	frame->size = s->size;
	/* Bytes per row: 1228800 / 480 = 2560 for full-size colour. */
	frame->Pitch = (int32_t)(s->size / s->height);
	frame->eImageType = s->imageType;
	frame->dwFrameNumber = s->frameNumber;
	frame->runtimeData = s;
	pthread_mutex_unlock(&sensor->lock);
	return NUI_S_OK;
}

NuiResult NuiSensorImageStreamReleaseFrame(NuiSensor* sensor, void* stream, NuiImageFrame* frame)
{
	(void)sensor;
	/* Nothing is freed: the buffer belongs to the stream and is reused by the next fetch. Only the
	   match between frame and stream is checked. */
	return (frame && frame->runtimeData == stream) ? NUI_S_OK : NUI_E_FAIL;
}

NuiResult NuiSensorImageStreamSetImageFrameFlags(NuiSensor* sensor, void* stream, uint32_t flags)
{
	(void)sensor, (void)stream;
	return (flags & NUI_IMAGE_STREAM_FLAG_ENABLE_NEAR_MODE) ? NUI_E_NOTIMPL : NUI_S_OK;
}

/* Neither the signal nor the event is kept, so the event is not set by this runtime. */
NuiResult NuiSensorSkeletonTrackingEnable(NuiSensor* sensor, NuiEventSignal signal, void* nextFrameEvent, uint32_t flags)
{
	(void)sensor, (void)signal, (void)nextFrameEvent, (void)flags;
	return NUI_E_NOTIMPL;
}

NuiResult NuiSensorSkeletonGetNextFrame(NuiSensor* sensor, uint32_t timeoutMs, NuiSkeletonFrame* frame)
{
	(void)sensor, (void)timeoutMs, (void)frame;
	return NUI_E_NOTIMPL;
}

NuiResult NuiSensorSkeletonSetTrackedSkeletons(NuiSensor* sensor, const uint32_t trackingIds[2])
{
	(void)sensor, (void)trackingIds;
	return NUI_E_NOTIMPL;
}

NuiResult NuiSensorTransformSmooth(NuiSensor* sensor, NuiSkeletonFrame* frame, const NuiTransformSmoothParameters* parameters)
{
	(void)sensor, (void)frame, (void)parameters;
	return NUI_E_NOTIMPL;
}

NuiResult NuiSensorCameraElevationGetAngle(NuiSensor* sensor, int32_t* degrees)
{
	/* Asks the device for fresh values; the getters below only read what the last update stored. */
	if (freenect_update_tilt_state(sensor->device) < 0)
	{
		return NUI_E_FAIL;
	}
	/* Rounded to the nearest whole degree away from zero, since the cast alone cuts towards zero:
	   -7.6 becomes -8.1 and then -8. */
	const double angle = freenect_get_tilt_degs(freenect_get_tilt_state(sensor->device));
	*degrees = (int32_t)(angle < 0 ? angle - 0.5 : angle + 0.5);
	return NUI_S_OK;
}

NuiResult NuiSensorCameraElevationSetAngle(NuiSensor* sensor, int32_t degrees)
{
	return freenect_set_tilt_degs(sensor->device, (double)degrees) < 0 ? NUI_E_FAIL : NUI_S_OK;
}

NuiResult NuiSensorAccelerometerGetCurrentReading(NuiSensor* sensor, NuiVector4* reading)
{
	if (freenect_update_tilt_state(sensor->device) < 0)
	{
		return NUI_E_FAIL;
	}
	double x = 0, y = 0, z = 0;
	freenect_get_mks_accel(freenect_get_tilt_state(sensor->device), &x, &y, &z);
	/* Metres per second squared to the runtime's units of g. */
	const double g = 9.80665;
	/* A sensor at rest reads a vector about 1 long. The fourth component carries nothing. */
	reading->x = (float)(x / g), reading->y = (float)(y / g), reading->z = (float)(z / g), reading->w = 0;
	return NUI_S_OK;
}
