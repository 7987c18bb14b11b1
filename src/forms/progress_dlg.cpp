/*
 * Shows how far a long operation has come and lets the user ask for it to stop. The caller sets
 * the public fields before the dialog starts, because onInitDialog copies them to the controls;
 * after that it reports through SetPos and SetMeterText, which make the meter paint at once.
 * Cancel only raises the caller's flag, so the operation has to poll that flag and close the
 * dialog itself.
 */
#include "forms/progress_dlg.h"

#include "platform/interaction.h"

#include <QGuiApplication>
#include <algorithm>
#include <QPainter>
#include <QScreen>

// A negative percent counts as 0; 50 percent of a width of 187 gives 93, the fraction dropped. The
// product is taken in long long so that a large width cannot overflow int.
int MeterWidth(int percent, int width) {
    if (percent < 0)
        percent = 0;
    return int((long long)std::min(percent, 100) * width / 100);
}

CStatus::CStatus(QWidget* parent) : QWidget(parent) {}

void CStatus::SetPercent(int percent) {
    // repaint() draws without waiting for the event loop, so the meter moves while the operation
    // blocks that loop; repeated zeros skip the paint.
    if (percent == 0 && m_nPercent == 0)
        return;
    m_nPercent = percent;
    repaint();
}

void CStatus::SetText(const QString& text) {
    m_strText = text;
    repaint();
}

void CStatus::Draw(QPainter& p, const QRect& rect, const QString& text) {
    p.fillRect(rect, Qt::white);
    const QRect frame = rect.adjusted(1, 1, -1, -1);
    const QPalette pal = palette();
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
    if (!text.isEmpty()) {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSize(10);
        p.setFont(font);
        p.setPen(pal.color(QPalette::ButtonText));
        const QRect clip = rect.adjusted(2, 1, -2, -1);
        p.save();
        p.setClipRect(clip);
        p.drawText(clip, Qt::AlignLeft | Qt::AlignBottom, text);
        p.restore();
    }
    const int w = MeterWidth(m_nPercent, rect.width());
    if (w > 0) {
        // XOR with white inverts what is already drawn, so this has to follow the background and
        // the text: dark letters turn light inside the covered part.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(QRect(rect.left(), rect.top(), w, rect.height() - 1), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void CStatus::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p, rect(), m_strText);
}

// ---------------------------------------------------------------------------

namespace {
kv::DialogTemplate progressTemplate() {
    using kv::Ctl;
    return {CProgressDlg::IDD,
            QStringLiteral("Job in progress..."),
            187,
            76,
            {
                {CProgressDlg::IdLabel, Ctl::Static, QString(), 7, 8, 172, 8, kv::cs::AlignCenter},
                {CProgressDlg::IdMeter, Ctl::Custom, QString(), 7, 28, 172, 13},
                {CProgressDlg::IdLine2, Ctl::Static, QString(), 5, 45, 175, 8, kv::cs::AlignCenter},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 68, 59, 50, 14},
            }};
}
} // namespace

CProgressDlg::CProgressDlg(QWidget* parent) : Dialog(progressTemplate(), parent) {}

QWidget* CProgressDlg::createControl(const kv::ControlEntry& entry) {
    if (entry.id == IdMeter) {
        m_pMeter = new CStatus(this);
        return m_pMeter;
    }
    return nullptr;
}

// Centres the dialog on the reference and pushes it back at the screen's edge: with a centre of
// 960, a width of 300 and a right edge of 1023, x goes from 810 to 723.
QPoint CProgressDlg::PlacementPos(char code, const QRect& reference, const QRect& screen,
                                  const QSize& size) {
    const int half = size.width() / 2;
    const int centre = reference.center().x();
    int x = half > centre ? 0 : centre - half;
    if (x + size.width() > screen.right())
        x = std::max(0, screen.right() - size.width());
    int y;
    if (code == 't')
        y = reference.top();
    else if (code == 'b')
        y = reference.bottom() - size.height();
    else
        y = reference.center().y() - size.height() / 2;
    // The inner max keeps the upper bound from falling below 0 for a dialog taller than the
    // screen, which std::clamp does not allow.
    y = std::clamp(y, 0, std::max(0, screen.height() - size.height()));
    return {x, y};
}

bool CProgressDlg::onInitDialog() {
    Dialog::onInitDialog();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect reference = parentWidget() ? parentWidget()->geometry() : screenRect;
    if (m_chPlacement == 'c')
        move(reference.center() - QPoint(width() / 2, height() / 2));
    else
        move(PlacementPos(m_chPlacement, reference, screenRect, size()));
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    setItemText(IdLabel, m_strLabel);
    setItemText(kv::IdCancel, m_strCancelText);
    return true;
}

void CProgressDlg::SetPos(int percent) {
    if (m_pMeter)
        m_pMeter->SetPercent(percent);
}

void CProgressDlg::SetMeterText(const QString& text) {
    if (m_pMeter)
        m_pMeter->SetText(text);
}

void CProgressDlg::SetLabel(const QString& text) { setItemText(IdLabel, text); }

void CProgressDlg::SetCancelText(const QString& text) {
    // Before the start a text given here is dropped; onInitDialog shows m_strCancelText.
    if (isStarted())
        setItemText(kv::IdCancel, text);
}

void CProgressDlg::onCancel() {
    // Only tells the caller; the caller stops and closes the dialog.
    if (m_pCancelFlag)
        *m_pCancelFlag = 2;
}

void CProgressDlg::onOK() {
    // deleteLater() frees the object once control is back in the event loop, so a modeless dialog
    // must be created with new.
    if (m_bModeless) {
        destroyWindow();
        deleteLater();
    } else {
        endDialog(kv::IdOk);
    }
}
