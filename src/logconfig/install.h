#pragma once
// Registers the log configuration dialogs: the builder and the configuration
// dialog under their names in the dialog registry (kv::dialogs), and the track
// pane's track dialog. Called once from main() and from the tests.
namespace kv::logconfig {
void InstallLogConfigDialogs();
} // namespace kv::logconfig
