#pragma once

namespace kv::texture {
// Registers the texture and porosity layers with the layer factory.
void InstallTextureLayers();
} // namespace kv::texture
