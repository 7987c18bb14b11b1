/*
 * Turns well data into the form that is shown or stored: bearings, identifiers, shifted depth
 * lists, resampled curves and joined descriptions. The functions do not call one another and share
 * no state; results go back by value or through reference parameters. Depth and angle limits are
 * mostly compared with the tolerant Double helpers, so a value that rounding moved slightly off a
 * limit still counts as on it.
 */
#include "common/well_text.h"

#include "common/dyna_database.h"
#include "common/xy_binary.h"
#include "platform/db_error.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

QString GetOwnFileVersion() { return QCoreApplication::applicationVersion(); }

// Measures the angle from north or south, whichever is nearer: 135 gives S, E and 45, and 300
// gives N, W and 60. A bearing along an axis gets one letter, leaves the other empty and has angle
// 0. On false the outputs are untouched.
bool AzimuthToQuadrant(double azimuth, QString& northSouth, QString& eastWest, CNumberText& angle) {
    if (std::isnan(azimuth) || DoubleLess(azimuth, 0) || DoubleGreater(azimuth, 360))
        return false;
    double a = 0;
    northSouth.clear();
    eastWest.clear();
    if (DoubleEqual(azimuth, 0) || DoubleEqual(azimuth, 360))
        northSouth = QStringLiteral("N");
    else if (DoubleEqual(azimuth, 180))
        northSouth = QStringLiteral("S");
    if (DoubleEqual(azimuth, 90))
        eastWest = QStringLiteral("E");
    else if (DoubleEqual(azimuth, 270))
        eastWest = QStringLiteral("W");
    if (northSouth.isEmpty() && eastWest.isEmpty()) {
        // The axes were taken out above, so each range here lies strictly between two of them.
        if (azimuth < 90) {
            northSouth = QStringLiteral("N"), eastWest = QStringLiteral("E"), a = azimuth;
        } else if (azimuth < 180) {
            northSouth = QStringLiteral("S"), eastWest = QStringLiteral("E"), a = 180 - azimuth;
        } else if (azimuth < 270) {
            northSouth = QStringLiteral("S"), eastWest = QStringLiteral("W"), a = azimuth - 180;
        } else {
            northSouth = QStringLiteral("N"), eastWest = QStringLiteral("W"), a = 360 - azimuth;
        }
    }
    angle.SetValue(a);
    angle.TrimZeros();
    return true;
}

// Only 16 characters starting with "1" are split up. The character at index 14 is left out, so the
// identifier cannot be rebuilt from the result.
QString FormatUwiDisplay(const QString& uwi) {
    const QString u = uwi.toUpper();
    if (!u.startsWith(u'1') || u.size() != 16)
        return u;
    return u.mid(0, 3) + u'/' + u.mid(3, 2) + u'-' + u.mid(5, 2) + u'-' + u.mid(7, 3) + u'-' +
           u.mid(10, 2) + u.mid(12, 1) + u.mid(13, 1) + u'/' + u.mid(15, 1);
}

namespace {

double number(const QString& text) {
    double v = 0;
    ParseDoubleText(text, v);
    return v;
}

} // namespace

// Values and depths belong together by position, so an item is kept or dropped in both lists at
// once, and the shorter list ends the work. With top 100, base 110 and shift 2, the depths "97
// 98.5 109" become 99, 100.5 and 111, and only "100.50 " stays, with the second value.
void ShiftDepthLists(double top, double base, double shift, QString& values, QString& depths) {
    QString valueText = values;
    QString marker;
    // Taken off before the split, or it would be read as part of the last value.
    if (valueText.size() >= 2 && valueText[valueText.size() - 2] == u'|') {
        marker = valueText.right(2);
        valueText.chop(2);
    }
    const QStringList valueItems = valueText.split(u' ', Qt::SkipEmptyParts);
    const QStringList depthItems = depths.split(u' ', Qt::SkipEmptyParts);
    const bool pairs = depths.contains(u',');
    QStringList newValues, newDepths;
    for (qsizetype k = 0; k < valueItems.size() && k < depthItems.size(); ++k) {
        const QString value = FormatFixed(number(valueItems[k]), 2);
        if (!pairs) {
            const double d = number(depthItems[k]) + shift;
            // Top counts as inside and base does not, so a depth on the border of two adjoining
            // intervals goes to the lower one only.
            if (DoubleGreaterEqual(d, top) && d < base) {
                newValues << value;
                newDepths << FormatFixed(d, 2);
            }
        } else {
            const qsizetype comma = depthItems[k].indexOf(u',');
            const double t = number(depthItems[k].left(comma < 0 ? depthItems[k].size() : comma)) + shift;
            // Once one item has a comma all are read as pairs; one without a comma gets its own
            // top as base.
            const double b = (comma < 0 ? t - shift : number(depthItems[k].mid(comma + 1))) + shift;
            // A pair must lie wholly inside; it is dropped, not cut, when it crosses a limit.
            if (DoubleGreaterEqual(t, top) && t < base && DoubleLessEqual(b, base) && b > top) {
                newValues << value;
                newDepths << FormatFixed(t, 2) + u',' + FormatFixed(b, 2);
            }
        }
    }
    if (pairs && !marker.isEmpty()) {
        values = newValues.join(u' ') + marker;
    } else {
        values = newValues.isEmpty() ? QString() : newValues.join(u' ') + u' ';
    }
    depths = newDepths.isEmpty() ? QString() : newDepths.join(u' ') + u' ';
}

// Works on an ordered copy, as the source is const and the search needs rising depths. Samples (0,
// 10) and (1, 20) with step 0.4 give 10, 14 and 18 at 0, 0.4 and 0.8. The last depth appears only
// when whole steps reach it.
void ResampleCurve(const CXYBinary& source, double step, CXYBinary& out, double nullValue) {
    CXYBinary curve(source);
    curve.EnsureOrder(true);
    out = CXYBinary();
    const int count = curve.GetCount();
    if (count == 0)
        return;
    const double first = curve.GetX(0);
    const double last = curve.GetX(count - 1);
    out.Append(first, curve.GetY(0));
    // Written as a negation so that a NaN step also stops here; an infinite last depth would keep
    // the loop from reaching its end.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(first) || !std::isfinite(last))
        return;
    // Depths from the first by whole steps, so no rounding piles up.
    for (long long k = 1;; ++k) {
        const double depth = first + double(k) * step;
        if (!DoubleLessEqual(depth, last))
            break;
        const int below = curve.FindX(depth, "<=");
        const int above = curve.FindX(depth, ">=");
        if (below < 0 || above < 0)
            break;
        const double x0 = curve.GetX(below), y0 = curve.GetY(below);
        const double x1 = curve.GetX(above), y1 = curve.GetY(above);
        double value;
        // The null value must not be mixed into the line: halfway between -999 as null and 11 it
        // would give -494. Equal depths are caught next, before the division by their difference.
        if (DoubleEqual(y0, nullValue) || DoubleEqual(y1, nullValue))
            value = nullValue;
        else if (below == above || DoubleEqual(x0, x1))
            value = y0;
        else
            value = y0 + (y1 - y0) * (depth - x0) / (x1 - x0);
        out.Append(depth, value);
    }
}

bool GetGeologistLogValue(CDynaDatabase* db, const QString& uwi, QString& text) {
    if (!db || !db->IsOpen())
        return false;
    try {
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT SOURCE FROM KV_LITH_LOG WHERE UWI = ? AND ID = 'GEOLOGIST'"),
            {uwi});
        if (rows.empty() || rows.front().isEmpty())
            return false;
        text = rows.front().front();
        return true;
    } catch (const kv::DbError&) {
        return false;
    }
}

// "Sand" with the one line "Shale" gives "Sand Shale\r\n".
QString AppendLines(const QString& description, const QStringList& lines) {
    QString joined;
    for (const QString& l : lines)
        joined += l + QStringLiteral("\r\n");
    return description.isEmpty() ? joined : description + QLatin1Char(' ') + joined;
}
