/*
 * Entry point: passes argc and argv to quindleMain and returns its exit status.
 */
#include "startup.h"

int main(int argc, char** argv) { return quindleMain(argc, argv); }
