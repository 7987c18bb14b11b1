#pragma once
// The About box: the product line, the maker's lines and the version, drawn
// by the box itself, and a button that opens the maker's web site.
#include "platform/dialog.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class CAboutDlg : public kv::Dialog {
public:
    enum : int { IDD = 10450, IDC_VISIT_WEB = 10853, IDC_VERSION = 10842 };
    explicit CAboutDlg(QWidget* parent = nullptr);

    QString m_strProductLine;
    QString m_strVersion;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    // A line the box draws: its text, where the coloured copy starts (top
    // left), its colour, the black copy's vertical step, and the rectangle
    // both copies cover.
    struct Line {
        QString text;
        QPoint at;
        QColor color;
        int shadowDy = -1;
        QRect rect;
    };
    std::vector<Line> Lines() const;
    QFont TextFont() const;
    // The box's picture (its top left corner, in its own size): a strip of
    // beds with a curve over them, drawn rather than shipped.
    static QImage Picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Grows the box to hold every line whole, the version under the buttons.
    void FitToText();
    void moveEvent(QMoveEvent* event) override;
};
