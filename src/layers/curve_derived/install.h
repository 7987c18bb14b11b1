#pragma once
// Registers the layers built on the curve layer: curve fills (28),
// multi-array images (62) and the V-shale layers (77, 78, 79).
void InstallCurveDerivedLayers();
