// The log dialogs behind File > New and File > Open.
#include "app/kelvane_app.h"

#include "platform/interaction.h"

bool RunNewLogDialog(QWidget*, CDynaDatabase*, const QString&, NewLogChoice&) {
    kv::ui().messageBox(QStringLiteral("The new-log dialog is not available in this build."), QString(),
                        kv::mb::Ok | kv::mb::IconError);
    return false;
}

bool RunOpenLogDialog(QWidget*, CDynaDatabase*, const QString&, OpenLogChoice&) {
    kv::ui().messageBox(QStringLiteral("The open-log list is not available in this build."), QString(),
                        kv::mb::Ok | kv::mb::IconError);
    return false;
}
