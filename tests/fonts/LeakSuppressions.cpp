// Under AddressSanitizer: fontconfig keeps its process-wide configuration until exit by design.
extern "C" const char* __lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n";
}
