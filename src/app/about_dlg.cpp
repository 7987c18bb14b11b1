/*
 * Builds and paints the About box, whose texts are drawn directly under a small generated picture.
 * onInitDialog reads the version, fits the box to its texts and then places it; each step uses the
 * result of the one before. Fitting and painting share TextFont and Lines, so the size follows
 * what is drawn. The position is held in memory for the run, set at the first opening and updated
 * by moveEvent.
 */
#include "app/about_dlg.h"

#include "common/well_text.h"

#include "platform/interaction.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
const char* const kNoticeLine = "Korvelan - logs for well-site and petroleum geologists";
const char* const kContactLine = "The Korvelan project";
const char* const kWebAddress = "https://korvelan.example/";

// Where the box was last left during this run.
std::optional<QPoint>& RememberedPos() {
    // Empty until the first opening, which is how onInitDialog knows to centre the box. Callers
    // assign through the returned reference.
    static std::optional<QPoint> pos;
    return pos;
}

kv::DialogTemplate AboutTemplate() {
    kv::DialogTemplate t;
    t.id = CAboutDlg::IDD;
    t.caption = QStringLiteral("About");
    t.width = 240;
    t.height = 140;
    // The version control is hidden; it only carries the text, which paintEvent draws itself.
    t.controls = {
        {1, kv::Ctl::PushButton, QStringLiteral("&OK"), 180, 118, 50, 14, kv::cs::Default},
        {CAboutDlg::IDC_VISIT_WEB, kv::Ctl::PushButton, QStringLiteral("Visit us on the Web"), 90, 118, 80, 14},
        {CAboutDlg::IDC_VERSION, kv::Ctl::Static, QString(), 4, 100, 100, 8, kv::cs::Hidden},
    };
    return t;
}
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : kv::Dialog(AboutTemplate(), parent) {
    m_strProductLine = QStringLiteral("Tessaly 2018");
}

bool CAboutDlg::onInitDialog() {
    const bool result = kv::Dialog::onInitDialog();
    m_strVersion = GetOwnFileVersion();
    if (m_strVersion.isEmpty())
        m_strVersion = QStringLiteral("failed to get version");
    if (auto* label = qobject_cast<QLabel*>(item(IDC_VERSION)))
        label->setText(m_strVersion);
    // Needs m_strVersion, since the version is one of the measured lines, and must come before the
    // placement, which uses the final width and height.
    FitToText();
    // Placement: centred the first time, then where the user left it, inside the owner.
    QRect owner = parentWidget() ? parentWidget()->frameGeometry() : QRect();
    if (owner.isEmpty())
        if (QScreen* s = QGuiApplication::primaryScreen())
            owner = s->availableGeometry();
    if (!RememberedPos()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(owner.center());
        RememberedPos() = r.topLeft();
    }
    // With an owner ending at x 1000 and a box 300 wide, x is at most 690. std::max is applied
    // last, so the lower limit of 10 wins when the owner is too small for the box. The clamped
    // point is used for this opening without being stored here.
    QPoint p = *RememberedPos();
    p.setX(std::max(10, std::min(p.x(), owner.right() - width() - 10)));
    p.setY(std::max(10, std::min(p.y(), owner.bottom() - height() - 10)));
    move(p);
    return result;
}

bool CAboutDlg::onCommand(int id, kv::Notify code) {
    if (id == IDC_VISIT_WEB && code == kv::Notify::Clicked) {
        kv::ui().openUrl(QUrl(QString::fromLatin1(kWebAddress)));
        onOK();
        return true;
    }
    return kv::Dialog::onCommand(id, code);
}

// At 96 dpi the height is 12 * 96 / 72 = 16 pixels and the wanted average width 8. If the font's
// own average is 7, the stretch becomes 100 * 8 / 7 = 114 percent. A zero average skips the
// stretch and so the division.
QFont CAboutDlg::TextFont() const {
    // Arial, 12 points high and 6 points wide at the screen's vertical resolution.
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(std::lround(12 * dpi / 72.0))));
    const int average = QFontMetrics(font).averageCharWidth();
    const int wanted = int(std::lround(6 * dpi / 72.0));
    if (average > 0)
        font.setStretch(std::clamp(100 * wanted / average, 50, 200));
    return font;
}

std::vector<CAboutDlg::Line> CAboutDlg::Lines() const {
    const QFontMetrics fm(TextFont());
    // The version stands 20 pixels above the bottom, lower when the font is taller.
    const int versionTop = height() - std::max(20, fm.height() + 2);
    const Line lines[] = {
        {m_strProductLine, QPoint(10, 40), QColor(0, 255, 0), -1},
        {QString::fromLatin1(kNoticeLine), QPoint(10, 80), QColor(0, 255, 0), -1},
        {QString::fromLatin1(kContactLine), QPoint(10, 100), QColor(0, 255, 0), -1},
        {m_strVersion, QPoint(4, versionTop), QColor(255, 0, 255), 1},
    };
    // The rectangle is one pixel larger on each side than the measured text, which leaves room for
    // the black copy drawn one pixel off.
    std::vector<Line> out(std::begin(lines), std::end(lines));
    for (Line& l : out)
        l.rect = QRect(l.at, QSize(fm.horizontalAdvance(l.text), fm.height())).adjusted(-1, -1, 1, 1);
    return out;
}

void CAboutDlg::FitToText() {
    // Wide enough for the longest line, and the version below the buttons.
    const QFontMetrics fm(TextFont());
    int width = this->width();
    for (const Line& l : Lines())
        width = std::max(width, l.rect.right() + 10);
    int buttonsBottom = 0;
    for (int id : {int(kv::IdOk), int(IDC_VISIT_WEB)})
        if (QWidget* b = item(id))
            buttonsBottom = std::max(buttonsBottom, b->geometry().bottom());
    // Lines() puts the version at the height less the same std::max term, so the two expressions
    // must change together. With the buttons ending at 200 and a term of 20, the height is at
    // least 226 and the version starts at 206.
    const int height = std::max(this->height(), buttonsBottom + 6 + std::max(20, fm.height() + 2));
    if (width != this->width() || height != this->height()) {
        // The buttons keep their distance from the right edge.
        const int dx = width - this->width();
        // Moved by the growth in width before the box is resized, because dx comes from the old
        // width.
        for (int id : {int(kv::IdOk), int(IDC_VISIT_WEB)})
            if (QWidget* b = item(id))
                b->move(b->x() + dx, b->y());
        setFixedSize(width, height);
    }
}

QImage CAboutDlg::Picture() {
    // Above the first text line (y 40): sandstone, shale, limestone and
    // dolomite beds across, a gamma-ray trace over them.
    QImage image(240, 32, QImage::Format_RGB32);
    QPainter p(&image);
    const QColor beds[] = {QColor(240, 220, 120), QColor(150, 150, 150), QColor(130, 180, 230), QColor(200, 160, 210)};
    // The widths add up to 240, the width of the image, so the beds leave no gap.
    const int widths[] = {70, 50, 80, 40};
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        p.fillRect(x, 0, widths[i], image.height(), beds[i]);
        x += widths[i];
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 110, 0), 2));
    QPainterPath trace(QPointF(0, 24));
    // The sine and cosine product stays within 1, so the curve keeps between y 7 and 25, inside
    // the 32-pixel image.
    for (int px = 4; px <= image.width(); px += 4)
        trace.lineTo(px, 16 + 9 * std::sin(px / 11.0) * std::cos(px / 37.0));
    p.drawPath(trace);
    return image;
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, Picture());
    p.setFont(TextFont());
    // drawText takes the baseline, while Line::at is the top of the text, so the ascent is added.
    // A line at (10, 40) with shadowDy -1 gets its black copy at (9, 39).
    const int ascent = p.fontMetrics().ascent();
    // Each line twice: the colour first, then black one pixel across (the shadow).
    for (const Line& l : Lines()) {
        p.setPen(l.color);
        p.drawText(l.at.x(), l.at.y() + ascent, l.text);
        p.setPen(Qt::black);
        p.drawText(l.at.x() - 1, l.at.y() + l.shadowDy + ascent, l.text);
    }
}

void CAboutDlg::moveEvent(QMoveEvent* event) {
    kv::Dialog::moveEvent(event);
    // Moves made while the box is hidden are not remembered, nor those to x 73 or 76. pos()
    // includes the window frame, as move() expects, so reopening does not shift the box by the
    // frame's width.
    if (isVisible() && event->pos().x() != 73 && event->pos().x() != 76)
        RememberedPos() = QWidget::pos();
}
