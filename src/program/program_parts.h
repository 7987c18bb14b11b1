#pragma once
// The parts of the program that register themselves: the track panes, the
// layers and their dialogs, the imports, exports and printing. The program
// installs them once at start, before the application starts; tests of the
// whole program do the same.
void InstallProgramParts();
