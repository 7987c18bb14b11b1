#pragma once
// Registers the fill-group, percent and detailed / percent lithology layers
// with the layer factory: generic category (47), bed-restricted generic
// category (49), percent (48), detailed lithology (25), percent lithology (27).
void InstallFillLayers();
