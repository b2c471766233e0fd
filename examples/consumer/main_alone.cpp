// main in a file that includes nothing of the engine: the build must still stop.
#include <cstdio>

int main()
{
	std::printf("a main of its own ran\n");
	return 0;
}
