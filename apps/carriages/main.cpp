// The game program.
#include "Program.h"

int main(int argc, char** argv) { return Carriages::RunProgram(argc, argv); }
