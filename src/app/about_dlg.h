#pragma once
// The About box: the product line, the maker's lines and the version, drawn
// by the box itself, and a button that opens the maker's web site.
#include "platform/dialog.h"

#include <QPoint>
#include <QString>

class CAboutDlg : public kv::Dialog {
public:
    enum : int { IDD = 10450, IDC_VISIT_WEB = 10853, IDC_VERSION = 10842 };
    explicit CAboutDlg(QWidget* parent = nullptr);

    QString m_strProductLine;
    QString m_strVersion;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
};
