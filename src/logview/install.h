#pragma once
// Start-up of the log view: the program's main calls this once, before any
// log is opened, so that log frames build their track panes with layers.
namespace kv::logview {
void InstallLogViewPanes();
}
