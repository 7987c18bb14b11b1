/*
 * Asks for one depth and hands it back only when OK was pressed on a valid number. AskGoToDepth
 * runs the dialog; onOK parses the field into m_dDepth and closes, or leaves the dialog open for
 * another try.
 */
#include "app/goto_depth_dlg.h"

#include "platform/appmessage.h"
#include "platform/sql_text.h"

#include <QLineEdit>

#include <QGuiApplication>
#include <QScreen>

namespace {
kv::DialogTemplate makeTemplate() {
    using kv::Ctl;
    return {CGotoDepthDlg::IDD,
            QStringLiteral("Go to Depth"),
            150,
            54,
            {
                {-1, Ctl::Static, QStringLiteral("Depth:"), 10, 12, 30, 8},
                {CGotoDepthDlg::IdDepth, Ctl::Edit, QString(), 45, 10, 95, 12},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 20, 32, 50, 14, kv::cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 80, 32, 50, 14},
            }};
}
} // namespace

CGotoDepthDlg::CGotoDepthDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {}

bool CGotoDepthDlg::onInitDialog() {
    Dialog::onInitDialog();
    // Centred on the desktop, whatever the window behind it.
    if (QScreen* screen = parent() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        // The final size has to be known before the rectangle is centred, or the dialog would sit
        // off centre.
        adjustSize();
        QRect r = geometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    return true;
}

void CGotoDepthDlg::onOK() {
    const std::optional<double> depth = kv::parseNumber(itemText(IdDepth));
    // This tests for a missing number, not for zero: a typed 0 is accepted.
    if (!depth) {
        // As every number field of a dialog says it.
        kv::appMessageBox(QStringLiteral("Enter a number."));
        if (auto* edit = qobject_cast<QLineEdit*>(item(IdDepth))) {
            edit->setFocus();
            edit->selectAll();
        }
        // Returning without the base onOK keeps the dialog open and m_dDepth unchanged.
        return;
    }
    m_dDepth = *depth;
    Dialog::onOK();
}

bool AskGoToDepth(QWidget* parent, double& depth) {
    CGotoDepthDlg dlg(parent);
    if (dlg.doModal() != kv::IdOk)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's depth untouched.
    depth = dlg.m_dDepth;
    return true;
}
