/* A stand-in for libmpg123 with every entry point the engine looks up but mpg123_scan, so that a
   start-up finds some of them. Calls are counted in partial_mpg123_calls. */
#include <stddef.h>
#include <sys/types.h>

/* Does no decoding: each function adds one to the counter and returns a fixed result, whatever it
   is given and in whatever order it is called. A test can thus read from the counter whether the
   engine called into a library it found incomplete. */
int partial_mpg123_calls = 0;
/* Only its address is used, as a non-null decoder handle shared by every mpg123_new; nothing is
   allocated, so mpg123_delete has nothing to free. */
static int handle;

int mpg123_init(void) { ++partial_mpg123_calls; return 0; }
void* mpg123_new(const char* decoder, int* error) { (void)decoder; (void)error; ++partial_mpg123_calls; return &handle; }
void mpg123_delete(void* h) { (void)h; ++partial_mpg123_calls; }
void mpg123_exit(void) { ++partial_mpg123_calls; }
int mpg123_param(void* h, int type, long value, double fvalue) { (void)h; (void)type; (void)value; (void)fvalue; ++partial_mpg123_calls; return 0; }
/* With a count of 0 the null list must not be read. */
void mpg123_rates(const long** list, size_t* number) { *list = NULL; *number = 0; ++partial_mpg123_calls; }
int mpg123_format(void* h, long rate, int channels, int encodings) { (void)h; (void)rate; (void)channels; (void)encodings; ++partial_mpg123_calls; return 0; }
int mpg123_open_feed(void* h) { (void)h; ++partial_mpg123_calls; return 0; }
int mpg123_feed(void* h, const unsigned char* in, size_t size) { (void)h; (void)in; (void)size; ++partial_mpg123_calls; return 0; }
/* Fails at once and leaves number, audio and bytes unwritten. */
int mpg123_decode_frame(void* h, off_t* number, unsigned char** audio, size_t* bytes) { (void)h; (void)number; (void)audio; (void)bytes; ++partial_mpg123_calls; return -1; }
int mpg123_getformat(void* h, long* rate, int* channels, int* encoding) { (void)h; *rate = 44100; *channels = 2; *encoding = 0xD0; ++partial_mpg123_calls; return 0; }
off_t mpg123_length(void* h) { (void)h; ++partial_mpg123_calls; return 1000; }
int mpg123_open(void* h, const char* path) { (void)h; (void)path; ++partial_mpg123_calls; return 0; }
int mpg123_close(void* h) { (void)h; ++partial_mpg123_calls; return 0; }
int mpg123_info(void* h, void* info) { (void)h; (void)info; ++partial_mpg123_calls; return 0; }
