// main written out of habit in place of void Main(): the build must stop and say so.
#include <cstdio>
#include "engine/api/Orvex.hpp"

int main()
{
	std::printf("a main of its own ran\n");
	return 0;
}
