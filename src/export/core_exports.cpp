/*
 * Exports a well's core sleeves, Rido Stark intervals and core tests as delimited text files, and
 * supplies the dialogs that start each export. InstallCoreExportDialogs registers one maker per
 * dialog; a maker builds its dialog from the caller's arguments and runs it modally. The dialog
 * takes the group or format, asks for a path, has a text builder read the database, and then
 * writes the returned text. The builders touch neither file nor screen, so a DbError passes
 * through them to the dialog, which reports it. The sleeve export also works out lost core and
 * totals; the other two copy rows as they stand.
 */
#include "export/core_exports.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/window_helpers.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/core_image_sets.h"
#include "schema/core_plug_sets.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv::core_export {

namespace {

// QString::number ignores the system locale, so the decimal sign stays a point and cannot be
// mistaken for the comma between fields. 2.5 gives "2.50".
QString Fixed2(double v) {
    return QString::number(v, 'f', 2);
}

// Spacers take a place among a core's sections but are not core. CoreSleeveText keeps them out of
// the length held and does not let them move its depth position. The comparison ignores case.
bool IsSpacer(const QString& type) {
    return type.compare(QLatin1String("Empty"), Qt::CaseInsensitive) == 0 ||
           type.compare(QLatin1String("Rubble Removed"), Qt::CaseInsensitive) == 0 ||
           type.compare(QLatin1String("Slough"), Qt::CaseInsensitive) == 0;
}

// One row of a core's sections, copied so that the walk can look ahead to the next piece. The box
// number counts from 0 and is printed plus one, so box 0 appears as sleeve 1.
struct Section {
    double top = 0, base = 0, box = 0;
    QString baseText, type;
};

// Sums over all cores of the group, kept in depth units (metres or feet) and turned into
// centimetres or inches only when printed.
struct Totals {
    double cored = 0, lost = 0, rubble = 0, rubbleRemoved = 0, slough = 0, preserved = 0;
};

} // namespace

// Builds the whole sleeve file in memory: three heading lines, the rows core by core from the top
// down, then the totals. The notes may be null; otherwise they gain one sentence for each core
// whose record and sleeves disagree on the recovery.
DelimitedText CoreSleeveText(CDynaDatabase* db, const QString& uwi, const QString& groupId,
                             bool metric, QStringList* notes) {
    // Depths are in metres or feet while lengths are printed in centimetres or inches: 0.75 m
    // becomes 75.00, 0.75 ft becomes 9.00.
    const double f = metric ? 100.0 : 12.0;
    DelimitedText out(QStringLiteral(","));
    out.addLine(QStringLiteral("Core Sleeve Data Export for Well UWI ") + uwi);
    out.addLine();
    // Last of the three heading lines. WriteExport takes a text of more than three lines as proof
    // that cores were found, so a change to the heading must be matched there.
    out.addLine(metric ? QStringLiteral("Core ID, Sleeve #, Top, Base, Length (cm), Type")
                       : QStringLiteral("Core ID, Sleeve #, Top, Base, Length (inches), Type"));
    Totals t;
    CCoreAnalysisSet cores(db);
    cores.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi) + QStringLiteral(" AND GROUP_ID = ") + sqlQuote(groupId);
    // The order by depth is needed: the check for an uncut stretch compares each core's top with
    // the deepest base of the cores before it.
    cores.m_sort = QStringLiteral("TOP_DEPTH");
    cores.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
    // Empty until the first core is done, so no filler line is written above the first core.
    std::optional<double> previousBase;
    for (; !cores.IsEOF(); cores.MoveNext()) {
        const QString id = cores.m_ID;
        const double coreTop = cores.m_TOP_DEPTH.GetValue(0.0);
        // The core reaches down to the cut its core record gives it: the
        // sleeves of a core recovered short end above it, and the stretch
        // below them is this core's lost core.
        const CoreRecovery cut = CoreRecoveryAt(*db, uwi, coreTop, cores.m_BASE_DEPTH.GetValue(0.0),
                                                cores.m_RECOVERED.GetValue(0.0));
        // The deeper of the two bases counts, so a cut that reaches below the analysed base
        // lengthens the core, and a shallower one never shortens it.
        const double coreBase = std::max(cores.m_BASE_DEPTH.GetValue(0.0), cut.base);
        // The stretch between two cores was never cut: a filler line of no
        // core, in no total.
        if (previousBase && *previousBase < coreTop - 1e-9)
            out.addFields({QString(), QStringLiteral("-999.25"), Fixed2(*previousBase), Fixed2(coreTop),
                           Fixed2((coreTop - *previousBase) * f), QStringLiteral("Not Cored")});
        // Keeps the deepest base so far, not just the last one. After cores 100-110 and 102-105, a
        // core at 108 gets no filler line, because 110 still stands; a core at 112 gets one from
        // 110.00 to 112.00.
        previousBase = previousBase ? std::max(*previousBase, coreBase) : coreBase;
        t.cored += coreBase - coreTop;
        std::vector<Section> secs;
        CCoreAnalysisSectionsSet ss(db);
        // Group and core ID alone do not select the sections: the graphic file must match the
        // core's as well, so sections stored under the same ID with another graphic stay out.
        ss.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi) + QStringLiteral(" AND GROUP_ID = ") + sqlQuote(groupId) +
                      QStringLiteral(" AND CORE_ANALYSIS_ID = ") + sqlQuote(id) + QStringLiteral(" AND GRAPHIC_FILE = ") +
                      sqlQuote(cores.m_GRAPHIC_FILE);
        // The walk below relies on sections coming from the top down; out of order, its gaps and
        // joins would be wrong.
        ss.m_sort = QStringLiteral("CORE_ANALYSIS_ID, TOP_DEPTH");
        ss.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        for (; !ss.IsEOF(); ss.MoveNext())
            secs.push_back({ss.m_TOP_DEPTH.GetValue(0.0), ss.m_BASE_DEPTH.GetValue(0.0), ss.m_BOX_ID.GetValue(0.0),
                            ss.m_BASE_DEPTH.GetText(), ss.m_TYPE});
        ss.Close();
        // What the sleeves hold of the core, against the recovery its core
        // record keeps: the file's totals are the sleeves', and where the
        // two differ both are said.
        if (notes && cut.fromRecord) {
            // Rubble and preserved pieces count as held here, whereas Total Recovered at the end
            // of the file leaves them out. The two figures can therefore differ for the same core.
            double held = 0;
            for (const Section& s : secs)
                if (!IsSpacer(s.type))
                    held += s.base - s.top;
            // Half of the last printed decimal: smaller differences would mostly show as two equal
            // figures. 9.50 held against 9.60 recorded gives a note, 9.500 against 9.503 does not.
            if (std::fabs(held - cut.recovered) >= 0.005) {
                const QString unit = metric ? QStringLiteral("m") : QStringLiteral("ft");
                const auto percent = [&](double v) {
                    // No percentage can come back for the cut; the figure then stands in the note
                    // without one.
                    const std::optional<double> p = CoreRecoveryPercent(v, cut.top, cut.base);
                    return p ? QStringLiteral(" (%1%)").arg(Fixed2(*p)) : QString();
                };
                *notes << QStringLiteral("Core %1: its sleeves hold %2 %3%4; its core record keeps "
                                         "recovered %5 %3%6.")
                              .arg(id, Fixed2(held), unit, percent(held), Fixed2(cut.recovered),
                                   percent(cut.recovered));
            }
        }

        // A rubble-removed or slough spacer: its own line and total; an empty one counts nowhere.
        auto spacer = [&](const Section& s, const QString& sleeve) {
            const double len = s.base - s.top;
            const bool slough = s.type.compare(QLatin1String("Slough"), Qt::CaseInsensitive) == 0;
            const bool removed = s.type.compare(QLatin1String("Rubble Removed"), Qt::CaseInsensitive) == 0;
            if (!slough && !removed)
                return;
            (slough ? t.slough : t.rubbleRemoved) += len;
            out.addFields({id, sleeve, QStringLiteral("-999.25"), QStringLiteral("-999.25"), Fixed2(len * f), s.type});
        };
        // The depth down to which the core is accounted for. Only real pieces move it, so each is
        // measured against the last real piece above it, or against the core's top.
        double position = coreTop;
        // Top of a run of pieces being joined into one row; empty while no run is open.
        std::optional<double> pending;
        size_t i = 0;
        while (i < secs.size()) {
            const Section& s = secs[i];
            // Only spacers above the first real piece arrive here, because the inner loop below
            // consumes those that follow a piece. With no piece before them, they are listed under
            // their own box number.
            if (IsSpacer(s.type)) {
                spacer(s, QString::number(s.box + 1, 'f', 0));
                pending.reset();
                ++i;
                continue;
            }
            // A gap above the piece is lost core: with the position at 101.00 and the next top at
            // 101.25, a row of 25.00 cm is written. Such a row belongs to no sleeve, so -999.25
            // fills that column.
            if (position < s.top) {
                t.lost += s.top - position;
                out.addFields({id, QStringLiteral("-999.25"), Fixed2(position), Fixed2(s.top),
                               Fixed2((s.top - position) * f), QStringLiteral("Lost Core")});
                pending.reset();
            }
            // Each piece adds its own length before any joining, so the totals do not depend on
            // how rows are merged. Other types get no sum of their own and end up in the recovered
            // remainder.
            if (s.type.compare(QLatin1String("Rubble"), Qt::CaseInsensitive) == 0)
                t.rubble += s.base - s.top;
            else if (s.type.compare(QLatin1String("Preserved"), Qt::CaseInsensitive) == 0)
                t.preserved += s.base - s.top;
            // Inside a run the row starts at the run's first top, not at this piece's.
            const double top = pending ? *pending : s.top;
            const QString sleeve = QString::number(s.box + 1, 'f', 0);
            // Top and base alike with two decimals (the stored text may have fewer).
            const QStringList line = {id, sleeve, Fixed2(top), Fixed2(s.base), Fixed2((s.base - top) * f), s.type};
            position = s.base;
            // Spacers after a piece are listed under that piece's sleeve number, and their rows go
            // out before the piece's own row, which waits until the next real piece is known.
            size_t j = i + 1;
            for (; j < secs.size() && IsSpacer(secs[j].type); ++j)
                spacer(secs[j], sleeve);
            // The next piece of the same sleeve and type without a gap joins this line.
            if (j < secs.size() && secs[j].box == s.box && secs[j].type == s.type && !(secs[j].top > position)) {
                // The row built above is dropped and only its top is kept; the next pass builds a
                // longer one. Pieces 100.00-100.50 and 100.50-101.00 of one sleeve and type become
                // a single row 100.00-101.00 of 100.00 cm. A spacer between them does not prevent
                // this.
                if (!pending)
                    pending = top;
            } else {
                out.addFields(line);
                pending.reset();
            }
            i = j;
        }
        // Lost core at the foot: when the last piece ends at 108.50 in a core reaching 110.00, a
        // row of 150.00 cm closes the core. Nothing is added if the core has no sections or ends
        // in a spacer.
        if (!secs.empty() && !IsSpacer(secs.back().type) && secs.back().base < coreBase) {
            t.lost += coreBase - secs.back().base;
            out.addFields({id, QStringLiteral("-999.25"), Fixed2(secs.back().base), Fixed2(coreBase),
                           Fixed2((coreBase - secs.back().base) * f), QStringLiteral("Lost Core")});
        }
    }
    cores.Close();
    const double cored = t.cored * f;
    // Every percentage divides by the cored length, so without any there are no totals at all.
    if (cored > 0) {
        // Takes a sum in depth units and scales it like the cored length: 1.5 m lost of 10 m gives
        // 1.5 * 100 / 1000 * 100, printed as 15.00%.
        auto pct = [&](double v) { return QStringLiteral(" ( ") + Fixed2(v * f / cored * 100.0) + QStringLiteral("%)"); };
        // Recovered is not summed from pieces; it is what remains of the cored length after the
        // other five sums are taken off.
        const double recovered = t.cored - t.lost - t.rubble - t.rubbleRemoved - t.slough - t.preserved;
        out.addLine();
        out.addLine();
        out.addLine(metric ? QStringLiteral("Totals (cm)") : QStringLiteral("Totals (inches)"));
        out.addLine(QStringLiteral("-----------"));
        out.addLine(QStringLiteral("Total Cored: ") + Fixed2(cored));
        out.addLine(QStringLiteral("Total Lost Core: ") + Fixed2(t.lost * f) + pct(t.lost));
        out.addLine(QStringLiteral("Total Rubble: ") + Fixed2(t.rubble * f) + pct(t.rubble));
        out.addLine(QStringLiteral("Total Rubble Removed: ") + Fixed2(t.rubbleRemoved * f) + pct(t.rubbleRemoved));
        out.addLine(QStringLiteral("Total Slough: ") + Fixed2(t.slough * f) + pct(t.slough));
        out.addLine(QStringLiteral("Total Preserved: ") + Fixed2(t.preserved * f) + pct(t.preserved));
        out.addLine(QStringLiteral("Total Recovered: ") + Fixed2(recovered * f) + pct(recovered));
    }
    return out;
}

// Writes the column names even when the well has no intervals. A depth without a value is written
// as 0.00.
DelimitedText RidoStarkText(CDynaDatabase* db, const QString& uwi, int format) {
    DelimitedText out(ExportSeparator(format));
    out.addFields({QStringLiteral("ID"), QStringLiteral("TOP"), QStringLiteral("BASE"), QStringLiteral("DSCRIP")});
    CRidoStarkDataSet rs(db);
    rs.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi);
    rs.m_sort = QStringLiteral("TOP_DEPTH");
    rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.addFields({rs.m_DS_ID, Fixed2(rs.m_TOP_DEPTH.GetValue(0.0)), Fixed2(rs.m_BASE_DEPTH.GetValue(0.0)),
                       rs.m_DSCRIP});
    rs.Close();
    return out;
}

// Serves both kinds of test from one table, split by SINGLE_POINT. Points have one depth and three
// columns, intervals have six; the rows below must keep the same columns as the heading chosen
// here.
DelimitedText CoreTestText(CDynaDatabase* db, const QString& uwi, int format, bool singlePoint) {
    DelimitedText out(ExportSeparator(format));
    if (singlePoint)
        out.addFields({QStringLiteral("ID"), QStringLiteral("TYPE"), QStringLiteral("DEPTH")});
    else
        out.addFields({QStringLiteral("ID"), QStringLiteral("TYPE"), QStringLiteral("DS Top"), QStringLiteral("DS Base"),
                       QStringLiteral("Top Depth"), QStringLiteral("Base Depth")});
    CCoreTestSet rs(db);
    rs.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi) + QStringLiteral(" AND SINGLE_POINT = ") +
                  sqlQuote(singlePoint ? QStringLiteral("y") : QStringLiteral("n"));
    rs.m_sort = QStringLiteral("TEST_TYPE, TOP_DEPTH");
    rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // The test number is held as a number and printed without decimals, so 12 appears as "12"
        // and not "12.00".
        const QString id = QString::number(rs.m_TEST_ID.GetValue(0.0), 'f', 0);
        if (singlePoint)
            out.addFields({id, rs.m_TEST_TYPE, Fixed2(rs.m_TOP_DEPTH.GetValue(0.0))});
        else
            out.addFields({id, rs.m_TEST_TYPE, rs.m_TOP_ID, rs.m_BASE_ID, Fixed2(rs.m_TOP_DEPTH.GetValue(0.0)),
                           Fixed2(rs.m_BASE_DEPTH.GetValue(0.0))});
    }
    rs.Close();
    return out;
}

namespace {
// Only the unit text "M", in either case, counts as metric; anything else is treated as feet.
bool IsMetricUnits(const QString& units) {
    return units.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
}
} // namespace

void InstallCoreExportDialogs() {
    using K = CCoreFormatExportDlg;
    // The context must be a CKelvaneDoc or null, since the cast does not check it. Without a
    // document the export is metric.
    RegisterDialogMaker(dialogs::kCoreSleeveExport, [](DialogArgs& a) {
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        CCoreAnalysisExportDlg dlg(a.db, a.uwi, doc ? IsMetricUnits(doc->m_units) : true, a.parent);
        return dlg.doModal();
    });
    RegisterDialogMaker(dialogs::kRidoStarkExport, [](DialogArgs& a) {
        K dlg(K::RidoStark, a.db, a.uwi, a.parent);
        return dlg.doModal();
    });
    RegisterDialogMaker(dialogs::kCoreIntervalTestExport, [](DialogArgs& a) {
        K dlg(K::IntervalTests, a.db, a.uwi, a.parent);
        return dlg.doModal();
    });
    RegisterDialogMaker(dialogs::kCorePointTestExport, [](DialogArgs& a) {
        K dlg(K::PointTests, a.db, a.uwi, a.parent);
        return dlg.doModal();
    });
}

} // namespace kv::core_export

using namespace kv;

// ---- core sleeve data ------------------------------------------------------------

namespace {
DialogTemplate SleeveTemplate() {
    namespace cs = kv::cs;
    return {CCoreAnalysisExportDlg::IDD,
            QStringLiteral("Export Core Analysis"),
            180,
            70,
            {
                {-1, Ctl::Static, QStringLiteral("Core Group:"), 10, 10, 50, 10},
                {CCoreAnalysisExportDlg::IdGroup, Ctl::ComboBox, {}, 60, 8, 110, 80, cs::Sort},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 30, 45, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 100, 45, 50, 14},
            }};
}

void ShowDbError(const DbError& e) {
    ui().messageBox(e.text(), e.state(), mb::Ok | mb::IconError);
}
} // namespace

CCoreAnalysisExportDlg::CCoreAnalysisExportDlg(CDynaDatabase* db, QString uwi, bool metric, QWidget* parent)
    : Dialog(SleeveTemplate(), parent), m_db(db), m_uwi(std::move(uwi)), m_metric(metric) {}

// Offers the core groups stored for this well. Without a database it stops before the base class
// is reached.
bool CCoreAnalysisExportDlg::onInitDialog() {
    if (!m_db)
        return false;
    try {
        CCoreAnalysisGroupSet groups(m_db);
        groups.m_filter = QStringLiteral("UWI = ") + sqlQuote(m_uwi);
        groups.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        for (; !groups.IsEOF(); groups.MoveNext())
            addString(IdGroup, groups.m_ID);
        groups.Close();
    } catch (const DbError&) {
        // The list stays partial.
    }
    return Dialog::onInitDialog();
}

void CCoreAnalysisExportDlg::doDataExchange(DataExchange& dx) {
    dx.comboText(IdGroup, m_strGroupId);
}

// Closes on the result of WriteExport, which says whether the dialog is finished, not whether a
// file was written.
void CCoreAnalysisExportDlg::onOK() {
    if (WriteExport())
        endDialog(IdOk);
}

// Returns true when the dialog should close, which includes a failed read or write once the user
// has been told. It returns false, leaving the dialog open, when the data exchange fails, no path
// is chosen or the group has no cores.
bool CCoreAnalysisExportDlg::WriteExport() {
    // Brings the chosen group into m_strGroupId, which the query and the closing message both use.
    if (!updateData(true))
        return false;
    const QString path = ui().saveFileName(QStringLiteral("Specify File Name"), QStringLiteral("*.txt"),
                                           QStringLiteral("Core Sleeve Data Export (*.txt )"));
    if (path.isEmpty())
        return false;
    // The text is completed before the path is written to, so a database error leaves a file
    // already there as it was.
    DelimitedText text(QStringLiteral(","));
    QStringList notes;
    try {
        text = core_export::CoreSleeveText(m_db, m_uwi, m_strGroupId, m_metric, &notes);
    } catch (const DbError& e) {
        ShowDbError(e);
        return true;
    }
    QString error;
    if (!text.write(path, &error)) {
        ui().messageBox(QStringLiteral("File ") + path + QStringLiteral(" cannot be opened"),
                        QStringLiteral("Core Sleeve Data Export Failed"), mb::Ok);
        return true;
    }
    // A group without cores leaves the dialog open for another choice.
    const bool written = text.lineCount() > 3;
    // What the file holds: where a core's record keeps another recovery than
    // its sleeves, the totals are the sleeves' and both figures are named.
    ui().messageBox(
        QStringLiteral("File ") + path + QStringLiteral(" created") +
            (written ? QStringLiteral(
                           ": the sleeves of core group %1, with totals of what the sleeves hold.")
                           .arg(m_strGroupId)
                     : QStringLiteral(": core group %1 holds no cores.").arg(m_strGroupId)) +
            (notes.isEmpty() ? QString() : u'\n' + notes.join(u'\n')),
        QStringLiteral("Core Sleeve Data Export File Created"), mb::Ok | mb::IconInformation);
    // False for a group without cores, although a file with just the heading has been written by
    // then.
    return written;
}

// ---- Rido-Stark and core tests ---------------------------------------------------------

namespace {
struct KindTexts {
    int idd;
    const char* caption;
    const char* fileTitle;
    const char* name; // in "System Information- <name> Export" and "<name> Export Failed"
    const char* helpTopic;
};
// Indexed directly by CCoreFormatExportDlg::Kind, so the entries must keep the order of that enum,
// and a new kind needs its entry at the matching place.
const KindTexts kKinds[] = {
    {12501, "Export Rido Stark Intervals", "Specify Rido Stark Export File Name", "Rido Stark",
     "Chapter One-File Menu.htm#r"},
    {12504, "Export Core Test Intervals", "Specify Core Interval Tests Export File Name", "Core Interval Tests",
     "Chapter One-File Menu.htm#k"},
    {12503, "Export Core Test Points", "Specify Core Point Tests Export File Name", "Core Point Tests",
     "Chapter One-File Menu.htm#l"},
};

// One layout serves all three kinds; only the ID and caption differ. The radio buttons form one
// group from IdComma on, closed by the group style of the Export button, and the data exchange
// reads the choice starting from IdComma.
DialogTemplate FormatTemplate(CCoreFormatExportDlg::Kind kind) {
    namespace cs = kv::cs;
    using D = CCoreFormatExportDlg;
    return {kKinds[kind].idd,
            QString::fromLatin1(kKinds[kind].caption),
            220,
            100,
            {
                {D::IdComma, Ctl::RadioButton, QStringLiteral("&Comma Separated Values (*.CSV)"), 10, 10, 200, 10,
                 cs::Group},
                {D::IdTab, Ctl::RadioButton, QStringLiteral("&Tab Separated Values (*.TXT)"), 10, 24, 200, 10},
                {D::IdSpace, Ctl::RadioButton, QStringLiteral("&Space Separated Values (*.TXT)"), 10, 38, 200, 10},
                {D::IdExport, Ctl::PushButton, QStringLiteral("&Export"), 40, 70, 60, 14, cs::Group | cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("E&xit"), 120, 70, 60, 14},
            }};
}
} // namespace

CCoreFormatExportDlg::CCoreFormatExportDlg(Kind kind, CDynaDatabase* db, QString uwi, QWidget* parent)
    : Dialog(FormatTemplate(kind), parent), m_kind(kind), m_db(db), m_uwi(std::move(uwi)) {
    setHelpTopic(QLatin1String(kKinds[kind].helpTopic));
}

// m_format stays negative while no button is chosen, which Export checks before using it.
void CCoreFormatExportDlg::doDataExchange(DataExchange& dx) {
    dx.radio(IdComma, m_format);
}

// A finished export leaves through onCancel, so the window position is saved as it is on Exit. The
// click counts as handled even when Export returns false and the dialog stays open.
bool CCoreFormatExportDlg::onCommand(int id, Notify code) {
    if (id == IdExport && code == Notify::Clicked) {
        if (Export())
            onCancel(); // closed as by Exit
        return true;
    }
    return Dialog::onCommand(id, code);
}

// The two core test dialogs reopen where they were left, each under its own dialog ID; the Rido
// Stark dialog keeps no position. onCancel makes the same distinction and must use the same key.
bool CCoreFormatExportDlg::onInitDialog() {
    if (m_kind != RidoStark)
        RestoreDialogPosition(this, kKinds[m_kind].idd);
    return Dialog::onInitDialog();
}

void CCoreFormatExportDlg::onCancel() {
    // Saved before the base class closes the dialog.
    if (m_kind != RidoStark)
        SaveDialogPosition(this, kKinds[m_kind].idd);
    Dialog::onCancel();
}

// As with WriteExport, true means the dialog is done, even after a reported failure. Unlike there,
// a result without data rows also counts as done, and the file then holds only its column names.
bool CCoreFormatExportDlg::Export() {
    if (!updateData(true))
        return false;
    // Must come before the extension and separator are looked up, as both are derived from the
    // format number.
    if (m_format < 0) {
        ui().messageBox(QStringLiteral("Please choose a format type for output file."),
                        QStringLiteral("No File Format Specified"), mb::Ok | mb::IconError);
        return false;
    }
    const KindTexts& k = kKinds[m_kind];
    const QString ext = ExportExtension(m_format);
    const QString path = ui().saveFileName(QString::fromLatin1(k.fileTitle), QStringLiteral("*.") + ext,
                                           QStringLiteral("Export Files (*.") + ext + QStringLiteral(" )"));
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString name = QString::fromLatin1(k.name);
    if (ui().messageBox(QStringLiteral("A file ") + info.fileName() + QStringLiteral(" will be created in the ") +
                            info.absolutePath() + QStringLiteral(" directory.") +
                            QStringLiteral("\nDo you wish to proceed?"),
                        QStringLiteral("System Information- ") + name + QStringLiteral(" Export"),
                        mb::YesNo | mb::IconInformation) == IdNo)
        return false;
    DelimitedText text(ExportSeparator(m_format));
    try {
        // Any kind other than RidoStark is a core test, and PointTests alone selects the
        // single-point form.
        text = m_kind == RidoStark ? core_export::RidoStarkText(m_db, m_uwi, m_format)
                                   : core_export::CoreTestText(m_db, m_uwi, m_format, m_kind == PointTests);
    } catch (const DbError& e) {
        ShowDbError(e);
        return true;
    }
    QString error;
    if (!text.write(path, &error)) {
        ui().messageBox(QStringLiteral("File ") + path + QStringLiteral(" cannot be opened"),
                        name + QStringLiteral(" Export Failed"), mb::Ok);
        return true;
    }
    ui().messageBox(QStringLiteral("File ") + path + QStringLiteral(" created"),
                    name + QStringLiteral(" Export File Created"), mb::Ok);
    return true;
}
