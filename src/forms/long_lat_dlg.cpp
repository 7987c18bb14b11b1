/*
 * Edits a longitude and a latitude as degrees, minutes and seconds. SetFromTexts splits the stored
 * texts into six numbers, the data exchange moves these to and from the fields with range checks,
 * and onOK turns them back into texts for the caller. The DMS box, kept in m_bDms, decides both
 * whether the minute and second fields are enabled and which text form is written.
 */
#include "forms/long_lat_dlg.h"

#include "forms/well_dlg.h"

namespace {

// Given as a code point, so the character does not depend on the encoding of the source file.
constexpr QChar kDegree(0x00B0);

kv::DialogTemplate makeTemplate() {
    using kv::Ctl;
    return {CLongLatDlg::IDD,
            QStringLiteral("Longitude and Latitude"),
            220,
            110,
            {
                {-1, Ctl::Static, QStringLiteral("Degree") + kDegree, 60, 8, 45, 8},
                {-1, Ctl::Static, QStringLiteral("Minute"), 110, 8, 45, 8},
                {-1, Ctl::Static, QStringLiteral("Second"), 160, 8, 45, 8},
                {-1, Ctl::Static, QStringLiteral("Latitude"), 7, 22, 50, 8},
                {CLongLatDlg::IdLatDeg, Ctl::Edit, QString(), 60, 20, 45, 12},
                {CLongLatDlg::IdLatMin, Ctl::Edit, QString(), 110, 20, 45, 12},
                {CLongLatDlg::IdLatSec, Ctl::Edit, QString(), 160, 20, 50, 12},
                {-1, Ctl::Static, QStringLiteral("Longitude"), 7, 40, 50, 8},
                {CLongLatDlg::IdLongDeg, Ctl::Edit, QString(), 60, 38, 45, 12},
                {CLongLatDlg::IdLongMin, Ctl::Edit, QString(), 110, 38, 45, 12},
                {CLongLatDlg::IdLongSec, Ctl::Edit, QString(), 160, 38, 50, 12},
                {CLongLatDlg::IdDms, Ctl::CheckBox, QStringLiteral("DMS Format"), 60, 58, 80, 10},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 50, 85, 50, 14, kv::cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 120, 85, 50, 14},
            }};
}

// The typed degrees, minutes and seconds as stored: "%.0lf°%.0lf'%.6lf", or
// the degrees alone as "%.8lf°".
QString FormatTyped(bool dms, double degrees, double minutes, double seconds) {
    // 51, 30 and 15.5 give 51°30'15.500000 with dms set; without it, 51.504167 degrees give
    // 51.50416700° and the minutes and seconds are left out.
    if (dms)
        return QString::asprintf("%.0f", degrees) + kDegree + QString::asprintf("%.0f'%.6f", minutes, seconds);
    return QString::asprintf("%.8f", degrees) + kDegree;
}

} // namespace


CLongLatDlg::CLongLatDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {}

// Fills the numbers only; m_bDms is left as the caller set it.
void CLongLatDlg::SetFromTexts(const QString& longitude, const QString& latitude) {
    const DmsAngle lon = ParseCoordinateText(longitude);
    const DmsAngle lat = ParseCoordinateText(latitude);
    m_dLongDeg = lon.degrees;
    m_dLongMin = lon.minutes;
    m_dLongSec = lon.seconds;
    m_dLatDeg = lat.degrees;
    m_dLatMin = lat.minutes;
    m_dLatSec = lat.seconds;
}

void CLongLatDlg::doDataExchange(kv::DataExchange& dx) {
    // A latitude lies within 90 degrees of the equator, a longitude within 180
    // of the meridian; minutes and seconds below a whole 60.
    dx.text(IdLatDeg, m_dLatDeg);
    dx.minMax(m_dLatDeg, 0.0, 90.0);
    dx.text(IdLatMin, m_dLatMin);
    dx.minMax(m_dLatMin, 0.0, 60.0);
    dx.text(IdLatSec, m_dLatSec);
    dx.minMax(m_dLatSec, 0.0, 60.0);
    dx.text(IdLongDeg, m_dLongDeg);
    dx.minMax(m_dLongDeg, 0.0, 180.0);
    dx.text(IdLongMin, m_dLongMin);
    dx.minMax(m_dLongMin, 0.0, 60.0);
    dx.text(IdLongSec, m_dLongSec);
    dx.minMax(m_dLongSec, 0.0, 60.0);
    dx.check(IdDms, m_bDms);
}

void CLongLatDlg::EnableMinutesSeconds() {
    for (int id : {IdLongMin, IdLatMin, IdLongSec, IdLatSec})
        enableItem(id, m_bDms != 0);
}

bool CLongLatDlg::onInitDialog() {
    const bool r = Dialog::onInitDialog();
    // Sets the fields to match m_bDms from the start, before any click on the box.
    EnableMinutesSeconds();
    return r;
}

bool CLongLatDlg::onCommand(int id, kv::Notify code) {
    if (id == IdDms && code == kv::Notify::Clicked) {
        // Reads the check box alone. A full updateData here would also run the range checks on
        // fields the user is still filling in.
        m_bDms = checkState(IdDms) == 1 ? 1 : 0;
        EnableMinutesSeconds();
        return true;
    }
    return Dialog::onCommand(id, code);
}

void CLongLatDlg::onOK() {
    // When the exchange fails, the dialog stays open and both result texts keep their former
    // values.
    if (!updateData(true))
        return;
    const bool dms = m_bDms != 0;
    m_strLongitude = FormatTyped(dms, m_dLongDeg, m_dLongMin, m_dLongSec);
    m_strLatitude = FormatTyped(dms, m_dLatDeg, m_dLatMin, m_dLatSec);
    endDialog(kv::IdOk);
}
