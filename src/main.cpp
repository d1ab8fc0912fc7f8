#include "forms/Main.h"

int main(int argc, char* argv[]) { return BrixelMain(argc, argv); }
