#pragma once
// korvelan-setup --dsn NAME --user USER [--seed DIR]: sets up a shared
// PostgreSQL database behind an existing data source.
#include <QStringList>

// True when the arguments ask for the shared set-up.
bool WantsSharedSetup(const QStringList& args);
// Runs it; returns the exit status.
int RunSharedSetup(const QStringList& args);
// Every option of korvelan-setup, both forms, for --help and a wrong option.
extern const char* const kSetupUsage;
