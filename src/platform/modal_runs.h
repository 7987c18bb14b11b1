#pragma once
// How many of the program's dialogs run modally now (doModal, execDialog), a
// test's driven ones included: nothing may be rebuilt beneath them.
namespace kv {
int modalDialogsRunning();
} // namespace kv
