/*
 * The program entry point, which hands its arguments to the host's Main.
 */
#include "app/entry.h"

int main(int argc, char** argv) { return qk::host::Main(argc, argv); }
