#pragma once
// Start-up of the well data layers: registers their layer makers with the
// layer factory. The program's main and the tests call it once.
void InstallWellDataLayers();
