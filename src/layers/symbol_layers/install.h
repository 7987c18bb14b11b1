#pragma once
// Registers the symbol layers (in beds and along the well) with the layer factory.
void InstallSymbolLayers();
