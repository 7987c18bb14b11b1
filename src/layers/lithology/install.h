#pragma once

namespace kv::lithology {
// Registers the lithology layers with the layer factory: lithology intervals
// (12), bedding contacts (40) and facies (73), and the lithology dialogs
// other parts open by name.
void InstallLithologyLayers();
} // namespace kv::lithology
