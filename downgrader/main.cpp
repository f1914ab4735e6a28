/*
 * Hands the command line to downgraderMain, whose status the program returns.
 */
#include "downgradeToV1.h"

int main(int argc, char **argv) { return downgraderMain(argc, argv); }
