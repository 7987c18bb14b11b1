#pragma once
// Registers the layers of drilling and stratigraphy: formation tops (32),
// geological age (33), bit records (8), drilling schedule (9), casing (65)
// and dip meter (63).
void InstallDrillingLayers();
// The dialogs of the same data: casing, drilling schedule, abandonment plugs,
// formation dips and the dip meter group.
void InstallDrillingDialogs();
