/* A Kinect runtime for tests, built as its own library and loaded in place of libkinect10.so.
   KinectDoubleLoadScript reads a script of lines (blank lines and '#' ignored):
     sensors N                 what NuiGetSensorCount reports (1 by default)
     fail NAME                 that call fails from now on: create, initialize, tracking,
                               colorstream, depthstream, colorframe, depthframe, release,
                               skeletonframe, smooth, accelerometer, elevation
     color W H B G R           queues a colour frame of W x H pixels B, G, R, 0
     colorbytes N              queues a colour frame of N bytes 0, 1, 2, ... (mod 256)
     depth N V                 queues a depth frame of N values V (as the stream packs them)
     depthat I V               value I of the last queued depth frame becomes V
     skeletons                 queues an empty skeleton frame
     person STATE ID X Y Z     adds a skeleton to the last skeleton frame at (X, Y, Z); joint j
                               lies at (X, Y + j / 100, Z)
     elevation A               the elevation reported until one is set
     accel X Y Z               the accelerometer reading
   A stream's event is set while it has queued frames. KinectDoubleValue reports what the
   component did: "initializeFlags", "shutdowns", "colorResolution", "depthResolution",
   "depthType", "depthFlags", "trackingFlags", "trackingEnables", "tracked0", "tracked1",
   "elevation", "released" (sensors released), "smoothings". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "engine/platform/kinect/NuiRuntime.h"

/* Plays a sensor from canned data held in static variables. KinectDoubleLoadScript resets them and
   fills the queues, the Nui functions hand out one queued frame per call, and KinectDoubleValue
   reads back what the calls have recorded. A script has to be loaded before the streams are
   opened, because loading forgets their signals. After an opening and after each frame taken, the
   caller's signal function learns whether more frames are queued. The queue keeps ownership of
   image bytes, and callers get pointers into it. */
#define MAX_FRAMES 16

/* size counts bytes, not pixels or values. The bytes are heap memory that ClearStream frees. */
typedef struct
{
	uint8_t* bytes;
	uint32_t size;
} Frame;

/* frames[0] to frames[count - 1] are queued and next is the first not handed out yet, so 0 <= next
   <= count. Slots are not used again, which limits one script to MAX_FRAMES frames for each
   stream. */
typedef struct
{
	Frame frames[MAX_FRAMES];
	int count;
	int next;
	NuiEventSignal signal;
	void* event;
	int open;
	/* A copy of the frame handed out last. It shares its bytes with the entry in frames and must
	   not be freed on its own. */
	Frame current;
} Stream;

struct NuiSensor
{
	int unused;
};

/* The one sensor behind every index; only its address matters to callers. */
static struct NuiSensor g_sensor;
static int g_sensorCount = 1;
/* Up to 32 names of 31 characters and the closing zero, matching the %31s that fills them. */
static char g_failing[32][32];
static int g_failCount = 0;
static Stream g_color;
static Stream g_depth;
static NuiSkeletonFrame g_skeletons[MAX_FRAMES];
static int g_skeletonCount = 0;
static int g_skeletonNext = 0;
static NuiEventSignal g_skeletonSignal = NULL;
static void* g_skeletonEvent = NULL;
static int32_t g_elevation = 0;
static NuiVector4 g_accel = { 0, 0, 0, 0 };

/* Values that start at -1 are recorded from a successful call, so -1 tells "not called" from a
   recorded 0. */
static int64_t g_initializeFlags = -1, g_shutdowns = 0, g_colorResolution = -1, g_depthResolution = -1;
static int64_t g_depthType = -1, g_depthFlags = 0, g_trackingFlags = -1, g_trackingEnables = 0;
static int64_t g_tracked[2] = { 0, 0 }, g_released = 0, g_smoothings = 0;

/* The whole script is read before the component makes its calls, so a fail line acts on all of
   them wherever it stands in the script. */
static int Fails(const char* name)
{
	for (int i = 0; i < g_failCount; ++i)
	{
		if (strcmp(g_failing[i], name) == 0)
		{
			return 1;
		}
	}
	return 0;
}

/* Frees the frames already handed out too, so pBits pointers from before become invalid. The
   memset also clears open, signal and event, and the stream has to be opened again. */
static void ClearStream(Stream* s)
{
	for (int i = 0; i < s->count; ++i)
	{
		free(s->frames[i].bytes);
	}
	memset(s, 0, sizeof(*s));
}

/* Passes 1 while frames are left and 0 once the last is taken. A closed stream or one opened
   without a signal function is passed over. */
static void Signal(Stream* s)
{
	if (s->open && s->signal)
	{
		s->signal(s->event, s->next < s->count);
	}
}

/* Returns NULL when all slots are taken; the filling loops test the pointer first, so such a frame
   is dropped. */
static Frame* Queue(Stream* s, uint32_t size)
{
	if (s->count == MAX_FRAMES)
	{
		return NULL;
	}
	Frame* f = &s->frames[s->count++];
	/* The zero fill supplies the fourth byte of each colour pixel. A frame of size 0 still gets
	   one byte, since calloc may return NULL for none. */
	f->bytes = (uint8_t*)calloc(size ? size : 1, 1);
	f->size = size;
	return f;
}

/* The queued frames are freed when the library is unloaded. */
__attribute__((destructor)) static void FreeFrames(void)
{
	ClearStream(&g_color);
	ClearStream(&g_depth);
}

/* Returns 0 and leaves the old state untouched when the file cannot be opened, otherwise 1. Lines
   with an unknown word are skipped without a report. */
int KinectDoubleLoadScript(const char* path)
{
	FILE* file = fopen(path, "r");
	if (!file)
	{
		return 0;
	}
	/* The static data lasts as long as the library stays loaded, so everything an earlier script
	   or component left is reset here. */
	ClearStream(&g_color);
	ClearStream(&g_depth);
	memset(g_skeletons, 0, sizeof(g_skeletons));
	g_skeletonCount = g_skeletonNext = 0;
	g_skeletonSignal = NULL;
	g_sensorCount = 1;
	g_failCount = 0;
	g_elevation = 0;
	memset(&g_accel, 0, sizeof(g_accel));
	g_initializeFlags = -1, g_shutdowns = 0, g_colorResolution = -1, g_depthResolution = -1;
	g_depthType = -1, g_depthFlags = 0, g_trackingFlags = -1, g_trackingEnables = 0;
	g_tracked[0] = g_tracked[1] = 0, g_released = 0, g_smoothings = 0;

	char line[256];
	while (fgets(line, sizeof(line), file))
	{
		char word[32] = { 0 };
		/* A blank line makes sscanf return EOF and not 1, so word is not used. The limit of 31
		   leaves room for the closing zero. */
		if (sscanf(line, "%31s", word) != 1 || word[0] == '#')
		{
			continue;
		}
		/* sscanf skipped leading blanks, so they are counted back in: for "  depth 4 7" the offset
		   is 2 + 5 = 7 and rest is " 4 7". */
		const char* rest = line + strspn(line, " \t") + strlen(word);
		if (strcmp(word, "sensors") == 0)
		{
			sscanf(rest, "%d", &g_sensorCount);
		}
		else if (strcmp(word, "fail") == 0 && g_failCount < 32)
		{
			sscanf(rest, "%31s", g_failing[g_failCount++]);
		}
		else if (strcmp(word, "color") == 0)
		{
			unsigned w = 0, h = 0, b = 0, g = 0, r = 0;
			sscanf(rest, "%u %u %u %u %u", &w, &h, &b, &g, &r);
			Frame* f = Queue(&g_color, w * h * 4);
			for (uint32_t i = 0; f && i < w * h; ++i)
			{
				f->bytes[i * 4] = (uint8_t)b, f->bytes[i * 4 + 1] = (uint8_t)g, f->bytes[i * 4 + 2] = (uint8_t)r;
			}
		}
		else if (strcmp(word, "colorbytes") == 0)
		{
			unsigned n = 0;
			sscanf(rest, "%u", &n);
			Frame* f = Queue(&g_color, n);
			for (uint32_t i = 0; f && i < n; ++i)
			{
				f->bytes[i] = (uint8_t)i;
			}
		}
		else if (strcmp(word, "depth") == 0)
		{
			unsigned n = 0, v = 0;
			sscanf(rest, "%u %u", &n, &v);
			/* Each value takes two bytes, so "depth 4 7" makes a frame of 8 bytes. */
			Frame* f = Queue(&g_depth, n * 2);
			for (uint32_t i = 0; f && i < n; ++i)
			{
				((uint16_t*)f->bytes)[i] = (uint16_t)v;
			}
		}
		else if (strcmp(word, "depthat") == 0 && g_depth.count > 0)
		{
			unsigned i = 0, v = 0;
			sscanf(rest, "%u %u", &i, &v);
			Frame* f = &g_depth.frames[g_depth.count - 1];
			/* Tests the value's second byte: in a frame of 8 bytes index 3 ends at byte 7 and is
			   written, index 4 would end at byte 9 and is ignored. */
			if (i * 2 + 1 < f->size)
			{
				((uint16_t*)f->bytes)[i] = (uint16_t)v;
			}
		}
		else if (strcmp(word, "skeletons") == 0 && g_skeletonCount < MAX_FRAMES)
		{
			/* The array was zeroed above, so counting the frame is enough to queue an empty one.
			   After MAX_FRAMES the line has no effect, and person lines go on filling the last
			   frame. */
			++g_skeletonCount;
		}
		else if (strcmp(word, "person") == 0 && g_skeletonCount > 0)
		{
			NuiSkeletonFrame* frame = &g_skeletons[g_skeletonCount - 1];
			for (int i = 0; i < NUI_SKELETON_COUNT; ++i)
			{
				NuiSkeletonData* s = &frame->SkeletonData[i];
				/* A slot is free while both its id and its state are 0. The first free one is
				   filled and the break ends the search; when all are taken the line has no effect. */
				if (s->dwTrackingID == 0 && s->eTrackingState == 0)
				{
					int state = 0;
					unsigned id = 0;
					float x = 0, y = 0, z = 0;
					sscanf(rest, "%d %u %f %f %f", &state, &id, &x, &y, &z);
					s->eTrackingState = state;
					s->dwTrackingID = id;
					s->Position.x = x, s->Position.y = y, s->Position.z = z, s->Position.w = 1;
					for (int j = 0; j < NUI_SKELETON_POSITION_COUNT; ++j)
					{
						s->SkeletonPositions[j].x = x;
						/* The float divisor matters: an integer division would give 0 for every j
						   below 100 and put all joints at one height. */
						s->SkeletonPositions[j].y = y + j / 100.0f;
						s->SkeletonPositions[j].z = z;
						s->SkeletonPositions[j].w = 1;
					}
					break;
				}
			}
		}
		else if (strcmp(word, "elevation") == 0)
		{
			sscanf(rest, "%d", &g_elevation);
		}
		else if (strcmp(word, "accel") == 0)
		{
			sscanf(rest, "%f %f %f", &g_accel.x, &g_accel.y, &g_accel.z);
		}
	}
	fclose(file);
	return 1;
}

int64_t KinectDoubleValue(const char* name)
{
	/* Built on each call, as the entries are copies of the variables and have to show their
	   present values. */
	const struct
	{
		const char* name;
		int64_t value;
	} values[] = {
		{ "initializeFlags", g_initializeFlags }, { "shutdowns", g_shutdowns },
		{ "colorResolution", g_colorResolution }, { "depthResolution", g_depthResolution },
		{ "depthType", g_depthType }, { "depthFlags", g_depthFlags }, { "trackingFlags", g_trackingFlags },
		{ "trackingEnables", g_trackingEnables }, { "tracked0", g_tracked[0] }, { "tracked1", g_tracked[1] },
		{ "elevation", g_elevation }, { "released", g_released }, { "smoothings", g_smoothings },
	};
	for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
	{
		if (strcmp(values[i].name, name) == 0)
		{
			return values[i].value;
		}
	}
	/* Marks an unknown name, apart from the -1 of a value not recorded yet. */
	return -999;
}

NuiResult NuiGetSensorCount(int32_t* count)
{
	*count = g_sensorCount;
	return NUI_S_OK;
}

NuiResult NuiCreateSensorByIndex(int32_t index, NuiSensor** sensor)
{
	/* The index is not compared with g_sensorCount: "sensors 0" changes only the reported count,
	   and it takes "fail create" to refuse a sensor. */
	if (Fails("create") || index < 0)
	{
		*sensor = NULL;
		return NUI_E_FAIL;
	}
	*sensor = &g_sensor;
	return NUI_S_OK;
}

void NuiSensorRelease(NuiSensor* sensor)
{
	(void)sensor;
	/* The sensor is static, so releasing it only counts; a test can match the count against the
	   sensors it created. */
	++g_released;
}

NuiResult NuiSensorInitialize(NuiSensor* sensor, uint32_t flags)
{
	(void)sensor;
	if (Fails("initialize"))
	{
		return NUI_E_FAIL;
	}
	/* Reached only on success, so a refused initialization leaves -1. */
	g_initializeFlags = flags;
	return NUI_S_OK;
}

void NuiSensorShutdown(NuiSensor* sensor)
{
	(void)sensor;
	++g_shutdowns;
	/* Stops further signals but keeps the queues and their positions, so a stream opened again
	   goes on with the frame after the last one taken. */
	g_color.open = g_depth.open = 0;
	g_skeletonSignal = NULL;
}

NuiResult NuiSensorImageStreamOpen(NuiSensor* sensor, int32_t imageType, int32_t resolution, uint32_t flags,
	uint32_t frameLimit, NuiEventSignal signal, void* nextFrameEvent, void** stream)
{
	(void)sensor, (void)flags, (void)frameLimit;
	/* Every type other than colour goes to the depth stream; g_depthType records which one was
	   asked for. */
	Stream* s = imageType == NUI_IMAGE_TYPE_COLOR ? &g_color : &g_depth;
	if (Fails(imageType == NUI_IMAGE_TYPE_COLOR ? "colorstream" : "depthstream"))
	{
		return NUI_E_FAIL;
	}
	if (imageType == NUI_IMAGE_TYPE_COLOR)
	{
		g_colorResolution = resolution;
	}
	else
	{
		g_depthResolution = resolution;
		g_depthType = imageType;
	}
	s->open = 1;
	s->signal = signal;
	s->event = nextFrameEvent;
	*stream = s;
	/* Needs open, signal and event stored first. The frames were queued before the opening, so
	   without this call a thread waiting for the event would not learn of them. */
	Signal(s);
	return NUI_S_OK;
}

NuiResult NuiSensorImageStreamGetNextFrame(NuiSensor* sensor, void* stream, uint32_t timeoutMs, NuiImageFrame* frame)
{
	(void)sensor, (void)timeoutMs;
	Stream* s = (Stream*)stream;
	/* Returns at once whatever the timeout. A scripted failure looks like an empty queue and uses
	   up no frame. */
	if (Fails(s == &g_color ? "colorframe" : "depthframe") || s->next >= s->count)
	{
		return NUI_E_FRAME_NO_DATA;
	}
	s->current = s->frames[s->next++];
	memset(frame, 0, sizeof(*frame));
	/* Points into the queue's own memory, which stays valid until the next script or the unloading
	   of the library. */
	frame->pBits = s->current.bytes;
	frame->size = s->current.size;
	/* next has already moved on, so numbers start at 1. For the same reason the Signal below
	   reports 0 after the last frame. */
	frame->dwFrameNumber = (uint32_t)s->next;
	frame->runtimeData = s;
	Signal(s);
	return NUI_S_OK;
}

NuiResult NuiSensorImageStreamReleaseFrame(NuiSensor* sensor, void* stream, NuiImageFrame* frame)
{
	(void)sensor, (void)stream, (void)frame;
	/* There is nothing to free, as the queue keeps the bytes; only the result can be scripted. */
	return Fails("release") ? NUI_E_FAIL : NUI_S_OK;
}

NuiResult NuiSensorImageStreamSetImageFrameFlags(NuiSensor* sensor, void* stream, uint32_t flags)
{
	(void)sensor, (void)stream;
	g_depthFlags = flags;
	return NUI_S_OK;
}

NuiResult NuiSensorSkeletonTrackingEnable(NuiSensor* sensor, NuiEventSignal signal, void* nextFrameEvent, uint32_t flags)
{
	(void)sensor;
	/* Counted before the failure check, so refused attempts show in "trackingEnables", while
	   "trackingFlags" changes only on success. */
	++g_trackingEnables;
	if (Fails("tracking"))
	{
		return NUI_E_FAIL;
	}
	g_trackingFlags = flags;
	g_skeletonSignal = signal;
	g_skeletonEvent = nextFrameEvent;
	if (g_skeletonSignal)
	{
		/* Announces skeleton frames that were queued before tracking was enabled, as Signal does
		   for the image streams. */
		g_skeletonSignal(g_skeletonEvent, g_skeletonNext < g_skeletonCount);
	}
	return NUI_S_OK;
}

NuiResult NuiSensorSkeletonGetNextFrame(NuiSensor* sensor, uint32_t timeoutMs, NuiSkeletonFrame* frame)
{
	(void)sensor, (void)timeoutMs;
	/* A frame is copied out whole when one is left, so what the caller changes in it does not
	   reach the queue. As with images, the timeout is not waited for. */
	if (Fails("skeletonframe") || g_skeletonNext >= g_skeletonCount)
	{
		return NUI_E_FRAME_NO_DATA;
	}
	*frame = g_skeletons[g_skeletonNext++];
	if (g_skeletonSignal)
	{
		g_skeletonSignal(g_skeletonEvent, g_skeletonNext < g_skeletonCount);
	}
	return NUI_S_OK;
}

NuiResult NuiSensorSkeletonSetTrackedSkeletons(NuiSensor* sensor, const uint32_t trackingIds[2])
{
	(void)sensor;
	g_tracked[0] = trackingIds[0];
	g_tracked[1] = trackingIds[1];
	return NUI_S_OK;
}

NuiResult NuiSensorTransformSmooth(NuiSensor* sensor, NuiSkeletonFrame* frame, const NuiTransformSmoothParameters* parameters)
{
	(void)sensor, (void)frame, (void)parameters;
	if (Fails("smooth"))
	{
		return NUI_E_FAIL;
	}
	/* Counts successful calls only and leaves the frame as it is, so the positions stay exactly
	   those of the script. */
	++g_smoothings;
	return NUI_S_OK;
}

NuiResult NuiSensorCameraElevationGetAngle(NuiSensor* sensor, int32_t* degrees)
{
	(void)sensor;
	if (Fails("elevation"))
	{
		return NUI_E_FAIL;
	}
	*degrees = g_elevation;
	return NUI_S_OK;
}

NuiResult NuiSensorCameraElevationSetAngle(NuiSensor* sensor, int32_t degrees)
{
	(void)sensor;
	if (Fails("elevation"))
	{
		return NUI_E_FAIL;
	}
	/* Takes effect at once and is what the next reading and KinectDoubleValue report. The one name
	   "elevation" makes both getting and setting fail. */
	g_elevation = degrees;
	return NUI_S_OK;
}

NuiResult NuiSensorAccelerometerGetCurrentReading(NuiSensor* sensor, NuiVector4* reading)
{
	(void)sensor;
	/* On failure the caller's reading is left untouched. On success all four fields are copied, w
	   being 0 since an accel line sets only the other three. */
	if (Fails("accelerometer"))
	{
		return NUI_E_FAIL;
	}
	*reading = g_accel;
	return NUI_S_OK;
}
