#include "app/about_dlg.h"

#include "common/well_text.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {
const char* const kNoticeLine = "Korvelan - logs for well-site and petroleum geologists";
const char* const kContactLine = "The Korvelan project";
const char* const kWebAddress = "https://korvelan.example/";

// Where the box was last left during this run.
std::optional<QPoint>& RememberedPos() {
    static std::optional<QPoint> pos;
    return pos;
}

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

CAboutDlg::CAboutDlg(QWidget* parent) : kv::Dialog(AboutTemplate(), parent) {
    m_strProductLine = QStringLiteral("Tessaly 2018");
}

bool CAboutDlg::onInitDialog() {
    const bool result = kv::Dialog::onInitDialog();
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
    QPoint p = *RememberedPos();
    p.setX(std::max(10, std::min(p.x(), owner.right() - width() - 10)));
    p.setY(std::max(10, std::min(p.y(), owner.bottom() - height() - 10)));
    move(p);

    m_strVersion = GetOwnFileVersion();
    if (m_strVersion.isEmpty())
        m_strVersion = QStringLiteral("failed to get version");
    if (auto* label = qobject_cast<QLabel*>(item(IDC_VERSION)))
        label->setText(m_strVersion);
    return result;
}

bool CAboutDlg::onCommand(int id, kv::Notify code) {
    if (id == IDC_VISIT_WEB && code == kv::Notify::Clicked) {
        QDesktopServices::openUrl(QUrl(QString::fromLatin1(kWebAddress)));
        onOK();
        return true;
    }
    return kv::Dialog::onCommand(id, code);
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Arial 12 points high, its characters 6 points wide on average.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    const int average = QFontMetrics(font, this).averageCharWidth();
    const int wanted = 6 * logicalDpiX() / 72;
    if (average > 0 && wanted > 0)
        font.setStretch(std::clamp(100 * wanted / average, 1, 4000));
    p.setFont(font);
    auto shadowed = [&](int x, int y, const QString& text, const QColor& under, int dy) {
        p.setPen(under);
        p.drawText(x, y + p.fontMetrics().ascent(), text);
        p.setPen(Qt::black);
        p.drawText(x - 1, y + dy + p.fontMetrics().ascent(), text);
    };
    shadowed(10, 40, m_strProductLine, QColor(0, 255, 0), -1);
    shadowed(10, 80, QString::fromLatin1(kNoticeLine), QColor(0, 255, 0), -1);
    shadowed(10, 100, QString::fromLatin1(kContactLine), QColor(0, 255, 0), -1);
    shadowed(4, height() - 20, m_strVersion, QColor(255, 0, 255), 1);
}

void CAboutDlg::moveEvent(QMoveEvent* event) {
    kv::Dialog::moveEvent(event);
    if (isVisible() && event->pos().x() != 73 && event->pos().x() != 76)
        RememberedPos() = QWidget::pos();
}
