#pragma once
// Start-up of the curve family: registers the curve layer's maker and the
// curve dialogs. The program's main and the tests call it once.
void InstallCurveLayers();
