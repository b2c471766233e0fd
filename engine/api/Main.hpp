// The application's main function: a program built on Orvex defines `void Main()`, which the
// engine runs once on the main thread after start-up.
#pragma once

void Main();
