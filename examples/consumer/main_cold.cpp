// main written out of habit with a try, as most real mains have: GCC moves the handler into a
// part of its own (main.cold) at -O2 and above, and the build must still stop and name Main.
#include <cstdio>
#include <stdexcept>
#include <string>
#include "engine/api/Orvex.hpp"

int main()
{
	try
	{
		const std::string text = "12";
		std::printf("%d\n", std::stoi(text));
	}
	catch (const std::exception& e)
	{
		std::printf("%s\n", e.what());
		return 1;
	}
	return 0;
}
