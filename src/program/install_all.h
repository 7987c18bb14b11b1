#pragma once
// Every part of the program registered at once: the log view's panes, the
// layer families' makers, the dialogs of the subsystems and the print
// commands. The program calls it at start; whole-program tests too. Later
// calls do nothing.
void InstallProgramParts();
