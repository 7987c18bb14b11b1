#pragma once
// The parts of the program that register themselves with the shell: the log
// view's panes and frame, every family of layers with its dialogs, the
// imports, exports and printing. The program calls this once at start-up;
// tests and benchmarks that run the whole program do the same, so they see
// the log exactly as a user does.
void InstallProgramParts();
