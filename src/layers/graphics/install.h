#pragma once
// Registers the graphics layer (type 30) and the graphics group chooser.
void InstallGraphicsLayers();
