/*
 * Runs two dialogs whose results the caller reads from public members. The gradient dialog changes
 * a colour member as soon as a colour is picked and repaints its swatches from the members. Of its
 * three colours only the middle one is read from and written to the profile. The width dialog
 * works through doDataExchange instead, which shows the number on loading and checks the typed
 * text on saving.
 */
#include "symbols/attribute_dialogs.h"

#include "platform/profile.h"

#include <QPalette>

#include <QWidget>
#include <algorithm>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kMidway = QStringLiteral("Midway");

kv::DialogTemplate colorTemplate() {
    using kv::Ctl;
    return {
        0,
        QStringLiteral("Choose Colors"),
        186,
        74,
        {{-1, Ctl::Static, QStringLiteral("From"), 7, 7, 40, 8},
         {CColorGradientDlg::IdFromSwatch, Ctl::Static, QStringLiteral("Color"), 7, 18, 34, 14,
          kv::cs::Border},
         {CColorGradientDlg::IdFromButton, Ctl::PushButton, QStringLiteral("..."), 43, 18, 14, 14},
         {-1, Ctl::Static, QStringLiteral("Mid"), 66, 7, 40, 8},
         {CColorGradientDlg::IdMidSwatch, Ctl::Static, QStringLiteral("Color"), 66, 18, 34, 14,
          kv::cs::Border},
         {CColorGradientDlg::IdMidButton, Ctl::PushButton, QStringLiteral("..."), 102, 18, 14, 14},
         {-1, Ctl::Static, QStringLiteral("To"), 125, 7, 40, 8},
         {CColorGradientDlg::IdToSwatch, Ctl::Static, QStringLiteral("Color"), 125, 18, 34, 14,
          kv::cs::Border},
         {CColorGradientDlg::IdToButton, Ctl::PushButton, QStringLiteral("..."), 161, 18, 14, 14},
         {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 40, 50, 50, 14, kv::cs::Default},
         {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 96, 50, 50, 14}}};
}

kv::DialogTemplate lineTemplate() {
    using kv::Ctl;
    return {0,
            QStringLiteral("Set Line"),
            120,
            50,
            {{-1, Ctl::Static, QStringLiteral("Width:"), 7, 9, 26, 8},
             {CLineWidthDlg::IdWidth, Ctl::Edit, QString(), 36, 7, 30, 12, kv::cs::Number},
             {CLineWidthDlg::IdSpin, Ctl::Spin, QString(), 66, 7, 10, 12,
              kv::cs::AutoBuddy | kv::cs::SetBuddyInt},
             {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 7, 29, 50, 14, kv::cs::Default},
             {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 63, 29, 50, 14}}};
}

} // namespace

CColorGradientDlg::CColorGradientDlg(QWidget* parent) : Dialog(colorTemplate(), parent) {}

bool CColorGradientDlg::onInitDialog() {
    Dialog::onInitDialog();
    bool ok = false;
    // Empty or non-numeric text leaves ok false and so gives kDefaultMid. The mask below keeps the
    // 24 colour bits: a stored -1 becomes 0xFFFFFF, which is white.
    const long long stored = kv::profile().readString(kGeneral, kMidway).trimmed().toLongLong(&ok);
    m_crMid = ok ? kv::ColorRef(stored) & 0xFFFFFF : kDefaultMid;
    paintSwatches();
    return true;
}

bool CColorGradientDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdFromButton:
            OnFromColor();
            return true;
        case IdMidButton:
            OnMidColor();
            return true;
        case IdToButton:
            OnToColor();
            return true;
        default:
            break;
        }
    }
    return Dialog::onCommand(id, code);
}

// Lets the user pick into a copy, so cancelling leaves the member as it was. The result tells
// OnMidColor whether there is a new colour to store.
bool CColorGradientDlg::chooseInto(kv::ColorRef& colour, int swatch) {
    kv::ColorRef chosen = colour;
    if (!kv::ui().chooseColor(chosen, QString()))
        return false;
    colour = chosen;
    setItemText(swatch, QStringLiteral("Color"));
    paintSwatches();
    setFocusTo(swatch);
    return true;
}

void CColorGradientDlg::OnFromColor() {
    chooseInto(m_crFrom, IdFromSwatch);
}

void CColorGradientDlg::OnMidColor() {
    // Kept at once: cancelling the gradient afterwards keeps the middle colour.
    if (chooseInto(m_crMid, IdMidSwatch))
        kv::profile().writeString(kGeneral, kMidway, QString::number(m_crMid));
}

void CColorGradientDlg::OnToColor() {
    chooseInto(m_crTo, IdToSwatch);
}

void CColorGradientDlg::paintSwatches() {
    // The pairs hold copies of the colours taken at this moment, so a changed member shows only
    // after another call.
    for (const auto& [id, colour] :
         {std::pair{int(IdFromSwatch), m_crFrom}, std::pair{int(IdMidSwatch), m_crMid},
          std::pair{int(IdToSwatch), m_crTo}}) {
        QWidget* w = item(id);
        if (!w)
            continue;
        const QColor c = QColor::fromRgb(kv::toQRgb(colour));
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::WindowText, c);
        w->setPalette(pal);
        // Without this Qt would not fill a plain child widget with its palette's Window colour.
        w->setAutoFillBackground(true);
        w->update();
    }
}

CLineWidthDlg::CLineWidthDlg(QWidget* parent) : Dialog(lineTemplate(), parent) {}

bool CLineWidthDlg::onInitDialog() {
    // Zero lies outside the accepted range of 1 to 9. It is replaced before the base call, so that
    // an exchange run from there shows 1.
    if (m_nWidth == 0)
        m_nWidth = 1;
    Dialog::onInitDialog();
    setRange(IdSpin, 1, 9);
    setPos(IdSpin, int(m_nWidth));
    return true;
}

void CLineWidthDlg::doDataExchange(kv::DataExchange& dx) {
    dx.prepareEditControl(IdWidth);
    if (dx.loading()) {
        setItemText(IdWidth, QString::number(m_nWidth));
        return;
    }
    const QString text = itemText(IdWidth).trimmed();
    bool ok = !text.isEmpty();
    // toULongLong alone would take a sign, as in "+5"; this loop admits ASCII digits only. Once ok
    // is false it stays false.
    for (QChar c : text)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // A number too large for 64 bits turns ok false here, so it gets the same message as letters
    // do.
    const unsigned long long value = ok ? text.toULongLong(&ok) : 0;
    if (!ok) {
        dx.message(QStringLiteral("Enter a positive integer."));
        dx.fail();
    }
    // Capped before the cast to int, which could otherwise wrap: 4294967301 would turn into 5 and
    // pass, while 1000000 is plainly out of range.
    dx.minMax(int(std::min<unsigned long long>(value, 1000000)), 1, 9);
    m_nWidth = unsigned(value);
}
