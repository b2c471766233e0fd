// The application's main function: a program built on Orvex defines `void Main()`, which the
// engine runs once on the main thread after start-up.
#pragma once

void Main();

// The engine brings the process's `main` itself (engine/core/Main.cpp). A program that defines
// its own `main` after this header gets it under the name below, which the engine's entry also
// defines, so the linker stops with "multiple definition of `Orvex: write void Main() instead of
// main()'"; a `main` with parameters is refused by the compiler against this declaration.
// Programs that really bring their own main (tests, benchmarks) define ORVEX_OWN_MAIN.
#if !defined(ORVEX_OWN_MAIN)
#if defined(__clang__)
int main() __asm__("Orvex: write void Main() instead of main()");
#else
int main() __asm__("\"Orvex: write void Main() instead of main()\"");
#endif
#endif
