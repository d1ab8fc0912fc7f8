/*
 * Hands the process arguments to BrixelMain and returns its result as exit status.
 */
#include "forms/BrixelMain.h"

int main(int argc, char* argv[]) { return BrixelMain(argc, argv); }
