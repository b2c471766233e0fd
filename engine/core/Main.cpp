// The process entry point. Kept alone in its file so that test programs, which bring their
// own main, do not pull it in.
#include "engine/api/Main.hpp"
#include "engine/core/Entry.hpp"

int main()
{
	return orx::RunEngine(&Main);
}
