#pragma once
// Registers the oil show and oil stain layers (types 17, 38, 57) and the
// dialogs other subsystems open by name (add group, rock accessory builder).
void InstallOilShowLayers();
