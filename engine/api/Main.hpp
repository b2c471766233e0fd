// The application's main function: a program built on Orvex defines `void Main()`, which the
// engine runs once on the main thread after start-up.
#pragma once

void Main();

// The engine brings the process's `main` itself (engine/core/Main.cpp). A program that defines
// its own `main` after this header gets it under the name below, which the engine's entry also
// defines, so the linker stops with "multiple definition of
// `Orvex_write_void_Main_instead_of_main'"; a `main` with parameters is refused by the compiler
// against this declaration. The name is a plain symbol, so that the parts GCC splits off a
// function (main.cold) still assemble. Programs that really bring their own main (tests,
// benchmarks) define ORVEX_OWN_MAIN.
#if !defined(ORVEX_OWN_MAIN)
int main() __asm__("Orvex_write_void_Main_instead_of_main");
#endif
