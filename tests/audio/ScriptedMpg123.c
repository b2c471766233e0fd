/* A stand-in for libmpg123 whose decoder plays a script: mpg123_length reports scripted_length
   frames, and after each feed mpg123_decode_frame hands out scripted_calls results of
   scripted_frames frames each (the first as a new format of scripted_channels channels at 22050 Hz)
   before it asks for more. Sample i of the output is i + 1. */
#include <stddef.h>
#include <sys/types.h>

long scripted_length = 0;
int scripted_calls = 0;
int scripted_frames = 0;
int scripted_channels = 2;

static int handle;
static int given;
static short samples[1 << 16];

int mpg123_init(void) { return 0; }
void* mpg123_new(const char* decoder, int* error) { (void)decoder; (void)error; return &handle; }
void mpg123_delete(void* h) { (void)h; }
void mpg123_exit(void) {}
int mpg123_param(void* h, int type, long value, double fvalue) { (void)h; (void)type; (void)value; (void)fvalue; return 0; }
void mpg123_rates(const long** list, size_t* number)
{
	static const long rates[] = { 22050, 44100 };
	*list = rates;
	*number = 2;
}
int mpg123_format(void* h, long rate, int channels, int encodings) { (void)h; (void)rate; (void)channels; (void)encodings; return 0; }
int mpg123_open_feed(void* h) { (void)h; given = 0; return 0; }
int mpg123_feed(void* h, const unsigned char* in, size_t size) { (void)h; (void)in; (void)size; return 0; }
int mpg123_decode_frame(void* h, off_t* number, unsigned char** audio, size_t* bytes)
{
	(void)h;
	if (given >= scripted_calls)
	{
		*audio = NULL;
		*bytes = 0;
		return -10; /* MPG123_NEED_MORE */
	}
	const size_t count = (size_t)scripted_frames * (size_t)scripted_channels;
	for (size_t i = 0; i < count && i < sizeof(samples) / sizeof(samples[0]); ++i)
	{
		samples[i] = (short)(given * count + i + 1);
	}
	*number = given;
	*audio = (unsigned char*)samples;
	*bytes = count * sizeof(short);
	return given++ == 0 ? -11 /* MPG123_NEW_FORMAT */ : 0;
}
int mpg123_getformat(void* h, long* rate, int* channels, int* encoding) { (void)h; *rate = 22050; *channels = scripted_channels; *encoding = 0xD0; return 0; }
int mpg123_scan(void* h) { (void)h; return 0; }
off_t mpg123_length(void* h) { (void)h; return (off_t)scripted_length; }
int mpg123_open(void* h, const char* path) { (void)h; (void)path; return 0; }
int mpg123_close(void* h) { (void)h; return 0; }
int mpg123_info(void* h, void* info) { (void)h; (void)info; return 0; }
