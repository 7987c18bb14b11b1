#pragma once
// LAS files shaped as they come from the field, made here rather than copied:
// a wrapped LAS 2.0 survey file in feet, well items that begin with digits,
// a LAS 1.2 well section with its values after the colon, and a UTF-8 file
// with a curve name Windows-1252 cannot carry.
#include "common/xy_binary.h"
#include "schema/digital_curve_sets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kvtest {

// The wrapped survey file: "WRAP . YES" with blanks before the point,
// mixed-case mnemonics, 26 curves (DEPT and 25 more) over five lines per
// depth step (the depth alone, then 7, 6, 6 and 6 values), depths in feet
// from 1783.5 to 1784.5 by 0.25, an ~O section straight after ~C.
inline QStringList SurveyCurveNames() {
    QStringList names{"IdGr", "Rhob", "Nphi", "Cali"};
    for (int k = 5; k <= 25; ++k)
        names << QStringLiteral("Cv%1").arg(k, 2, 10, QLatin1Char('0'));
    return names;
}
inline constexpr int kSurveySteps = 5;
inline double SurveyDepthFeet(int step) { return 1783.5 + 0.25 * step; }
// The value of curve `k` (1-based) at depth step `step`.
inline double SurveyValue(int k, int step) { return k * 10 + step * 0.5; }

inline QByteArray WrappedSurveyFile() {
    QByteArray las = "~Version Information\n"
                     " VERS .                 2.0 :   CWLS log ASCII Standard -VERSION 2.0\n"
                     " WRAP .                 YES :   Multiple lines per depth step\n"
                     "~Well Information\n"
                     " STRT .FT            1783.5 : Start\n"
                     " STOP .FT            1784.5 : Stop\n"
                     " STEP .FT              0.25 : Step\n"
                     " NULL .           -999.2500 : Null value\n"
                     " COMP .   Kansas Survey Co. : Company\n"
                     " WELL .                1-28 : Well\n"
                     " FLD  .             Wildcat : Field\n"
                     " UWI  .        12-345-67890 : Unique well id\n"
                     "~Curve Information\n"
                     " Dept .FT                   : Depth\n";
    const QStringList names = SurveyCurveNames();
    for (const QString& n : names)
        las += " " + n.toUtf8() + " .UNIT : curve " + n.toUtf8() + "\n";
    las += "~Other\n Logged by the survey: wrapped as received\n"
           "~Parameter Information\n Bht  .DegF   120 : Bottom hole temperature\n"
           "~A  Depth\n";
    const int perLine[] = {7, 6, 6, 6};
    for (int s = 0; s < kSurveySteps; ++s) {
        las += QByteArray::number(SurveyDepthFeet(s), 'f', 2) + "\n";
        int k = 1;
        for (int n : perLine) {
            for (int i = 0; i < n; ++i, ++k)
                las += " " + QByteArray::number(SurveyValue(k, s), 'f', 4);
            las += "\n";
        }
    }
    return las;
}

// A LAS 2.0 file whose UWI and well name begin with digits.
inline QByteArray DigitItemsFile() {
    return "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n"
           "~Well\n STRT.M 0.05 : s\n STOP.M 0.15 : s\n STEP.M 0.05 : s\n NULL. -99999 : n\n"
           " UWI . 4021-118 : Unique well id\n WELL. 3-14 : Well\n COMP. ABC : Company\n API . 42-501 : api\n"
           "~Curve\n DEPT.M : d\n GAMN.API : gamma\n~A\n0.05 10\n0.10 -99999\n0.15 30\n";
}

// A LAS 1.2 well section: values after the colon, but STRT to NULL.
inline QByteArray Las12File() {
    return "~VERSION INFORMATION\n VERS.                  1.2:   CWLS LOG ASCII STANDARD -VERSION 1.2\n"
           " WRAP.                  NO:   ONE LINE PER DEPTH STEP\n"
           "~WELL INFORMATION BLOCK\n"
           "#MNEM.UNIT       DATA TYPE    INFORMATION\n"
           " STRT.M        100.0000:\n STOP.M        100.2000:\n STEP.M          0.1000:\n NULL.       -999.2500:\n"
           " COMP.             COMPANY:   ANY OIL COMPANY LTD.\n"
           " WELL.                WELL:   ANY ET AL 3-14\n"
           " FLD .               FIELD:   EDAM\n"
           " PROV.            PROVINCE:   SASKATCHEWAN\n"
           " UWI .      UNIQUE WELL ID:   4021-118\n"
           "~CURVE INFORMATION\n DEPT.M       :  1  DEPTH\n GR  .GAPI    :  2  GAMMA RAY\n"
           "~A  DEPTH     GR\n100.0 10\n100.1 20\n100.2 30\n";
}

// A UTF-8 file (with its byte-order mark) of a density curve named in Greek
// ("\u03c1B", which Windows-1252 cannot carry), described in Cyrillic.
inline QString Utf8CurveName() { return QString::fromUtf8("\u03c1B"); }
inline QByteArray Utf8CurveFile() {
    return "\xEF\xBB\xBF~Version\n VERS. 2.0 : v\n WRAP. NO : w\n"
           "~Well\n STRT.M 500 : s\n STOP.M 501 : s\n STEP.M 0.5 : s\n NULL. -999.25 : n\n UWI . W1 : u\n"
           "~Curve\n DEPT.M : depth\n GR  .API : gamma\n" +
           Utf8CurveName().toUtf8() + " .g/cm3 : " + QString::fromUtf8("\u043f\u043b\u043e\u0442\u043d\u043e\u0441\u0442\u044c").toUtf8() +
           "\n~A\n500 50 2.31\n500.5 60 2.42\n501 70 2.53\n";
}

// The small LAS 2.0 files of one well (W1, metres, null -999.25) that the
// checks and the imports of curves are shown on: `curves` is the ~C lines
// after DEPT, `data` the ~A lines; `version` and `well` replace the
// sections' items.
inline QByteArray SmallLasFile(const QByteArray& curves, const QByteArray& data,
                               const QByteArray& version = " VERS. 2.0 : v\n WRAP. NO : w\n",
                               const QByteArray& well = " STRT.M 1670 : s\n STOP.M 1669.75 : s\n STEP.M -0.125 : s\n") {
    return "~Version\n" + version + "~Well\n" + well + " NULL. -999.25 : n\n UWI . W1 : u\n~Curve\n DEPT.M : depth\n" +
           curves + "~A\n" + data;
}
// Two columns of one mnemonic, SFLU: the RXO and the shallow resistivity.
inline QByteArray TwoSfluFile() {
    return SmallLasFile(" SFLU.OHMM : RXO RESISTIVITY\n GR.GAPI : gamma\n SFLU.OHMM : SHALLOW RESISTIVITY\n",
                        "1670.000 123.45 90 125.45\n1669.875 123.45 91 125.45\n1669.750 123.45 92 125.45\n");
}
// One SFLU value written with a decimal comma, on line 16.
inline QByteArray DecimalCommaFile() {
    return SmallLasFile(" SFLU.OHMM : shallow\n SFLA.OHMM : averaged\n",
                        "1670.000 123.45 123.45\n1669.875 123,420 123.45\n1669.750 123.45 123.45\n");
}
// No WRAP line in ~Version.
inline QByteArray NoWrapFile() {
    return SmallLasFile(" GR.GAPI : gamma\n", "1670.000 90\n1669.875 91\n1669.750 92\n", " VERS. 2.0 : v\n");
}
// A header of 0.05 to 136.6 m over data at 12 to 12.2 m.
inline QByteArray HeaderBeyondDataFile() {
    return SmallLasFile(" GR.GAPI : gamma\n", "12.0 65\n12.1 66\n12.2 67\n", " VERS. 2.0 : v\n WRAP. NO : w\n",
                        " STRT.M 0.05 : s\n STOP.M 136.6 : s\n STEP.M 0.1 : s\n");
}
// Three depths repeated `times` times over (the first rows' values kept).
inline QByteArray RepeatedDepthsFile(int times) {
    QByteArray data;
    for (int t = 0; t < times; ++t)
        for (const char* d : {"1670.000", "1669.875", "1669.750"})
            data += QByteArray(d) + ' ' + QByteArray::number(100 + t) + '\n';
    return SmallLasFile(" SFLU.OHMM : shallow\n", data);
}

// The (depth, value) samples a well's curve holds; empty without the row.
inline std::vector<std::pair<double, double>> StoredCurveSamples(CDynaDatabase& db, const QString& uwi,
                                                                 const QString& id) {
    std::vector<std::pair<double, double>> out;
    CDigitalCurveSet set(&db);
    set.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") + CExtRecordset::SqlTextTerm("ID", id);
    set.Open();
    if (!set.IsEOF()) {
        CXYBinary b;
        b.SetBytes(set.m_DIGITS);
        for (int i = 0; i < b.GetCount(); ++i)
            out.emplace_back(b.GetX(i), b.GetY(i));
    }
    set.Close();
    return out;
}

} // namespace kvtest
