#pragma once
// Registers the core photo layers (types 70, 72, 80 and 81).
void InstallCoreLayers();
