#include "app/about_dlg.h"

namespace {
kv::DialogTemplate AboutTemplate() {
    kv::DialogTemplate t;
    t.id = CAboutDlg::IDD;
    t.caption = QStringLiteral("About");
    t.width = 240;
    t.height = 140;
    t.controls = {
        {1, kv::Ctl::PushButton, QStringLiteral("&OK"), 180, 118, 50, 14, kv::cs::Default},
        {CAboutDlg::IDC_VISIT_WEB, kv::Ctl::PushButton, QStringLiteral("Visit us on the Web"), 90, 118, 80, 14},
        {CAboutDlg::IDC_VERSION, kv::Ctl::Static, QString(), 4, 100, 100, 8, kv::cs::Hidden},
    };
    return t;
}
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : kv::Dialog(AboutTemplate(), parent) {}

bool CAboutDlg::onInitDialog() {
    return kv::Dialog::onInitDialog();
}

bool CAboutDlg::onCommand(int id, kv::Notify code) {
    return kv::Dialog::onCommand(id, code);
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
    kv::Dialog::paintEvent(event);
}

void CAboutDlg::moveEvent(QMoveEvent* event) {
    kv::Dialog::moveEvent(event);
}
