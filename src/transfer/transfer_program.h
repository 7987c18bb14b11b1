#pragma once
// The data-transfer program as a function: korvelan-transfer's main() calls
// it with its arguments and the bytes of its standard input, and a test can
// run it the same way inside its own process.
#include <QByteArray>
#include <QStringList>

namespace kv::transfer {

// Runs the program to its end: the window (the program's own start, or
// --window), or unattended work (options), and returns the exit code
// (ExitCode). The first line of `standardInput` is the password.
int RunTransferProgram(const QStringList& arguments, const QByteArray& standardInput);

// True when the command line asks for the window (which needs a screen);
// false for unattended work, --help and a command line that is refused.
bool WantsWindow(const QStringList& arguments);

} // namespace kv::transfer
