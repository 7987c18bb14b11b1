/*
 * Lays out a message above a row of four buttons and turns a click into the number of the button
 * pressed. The template's captions are placeholders: the caller fills the public strings before
 * running the dialog, onInitDialog copies them onto the title and the buttons, and doDataExchange
 * carries the message.
 */
#include "forms/generic3_button_dlg.h"

#include "common/window_helpers.h"
#include "platform/early_keys.h"

#include <QCursor>
#include <QWidget>

namespace {
kv::DialogTemplate makeTemplate() {
    using kv::Ctl;
    return {CGeneric3ButtonDlg::IDD,
            QStringLiteral("Available Options"),
            243,
            50,
            {
                {CGeneric3ButtonDlg::IdMessage, Ctl::Static, QString(), 4, 2, 235, 15, kv::cs::AlignCenter},
                {CGeneric3ButtonDlg::IdButton1, Ctl::PushButton, QStringLiteral("Button 1"), 5, 25, 75, 14},
                {CGeneric3ButtonDlg::IdButton2, Ctl::PushButton, QStringLiteral("Button 2"), 85, 25, 75, 14},
                {CGeneric3ButtonDlg::IdButton3, Ctl::PushButton, QStringLiteral("Exit"), 163, 25, 39, 14},
                {CGeneric3ButtonDlg::IdButton4, Ctl::PushButton, QStringLiteral("Button 4"), 205, 25, 34, 14},
            }};
}
} // namespace

CGeneric3ButtonDlg::CGeneric3ButtonDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {}

void CGeneric3ButtonDlg::doDataExchange(kv::DataExchange& dx) { dx.text(IdMessage, m_strMessage); }

bool CGeneric3ButtonDlg::onInitDialog() {
    Dialog::onInitDialog();
    // The strings are copied unconditionally, so a title or caption left empty replaces the
    // template's text with an empty one.
    setWindowTitle(m_strTitle);
    setItemText(IdButton1, m_strButton1);
    setItemText(IdButton2, m_strButton2);
    setItemText(IdButton3, m_strButton3);
    setItemText(IdButton4, m_strButton4);
    CenterOnDesktop(this);
    kv::refuseEarlyKeys(this);
    // The pointer goes onto the first button, just inside its top right corner.
    if (QWidget* b = item(IdButton1))
        QCursor::setPos(b->mapToGlobal(QPoint(b->width() - 5, 5)));
    return true;
}

// Maps control ids to results: 10587 ends with 1 and 10588 with 2, while ids 3 and 4 equal their
// results. Other ids and notifications go to the base class.
bool CGeneric3ButtonDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdButton1: endDialog(1); return true;
        case IdButton2: endDialog(2); return true;
        case IdButton3: endDialog(3); return true;
        case IdButton4: endDialog(4); return true;
        default: break;
        }
    }
    return Dialog::onCommand(id, code);
}
