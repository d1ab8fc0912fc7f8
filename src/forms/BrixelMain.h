#pragma once

// The whole run of the program: start-up, message loop and shutdown.
int BrixelMain(int argc, char* argv[]);
