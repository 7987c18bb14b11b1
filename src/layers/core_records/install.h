#pragma once
// Registers the core record layers (types 60, 61, 43, 45, 56) and their dialogs.
void InstallCoreRecordLayers();
