// The process entry point. Kept alone in its file so that test programs, which bring their
// own main, do not pull it in; orvex_add_runtime links it into every program (through
// orvex_entry_linked), so that a main of the program's own is a duplicate definition.
#define ORVEX_OWN_MAIN
#include "engine/api/Main.hpp"
#include "engine/core/Entry.hpp"

extern "C"
{
	// Named by the programs' link options to take this file in.
	extern const int orvex_entry_linked;
	const int orvex_entry_linked = 1;
}

// The name engine/api/Main.hpp gives a program's own main; never called.
int ProgramMainTaken() __asm__("Orvex_write_void_Main_instead_of_main");
int ProgramMainTaken()
{
	return -1;
}

int main()
{
	return orx::RunEngine(&Main);
}
