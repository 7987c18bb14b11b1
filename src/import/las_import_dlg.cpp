/*
 * Lets a user bring one curve of a LAS file into one stored digital curve of a well. The chosen
 * file is parsed into m_pReader, which fills the curve list, the header text and the limits. An
 * import then collects the picked curve's samples, settles the depth unit and then the value unit,
 * and hands a CXYBinary to WriteCurve, which merges or replaces and leaves its counts in
 * m_lastCount for the closing message. The last part is a second path that scans the file's text
 * directly: ParseLasFile fills the state ResetScan clears, and ImportColumn reads by column
 * position and shares WriteCurve.
 */
#include "import/las_import_dlg.h"

#include "common/dyna_database.h"
#include "common/line_source.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/progress_sink.h"
#include "data/doc_services.h"
#include "import/las_import_common.h"
#include "import/las_transfer_db.h"
#include "import/progress_dlg_sink.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "schema/digital_curve_sets.h"
#include "schema/replaced_rows.h"
#include "schema/well_sets.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The user's No to replacing stored samples: nothing failed, nothing changed.
QString KeptText() {
    return QStringLiteral("Not imported: the rows the database holds were kept. Nothing was changed.");
}

const QString kSystemInformation = QStringLiteral("System Information");
constexpr unsigned kInfo = kv::mb::Ok | kv::mb::IconInformation;
constexpr unsigned kError = kv::mb::Ok | kv::mb::IconError;

// The Latin-1 bytes are held in a local because the view passed on does not own them; a view of a
// temporary would dangle. Callers that ignore the result pass a variable that already holds a
// value of its own.
bool ReadPercentLf(const QString& text, double& value) {
    const QByteArray bytes = text.toLatin1();
    return kv::parseLeadingNumber(std::string_view(bytes.constData(), std::size_t(bytes.size())), value);
}

// Sorts by depth; of equal depths the first collected stays.
void OrderSamples(std::vector<std::pair<double, double>>& samples) {
    // The sort has to be stable: equal depths keep the order they were collected in, and the loop
    // below keeps the first of them. With a plain sort it would be open which one stays.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Compacts in place: `out` is the number kept so far, and a sample is compared with the last
    // one kept. Depths 100, 100, 100.5 leave `out` at 2 with the second 100 dropped; an empty list
    // stays empty.
    std::size_t out = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (out == 0 || !DoubleEqual(samples[out - 1].first, samples[i].first))
            samples[out++] = samples[i];
    samples.resize(out);
}

// Each row gives id, kind, text, x, y, width, height and an optional style; -1 marks controls the
// code does not address. NULL is disabled because it shows the file's value and is not an input.
// OK is hidden yet the default button, and onCommand ends the dialog for it.
kv::DialogTemplate importTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    return {CLasImportDlg::IDD,
            QStringLiteral("LAS Import"),
            312,
            287,
            {
                {CLasImportDlg::IdSelectFile, Ctl::PushButton, QStringLiteral("Select LAS File"), 7, 7, 70, 14},
                {CLasImportDlg::IdCurveLabel, Ctl::Static, QStringLiteral("Importing data into curve:"), 84, 10, 208, 8},
                {-1, Ctl::Static, QString(), 7, 25, 298, 1, cs::Border},
                {-1, Ctl::GroupBox, QStringLiteral("LAS Information"), 7, 32, 182, 226},
                {CLasImportDlg::IdInfo, Ctl::Static, QStringLiteral("Static"), 13, 45, 170, 205, cs::NoPrefix},
                {-1, Ctl::GroupBox, QStringLiteral("Import"), 195, 32, 110, 226},
                {-1, Ctl::Static, QStringLiteral("START"), 201, 45, 40, 8},
                {CLasImportDlg::IdStart, Ctl::Edit, QString(), 201, 55, 85, 13},
                {-1, Ctl::Static, QStringLiteral("STOP"), 201, 72, 40, 8},
                {CLasImportDlg::IdStop, Ctl::Edit, QString(), 201, 82, 85, 13},
                {-1, Ctl::Static, QStringLiteral("NULL"), 201, 99, 40, 8},
                {CLasImportDlg::IdNull, Ctl::Edit, QString(), 201, 109, 85, 13, cs::Disabled},
                {CLasImportDlg::IdUseFileInterval, Ctl::CheckBox, QStringLiteral("Use File Interval"), 201, 128, 85, 10},
                {-1, Ctl::Static, QStringLiteral("Select curve to import"), 201, 146, 85, 8},
                {CLasImportDlg::IdCurveList, Ctl::ComboBox, QString(), 201, 156, 85, 120, cs::DropList},
                {CLasImportDlg::IdReplace, Ctl::CheckBox, QStringLiteral("Replace existing curve"), 201, 178, 100, 10},
                {CLasImportDlg::IdImport, Ctl::PushButton, QStringLiteral("IMPORT"), 216, 200, 55, 16},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 250, 265, 55, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 188, 265, 55, 14, cs::Default | cs::Hidden},
            }};
}

} // namespace

// Gives the direct scan's fields their starting values. Reset, which also sets control texts and
// states, waits for onInitDialog and runs ResetScan again.
CLasImportDlg::CLasImportDlg(QWidget* parent) : Dialog(importTemplate(), parent) { ResetScan(); }

CLasImportDlg::~CLasImportDlg() = default;

// A maker set in m_makeProgress takes the place of the progress window. The caller owns the sink,
// and with it how long the window stays.
std::unique_ptr<kv::ProgressSink> CLasImportDlg::MakeProgress(const QString& caption) {
    if (m_makeProgress)
        return m_makeProgress(caption);
    return std::make_unique<CProgressDlgSink>(this, caption);
}

// Expects the database, UWI and curve ID to be set before the dialog opens; without a database it
// opens with its controls as the template has them. A database error is shown but does not stop
// the dialog: m_strWellUnits then stays as it was, and ImportCurve decides on depth units with
// that.
bool CLasImportDlg::onInitDialog() {
    Dialog::onInitDialog();
    if (!m_pDatabase)
        return true;
    Reset();
    setItemText(IdCurveLabel, QStringLiteral("Importing into curve: ") + m_strCurveId);
    setCheck(IdUseFileInterval, 1);
    try {
        CWellSet well(m_pDatabase);
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUwi);
        well.Open();
        if (!well.IsEOF())
            m_strWellUnits = well.m_STORAGE_UNITS;
        well.Close();
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kError);
    }
    return true;
}

void CLasImportDlg::onDestroy() {
    m_pReader.reset();
    Dialog::onDestroy();
}

bool CLasImportDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdSelectFile:
            OnSelectFile();
            return true;
        case IdUseFileInterval:
            OnUseFileInterval();
            return true;
        case IdImport:
            OnImport();
            return true;
        // Nothing to do on a click: WriteCurve reads the box when it writes.
        case IdReplace:
            return true;
        case kv::IdOk:
            endDialog(kv::IdOk);
            return true;
        default:
            break;
        }
    }
    // A limit is checked as soon as its edit loses the focus; OnImport checks both once more.
    if (code == kv::Notify::KillFocus && id == IdStart) {
        OnKillFocusStart();
        return true;
    }
    if (code == kv::Notify::KillFocus && id == IdStop) {
        OnKillFocusStop();
        return true;
    }
    return Dialog::onCommand(id, code);
}

// Returns the dialog to its state before a file is chosen. kNotRead marks numbers no file has
// given yet, which ParseLasFile tests for. The target (UWI, curve ID, well units) is left alone
// because it does not depend on the file, and m_pReader is left to the caller.
void CLasImportDlg::Reset() {
    m_strPath.clear();
    m_strInfo.clear();
    m_dStart = m_dStop = m_dNull = m_dUserStart = m_dUserStop = kNotRead;
    m_nUseInterval = 0;
    m_nWrapped = 0;
    m_depthChoice = kv::las::DepthChoice::Same;
    m_strDepthUnits.clear();
    m_strUnitNote.clear();
    m_curveMnemonics.clear();
    resetContent(IdCurveList);
    setItemText(IdInfo, QString());
    showItem(IdInfo, false);
    enableItem(IdCurveList, false);
    enableItem(IdImport, false);
    for (int id : {IdStart, IdStop, IdNull}) {
        setItemText(id, QString());
        enableItem(id, false);
    }
    // The box and m_nUseInterval run opposite ways: a ticked box goes with 0 (take the whole
    // file), a cleared one with 1 (use the typed limits).
    setCheck(IdUseFileInterval, 1);
    ResetScan();
}

void CLasImportDlg::OnSelectFile() {
    const QString path = kv::ui().openFileName(QStringLiteral("Open LAS File"), QString(),
                                               QStringLiteral("LAS files (*.las) | *.[lL][aA][sS] ||"));
    if (path.isEmpty())
        return;
    ReadFile(path);
}

// Loads a file into a fresh reader and fills the controls from it. The curve list is filled after
// a successful parse, so a file that could not be read leaves it empty and OnImport stops at its
// request to select a curve.
void CLasImportDlg::ReadFile(const QString& path) {
    m_pReader = std::make_unique<CLas3>();
    Reset();
    // Set after Reset, which clears the path.
    m_strPath = path;
    showItem(IdInfo, true);
    showItem(IdCurveLabel, true);
    enableItem(IdCurveList, true);
    enableItem(IdImport, true);

    std::unique_ptr<kv::ProgressSink> sink = MakeProgress(QStringLiteral("Reading ") + QFileInfo(path).fileName());
    m_pReader->SetProgressSink(sink.get());
    const int ok = m_pReader->Parse(path);
    // The reader lets go of the sink before the sink is destroyed, else it would keep a dangling
    // pointer. Releasing the sink here also takes the progress window away before a message or
    // question comes up.
    m_pReader->SetProgressSink(nullptr);
    sink.reset();
    if (!ok) {
        // A parse the user cancelled is no error, so the information field is left blank for it.
        m_strInfo = m_pReader->WasCancelled() ? QString() : m_pReader->GetErrorText();
        setItemText(IdInfo, m_strInfo);
        return;
    }
    // When the user declines, the wrapped reader stays: its curves and header are still shown, but
    // m_nWrapped, taken from its header below, makes OnImport refuse it.
    if (m_pReader->GetWrap()) {
        // A wrapped file cannot be imported as it is: offer its unwrapped copy.
        const QString copy = kv::las::OfferUnwrap(path, kv::las::DefaultAsk());
        if (!copy.isEmpty()) {
            auto unwrapped = std::make_unique<CLas3>();
            if (!unwrapped->Parse(copy)) {
                m_strInfo = unwrapped->GetErrorText();
                setItemText(IdInfo, m_strInfo);
                return;
            }
            // Has to run before the move: m_pReader still holds the original here, and the move
            // destroys it.
            kv::las::KeepOriginalNames(*unwrapped, *m_pReader);
            m_pReader = std::move(unwrapped);
            m_strPath = copy;
        }
    }
    kv::las::OfferDecimalCommas(*m_pReader, kv::las::DefaultAsk());
    // Each column by the name it goes by: a second column of one mnemonic
    // is offered on its own ("SFLU:2"), and so is a curve of a later block
    // that an earlier block names too ("TVD (set 2)"): each block has depths
    // of its own.
    for (const kv::las::CurveBlock& block : kv::las::CurveBlocks(*m_pReader))
        for (const QString& key : block.keys) {
            // A name that differs from a listed one in case alone is not listed again.
            if (m_curveMnemonics.contains(key, Qt::CaseInsensitive))
                continue;
            m_curveMnemonics << key;
            addString(IdCurveList, key);
        }
    if (m_curveMnemonics.isEmpty() || !m_pReader->HasLogDataSection()) {
        // Data in a section the program does not store is named, with what
        // to do; else what of the file's layout keeps its data out.
        QString where = kv::las::DataElsewhere(*m_pReader);
        if (where.isEmpty())
            where = kv::las::DataLayoutProblems(*m_pReader);
        // Two cases share this message: no curve names at all, or names without a data section.
        // The method goes on afterwards, so the header and limits are still shown.
        kv::ui().messageBox((m_curveMnemonics.isEmpty() ? QStringLiteral("There is no curve information in this file")
                                                        : QStringLiteral("The file holds no curve data to import")) +
                                (where.isEmpty() ? QString() : QStringLiteral(":\n") + where),
                            QStringLiteral("SystemInformation"), kInfo);
    }
    const Clas3Header& h = m_pReader->GetHeader();
    // STRT may be larger than STOP in a file that runs upwards, so code that compares depths with
    // these two takes their minimum and maximum. m_dNull is the value that later marks the file's
    // gaps in ImportCurve and WriteCurve.
    m_dStart = h.m_items[Clas3Header::STRT].m_number;
    m_dStop = h.m_items[Clas3Header::STOP].m_number;
    m_dNull = h.m_items[Clas3Header::NUL].m_number;
    m_nWrapped = h.m_WRAP;
    m_strInfo = m_strPath + QStringLiteral("\n------------------------------\n") + kv::las::HeaderSummary(*m_pReader) +
                QStringLiteral("\n------------------------------\n") + m_pReader->GetVersionSummary();
    setItemText(IdInfo, m_strInfo);
    setItemText(IdStart, kv::shortestNumberText(m_dStart));
    setItemText(IdStop, kv::shortestNumberText(m_dStop));
    setItemText(IdNull, kv::shortestNumberText(m_dNull));
    // The user's limits begin as the file's, so clearing Use File Interval starts from the full
    // range.
    m_dUserStart = m_dStart;
    m_dUserStop = m_dStop;
}

// Ticking the box locks the edits but leaves the typed limits in place; InInterval ignores them
// while m_nUseInterval is 0. Clearing it takes over what the edits show without a range check,
// which CheckLimit makes when the focus leaves an edit and again on import.
void CLasImportDlg::OnUseFileInterval() {
    if (checkState(IdUseFileInterval) == 1) {
        enableItem(IdStart, false);
        enableItem(IdStop, false);
        m_nUseInterval = 0;
        return;
    }
    enableItem(IdStart, true);
    enableItem(IdStop, true);
    ReadPercentLf(itemText(IdStart), m_dUserStart);
    ReadPercentLf(itemText(IdStop), m_dUserStop);
    m_nUseInterval = 1;
}

// Takes over one typed limit when it is a number within the file's range. Returns true as well
// when the file's interval is in use or the edit is empty; the limit held so far then stays in
// force. False means the user was told and the file's limit was put back.
bool CLasImportDlg::CheckLimit(bool start) {
    const int id = start ? IdStart : IdStop;
    const QString text = itemText(id).trimmed();
    if (m_nUseInterval != 1 || text.isEmpty())
        return true;
    QString message;
    double value = 0;
    // The first character must be a digit or a minus sign, so "+5" and ".5" are turned down before
    // the number is read. The text cannot be empty here, as front() requires.
    if (!(text.front().isDigit() || text.front() == u'-') || !ReadPercentLf(text, value)) {
        message = start ? QStringLiteral("Please enter a number for START depth.")
                        : QStringLiteral("Please enter a number for STOP depth.");
    } else {
        // The file's interval in depth order, whichever way the file runs.
        const double lo = std::min(m_dStart, m_dStop);
        // A file running from 2000 up to 1500 gives 1500 and 2000: 1750 passes, 1400 brings the
        // out-of-range message.
        const double hi = std::max(m_dStart, m_dStop);
        if (DoubleLess(value, lo) || DoubleGreater(value, hi))
            message = start ? QStringLiteral("START Depth out of data range.")
                            : QStringLiteral("STOP Depth out of data range.");
    }
    if (message.isEmpty()) {
        (start ? m_dUserStart : m_dUserStop) = value;
        return true;
    }
    kv::ui().messageBox(message, kSystemInformation, kInfo);
    // A rejected limit is never used: the file's own limit comes back.
    const double fileLimit = start ? m_dStart : m_dStop;
    (start ? m_dUserStart : m_dUserStop) = fileLimit;
    // The edit is put back along with the number, so the two agree. The false result stops
    // OnImport, and the user sees the restored limit before trying again.
    setItemText(id, kv::shortestNumberText(fileLimit));
    return false;
}

// The limits may stand in either order: START 1800 and STOP 1600 let through 1600 to 1800, both
// ends included. `depth` must be in the unit of the header's STRT and STOP, which ImportCurve sees
// to before it calls this.
bool CLasImportDlg::InInterval(double depth) const {
    if (m_nUseInterval == 0)
        return true;
    const double lo = std::min(m_dUserStart, m_dUserStop);
    const double hi = std::max(m_dUserStart, m_dUserStop);
    return DoubleGreaterEqual(depth, lo) && DoubleLessEqual(depth, hi);
}

// Checks what can be told without reading samples, then runs the import. The dialog closes after a
// written curve; after another outcome it stays open, so the user can pick another curve, limit or
// file.
void CLasImportDlg::OnImport() {
    const int sel = curSel(IdCurveList);
    if (sel < 0) {
        kv::ui().messageBox(QStringLiteral("Please select a curve to import."), kSystemInformation, kInfo);
        return;
    }
    if (m_nWrapped) {
        kv::ui().messageBox(QStringLiteral("File is WRAPPED.  Unwrap before importing."), kSystemInformation, kInfo);
        return;
    }
    // Limits typed without leaving the edit are checked as well.
    if (!CheckLimit(true) || !CheckLimit(false))
        return;
    if (ImportCurve(stringAt(IdCurveList, sel)) != Outcome::Written)
        return;
    if (m_pDoc)
        m_pDoc->RefreshData(0x80); // reloads the curves and redraws
    endDialog(0);
}

// Starts from Refused, so a plain return of m_lastOutcome means a refusal unless a step has set
// something else. Reading comes before the questions: a curve that cannot be read is turned down
// before the user is asked about units.
CLasImportDlg::Outcome CLasImportDlg::ImportCurve(const QString& mnemonic) {
    m_lastOutcome = Outcome::Refused;
    if (!m_pReader)
        return m_lastOutcome;
    // The curve's set is read in the unit its own index declares: a set not
    // indexed by depth is refused; the file's unit, where the file names
    // two, is the one the user names. Another unit than the well's is
    // converted when the user agrees.
    const std::vector<kv::las::CurveBlock> blocks = kv::las::CurveBlocks(*m_pReader);
    std::size_t at = 0, column = 0;
    // Later uses of blocks[at] are guarded by `found`: without a match the index says nothing, and
    // the list may be empty.
    const bool found = kv::las::FindCurve(blocks, mnemonic, &at, &column);
    // The limits are in the unit of the header's STRT and STOP, which they
    // are checked against: a set in a unit of its own is filtered by them in
    // its own unit.
    double setToLimits = 1;
    // A set in feet under a header in metres gives 0.3048 / 1 = 0.3048, so its depth 5000 is
    // tested against the limits as 1524. A set without a unit of its own is in the file's unit and
    // needs no factor.
    if (found && blocks[at].ownUnit) {
        const double set = kv::las::DepthUnitMetres(blocks[at].depthUnit);
        const double limits = kv::las::DepthUnitMetres(kv::las::FileDepthUnit(*m_pReader));
        // DepthUnitMetres gives 0 for a unit it does not know; the factor then stays 1, and
        // nothing is divided by zero.
        if (set > 0 && limits > 0)
            setToLimits = set / limits;
    }
    std::vector<std::pair<double, double>> samples;
    QString why;
    if (!kv::las::CollectCurveSamples(
            *m_pReader, mnemonic, samples, why,
            [this, setToLimits](double d) { return InInterval(d * setToLimits); })) {
        kv::ui().messageBox(QStringLiteral("The curve ") + mnemonic +
                                QStringLiteral(" cannot be imported:\n") + why,
                            kSystemInformation, kError);
        return m_lastOutcome;
    }
    // Readable samples are not enough: depths from an index that is a time or an unknown unit
    // cannot be stored as lengths.
    if (found && !blocks[at].indexRefusal.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("The curve ") + mnemonic + QStringLiteral(" cannot be imported:\n") +
                                blocks[at].indexRefusal,
                            kSystemInformation, kError);
        return m_lastOutcome;
    }
    QString fileUnit;
    // A set with its own unit leaves nothing to ask. Otherwise the user may have to say which of
    // the file's two units holds; an empty result is their Cancel, which ends the import as
    // Declined without a further message.
    if (found && blocks[at].ownUnit) {
        fileUnit = blocks[at].depthUnit;
    } else {
        const std::optional<QString> chosen = kv::las::ChooseDepthUnit(*m_pReader, kv::las::DefaultAsk());
        if (!chosen)
            return m_lastOutcome = Outcome::Declined;
        fileUnit = *chosen;
    }
    m_depthChoice = m_strWellUnits.isEmpty() && kv::las::DepthUnitKind(fileUnit)
                        ? kv::las::DepthChoice::Same
                        : kv::las::AskDepthConversion(fileUnit, m_strWellUnits, kv::las::DefaultAsk());
    if (m_depthChoice == kv::las::DepthChoice::Refused) {
        kv::ui().messageBox(kv::las::DepthUnitRefusal(fileUnit), kSystemInformation, kError);
        return m_lastOutcome;
    }
    if (m_depthChoice == kv::las::DepthChoice::Cancel)
        return m_lastOutcome = Outcome::Declined;
    m_strDepthUnits = m_depthChoice == kv::las::DepthChoice::AsTheyAre
                          ? fileUnit.trimmed().toLower()
                          : (kv::las::WellDepthKind(m_strWellUnits) == 'm' ? QStringLiteral("m") : QStringLiteral("f"));
    // Conversion has to come after the samples were filtered, since the limits are in the file's
    // terms. For a file in feet and a metric well the factor is 0.3048: 5000 becomes 1524.
    if (m_depthChoice == kv::las::DepthChoice::Convert) {
        const double factor = kv::las::DepthFactorTo(fileUnit, kv::las::WellDepthKind(m_strWellUnits));
        for (auto& s : samples)
            s.first *= factor;
    }
    // Then the values' unit against the stored curve's.
    double valueFactor = 1;
    // On false the reason is already in m_lastOutcome: Declined or DatabaseError set by the
    // callee, or the Refused this method began with.
    if (!SettleValueUnit(mnemonic, &valueFactor))
        return m_lastOutcome;
    // The null value is a marker and must not be scaled: -999.25 times 0.3048 would become
    // -304.5714 and pass for a reading.
    if (valueFactor != 1)
        for (auto& s : samples)
            if (s.second != m_dNull)
                s.second *= valueFactor;
    CXYBinary block;
    // Asks for 16 per sample plus 16, so 1000 samples give 16016. The minimum is taken before the
    // cast, because from about 134 million samples on the product no longer fits an int.
    block.SetAllocSizes(int(std::min<std::size_t>(samples.size() * 16 + 16, 0x7fffffff)), 0);
    for (const auto& s : samples)
        block.Append(s.first, s.second);
    m_lastOutcome = WriteCurve(block);
    // Kept and Written are reported here. WriteCurve or the record set has already shown a
    // database error, and a cancel needs no message.
    if (m_lastOutcome == Outcome::Kept)
        kv::ui().messageBox(KeptText(), kSystemInformation, kInfo);
    if (m_lastOutcome == Outcome::Written)
        kv::ui().messageBox(StoredMessage(mnemonic, block.GetCount(), fileUnit), QStringLiteral("LAS Import"),
                            kInfo);
    return m_lastOutcome;
}

// Decides whether the file's values can go into the stored curve, and by which factor. True means
// go on, with `factor` at 1 unless MatchUnits found a conversion, and m_strUnitNote holding what
// StoredMessage should add. False ends the import.
bool CLasImportDlg::SettleValueUnit(const QString& mnemonic, double* factor) {
    *factor = 1;
    m_strUnitNote.clear();
    // The unit as the file writes it: the messages name what the user sees in the file.
    const QString fileUnit = kv::las::CurveUnit(*m_pReader, mnemonic);
    bool exists = false;
    QString stored;
    try {
        // Without a database the list is empty and the curve counts as new; WriteCurve then ends
        // the import with DatabaseError.
        const auto rows = m_pDatabase ? m_pDatabase->selectTexts(
                                            QStringLiteral("SELECT UNITS FROM KV_DIGITAL_CURVE WHERE UWI = ? AND ID = ?"),
                                            {m_strUwi, m_strCurveId})
                                      : std::vector<QStringList>{};
        exists = !rows.empty();
        if (exists)
            stored = rows.front().value(0).trimmed();
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), kSystemInformation, kError);
        m_lastOutcome = Outcome::DatabaseError;
        return false;
    }
    // The curve keeps its unit, merged into or replaced: the file's values
    // must be in it. A new curve or one without a unit takes them as they are.
    if (!exists || stored.isEmpty() || stored.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0)
        return true;
    switch (kv::las::MatchUnits(fileUnit, stored, factor)) {
    case kv::las::UnitMatch::Same:
        return true;
    case kv::las::UnitMatch::Convert:
        m_strUnitNote = kv::las::UnitConvertedNote(mnemonic, fileUnit, m_strCurveId, stored);
        return true;
    case kv::las::UnitMatch::Different:
        kv::ui().messageBox(kv::las::UnitRefusal(mnemonic, fileUnit, m_strCurveId, stored), kSystemInformation,
                            kError);
        // m_lastOutcome is still the Refused that ImportCurve set.
        return false;
    case kv::las::UnitMatch::Unknown:
        break;
    }
    // No and Cancel come to the same here: with a single curve to import, leaving it out imports
    // nothing.
    if (kv::ui().messageBox(kv::las::UnitQuestion(mnemonic, fileUnit, m_strCurveId, stored),
                            QStringLiteral("Curve Units"), kv::mb::YesNoCancel | kv::mb::IconQuestion) != kv::IdYes) {
        m_lastOutcome = Outcome::Declined;
        return false;
    }
    m_strUnitNote = kv::las::UnitKeptNote(mnemonic, fileUnit, m_strCurveId, stored);
    return true;
}

// Puts the closing message together from what the import left behind: m_lastCount from WriteCurve,
// m_depthChoice from ImportCurve and m_strUnitNote from SettleValueUnit. It therefore has to be
// called after the write of the same import. `count` is the number of samples handed to
// WriteCurve.
QString CLasImportDlg::StoredMessage(const QString& mnemonic, int count, const QString& fileUnit) const {
    // Only what the curve did not hold as it is counts as stored.
    const long long stored = std::min<long long>(m_lastCount.stored, count);
    QString text;
    // With 100 samples, 40 stored gives "40 of the 100" and "the other 60 already". Nothing stored
    // but 3 removed is a change too, so it skips the first text and reads "0 of the 100", followed
    // by the removal.
    if (stored == 0 && m_lastCount.removed == 0)
        text = QStringLiteral("Nothing was stored: curve %1 held every one of the %2 samples of %3 already, with its "
                              "value")
                   .arg(m_strCurveId)
                   .arg(count)
                   .arg(mnemonic);
    else if (stored == count)
        text = QStringLiteral("%1 samples of %2 were stored in curve %3").arg(count).arg(mnemonic, m_strCurveId);
    else
        text = QStringLiteral("%1 of the %2 samples of %3 were stored in curve %4 (it held the other %5 already)")
                   .arg(stored)
                   .arg(count)
                   .arg(mnemonic, m_strCurveId)
                   .arg(count - stored);
    if (m_lastCount.removed > 0)
        text += QStringLiteral("; %1 sample(s) removed from curve %2 (the file gives none at their depths)")
                    .arg(m_lastCount.removed)
                    .arg(m_strCurveId);
    if (m_depthChoice == kv::las::DepthChoice::Convert)
        text += QStringLiteral(", their depths converted from %1 to %2").arg(fileUnit.trimmed(), kv::las::DepthUnitName(kv::las::WellDepthKind(m_strWellUnits)));
    else if (m_depthChoice == kv::las::DepthChoice::AsTheyAre)
        text += QStringLiteral(", their depths as the file gives them (%1)").arg(fileUnit.trimmed());
    text += u'.';
    if (!m_strUnitNote.isEmpty())
        text += u'\n' + m_strUnitNote;
    if (!CurveHasScale())
        text += QStringLiteral("\n\nThe curve has no scale yet, so its layer cannot draw it: "
                               "right-click the curve layer and choose Scale to set one.");
    return text;
}

// Looks for a scale row of this curve in this well; the filter needs both, since the curve ID does
// not say which well it belongs to.
bool CLasImportDlg::CurveHasScale() const {
    if (!m_pDatabase)
        return false;
    try {
        CDigitalCurveScaleSet set(m_pDatabase);
        set.m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUwi) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("CURVE_ID", m_strCurveId);
        set.Open();
        const bool has = !set.IsEOF();
        set.Close();
        return has;
    } catch (const kv::DbError&) {
        return true; // nothing to add to the message when it cannot be told
    }
}

// Writes the samples into the curve m_strCurveId of the well m_strUwi, merging or replacing as the
// box says. `samples` must be in ascending depth order, which the merge walk relies on. The work
// sits in lambdas because kv::WriteAfterAsking decides which of them run and when the user is
// asked. Afterwards m_lastCount holds the counts of the last run of `store`.
CLasImportDlg::Outcome CLasImportDlg::WriteCurve(const CXYBinary& samples) {
    if (!m_pDatabase)
        return Outcome::DatabaseError;
    const QString dialect = m_pDatabase->m_dialect;
    // SYBASE keeps the samples in chunk rows of their own.
    const bool chunks = dialect.compare(QLatin1String(kDialectSybase), Qt::CaseInsensitive) == 0;
    // An empty dialect, Jet and SYBASE go on; another server is refused before a record set is
    // opened.
    if (!dialect.isEmpty() && dialect != QLatin1String(kDialectJet) && !chunks) {
        kv::ui().messageBox(QStringLiteral("Importing curves is not available for the %1 database server.").arg(dialect),
                            kSystemInformation, kError);
        return Outcome::DatabaseError;
    }
    // Read once, so that a trial run and the run after the question act on the same choice.
    const bool replace = checkState(IdReplace) == 1;
    std::unique_ptr<kv::ProgressSink> sink = MakeProgress(QStringLiteral("LAS Import"));
    const int n = samples.GetCount();
    // Why a run stopped; the write may run twice (tried, then written after
    // a Yes), so it reads the stored curve afresh each time and keeps
    // nothing of the run before.
    Outcome stopped = Outcome::DatabaseError;
    // What the last run did to the stored curve: the question says it.
    std::vector<CDTLASODBCSource::CurveChange> changes;
    auto store = [&]() -> bool {
        // A second run has to start clean: `changes` would otherwise name the curve twice, and
        // `stopped` could still carry the end of the run before.
        stopped = Outcome::DatabaseError;
        changes.clear();
        m_lastCount = {};
        CDTLASODBCSource::CurveChange change;
        change.curve = m_strCurveId;
        CDigitalCurveSet set(m_pDatabase);
        set.m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUwi) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("ID", m_strCurveId);
        set.Open();
        const bool isNew = set.IsEOF();
        // Without a row there are no field values to read, so a new curve starts with no unit and
        // no null value.
        const QString units = isNew ? QString() : set.m_UNITS;
        const CNumberText storedNull = isNew ? CNumberText() : set.m_NULL_VALUE;
        // A merge keeps the stored null value; the file's nulls become it.
        const bool keepStoredNull = !replace && !storedNull.IsNull();
        const double storedNullValue = storedNull.GetValue(0);
        // Stored null -999.25 and file null -9999: a merge turns the file's -9999 into -999.25, so
        // the curve keeps a single null value. On a replace nothing is converted and the file's
        // samples keep -9999.
        const bool convertNulls = keepStoredNull && !DoubleEqual(storedNullValue, m_dNull);

        // The null marker of the block being built. The comparison gets both markers, so a stored
        // reading and an incoming one are each judged by the null that applies to it.
        const double blockNull = convertNulls ? storedNullValue : m_dNull;
        change.over.storedNull = keepStoredNull ? storedNullValue : m_dNull;
        change.over.freshNull = blockNull;
        CXYBinary block;
        if (replace || isNew) {
            block = samples;
            // The old samples are read for comparison: they give the question its figures and
            // m_lastCount its stored and removed numbers. The block itself is the file's samples
            // alone.
            if (replace && !isNew) {
                CXYBinary stored;
                if (!chunks)
                    stored.SetBytes(set.m_DIGITS);
                else if (set.LoadDigits())
                    stored = set.m_Samples;
                change.replaced = stored.GetCount() > 0;
                change.held = stored.GetCount();
                change.fresh = n;
                m_lastCount.stored = CDTLASODBCSource::SamplesNotHeld(stored, block);
                m_lastCount.removed = CDTLASODBCSource::DepthsNotGiven(stored, block);
            } else {
                m_lastCount.stored = n;
            }
        } else {
            CXYBinary stored;
            if (chunks) {
                if (!set.LoadDigits()) { // the error is shown
                    set.Close();
                    return false;
                }
                stored = set.m_Samples;
            } else {
                stored.SetBytes(set.m_DIGITS);
            }
            const int m = stored.GetCount();
            block.SetAllocSizes((m + n) * CXYBinary::kRecordSize + 16, 0);
            // The merge walk needs the stored samples in depth order; fewer than two are in order
            // by themselves. For a disordered curve the block starts as a full copy of the stored
            // samples, made at the first file sample, and Insert puts the file's samples in one by
            // one.
            const bool ordered = stored.IsMonotonic(true) || m < 2;
            // `i` walks the stored samples while `j` walks the file's. Stored 100, 101, 102 and
            // file 101, 101.5: 100 is copied, the file's 101 replaces the stored one, 101.5 goes
            // in, and 102 follows after the loop. Four samples against three stored make `added`
            // 1.
            int i = 0;
            for (int j = 0; j < n; ++j) {
                // Asks for a cancel once in 65536 samples, the first included. Leaving the loop
                // leaves a partial block; Cancelled is set at the progress call before the write.
                if ((j & 0xFFFF) == 0 && !sink->progress(0.9 * j / std::max(n, 1), QStringLiteral("Merging samples")))
                    break;
                const double x = samples.GetX(j);
                double y = samples.GetY(j);
                if (convertNulls && DoubleEqual(y, m_dNull))
                    y = storedNullValue;
                if (!ordered) {
                    if (j == 0)
                        block = stored;
                    block.Insert(x, y);
                    continue;
                }
                // Stored samples above this depth that the file does not give are carried over
                // unchanged.
                while (i < m && DoubleLess(stored.GetX(i), x)) {
                    block.Append(stored.GetX(i), stored.GetY(i));
                    ++i;
                }
                // The file's sample takes the place of the stored one.
                for (; i < m && DoubleEqual(stored.GetX(i), x); ++i) {
                    // The loop passes over a whole run of equal stored depths, so a depth stored
                    // twice ends up with the file's one sample.
                    const double was = stored.GetY(i);
                    // At most five depths of a kind are kept for the question, while the counters
                    // go on: twelve new gaps give `gaps` 12 and five entries in `gapsAt`.
                    constexpr std::size_t kNamed = 5;
                    // Sorts the overwrite by what the user gains or loses. A stored null under a
                    // reading is filled, a null under a null counts as nothing, a reading under a
                    // null is a gap, and of two readings 45 and 45 are the same while 45 and 47
                    // are a change. `continue` still advances `i` through the loop header.
                    if (DoubleEqual(was, change.over.storedNull)) {
                        if (!DoubleEqual(y, blockNull)) {
                            if (change.over.filledAt.size() < kNamed)
                                change.over.filledAt.push_back(x);
                            ++change.over.filled;
                        }
                        continue;
                    }
                    if (DoubleEqual(y, blockNull)) {
                        if (change.over.gapsAt.size() < kNamed)
                            change.over.gapsAt.push_back(x);
                        ++change.over.gaps;
                    } else if (DoubleEqual(was, y)) {
                        ++change.over.same;
                    } else {
                        if (change.over.changedAt.size() < kNamed)
                            change.over.changedAt.push_back(x);
                        ++change.over.changed;
                    }
                }
                block.Append(x, y);
            }
            // Stored samples deeper than the file's last one follow unchanged. The disordered case
            // needs no such tail, because its block began as a copy of them.
            if (ordered) {
                for (; i < m; ++i)
                    block.Append(stored.GetX(i), stored.GetY(i));
                change.added = block.GetCount() - m;
            }
            // Stored counts what the curve did not hold as it is.
            m_lastCount.stored = CDTLASODBCSource::SamplesNotHeld(stored, block);
        }
        // The last point at which a cancel finds the row untouched by this run.
        if (!sink->progress(0.9, QStringLiteral("Writing curve ") + m_strCurveId)) {
            set.Close();
            stopped = Outcome::Cancelled;
            return false;
        }
        if (chunks && !isNew) {
            // Under SYBASE the row stays as it is; only its chunks are rewritten.
            changes.push_back(change);
            set.m_Samples = block;
            // A failed save returns false with `stopped` still at the DatabaseError the run began
            // with; a cancel after a good save turns it into Cancelled. Either way false keeps the
            // run from counting as written.
            const bool saved = set.SaveDigits(); // the error is shown
            set.Close();
            if (saved && !sink->progress(1.0))
                stopped = Outcome::Cancelled;
            return saved && stopped != Outcome::Cancelled;
        }
        // The fields as they were, to name the ones this changes.
        const QString was[] = {set.m_UNITS.trimmed(), set.m_DEPTH_UNITS.trimmed(), set.m_NULL_VALUE.GetText().trimmed()};
        if (isNew)
            set.AddNew();
        else
            set.Edit();
        set.m_UWI = m_strUwi;
        set.m_ID = m_strCurveId;
        // A stored unit is kept. "N/A" stands for none, and SettleValueUnit reads it that way, so
        // the next import into this curve is not held up over units.
        set.m_UNITS = units.isEmpty() ? QStringLiteral("N/A") : units;
        if (isNew)
            set.m_REMARK = QStringLiteral("N/A");
        // ImportCurve sets m_strDepthUnits. When it is empty the well decides: "Metric" in
        // whatever case gives "m", anything else "f".
        set.m_DEPTH_UNITS = !m_strDepthUnits.isEmpty() ? m_strDepthUnits
                            : m_strWellUnits.compare(QLatin1String("Metric"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("m")
                                : QStringLiteral("f");
        // Written for a new curve, a replace, or a merge into a curve that had no null value;
        // otherwise the file's nulls were converted to the stored one above.
        if (!keepStoredNull)
            set.m_NULL_VALUE.SetText(kv::shortestNumberText(m_dNull));
        if (!chunks)
            set.m_DIGITS = block.GetBytes();
        // Names the fields the import changes in an existing row, so the question can say for
        // instance that its null value becomes -9999 (was -999.25). Both sides are trimmed, so
        // padding alone is not reported. A new row has nothing to compare with.
        if (!isNew) {
            const QString now[] = {set.m_UNITS.trimmed(), set.m_DEPTH_UNITS.trimmed(), set.m_NULL_VALUE.GetText().trimmed()};
            const char* what[] = {"unit", "depth unit", "null value"};
            for (int f = 0; f < 3; ++f)
                if (was[f] != now[f])
                    change.fields << QStringLiteral("its %1 becomes %2 (was %3)")
                                         .arg(QString::fromLatin1(what[f]), now[f].isEmpty() ? QStringLiteral("none") : now[f],
                                              was[f].isEmpty() ? QStringLiteral("none") : was[f]);
            changes.push_back(change);
        }
        set.Update();
        // Reached under SYBASE for a new curve alone, since an existing one returned earlier. The
        // row goes in first and its chunks after it.
        if (chunks) {
            set.m_Samples = block;
            if (!set.SaveDigits()) {
                set.Close();
                return false;
            }
        }
        set.Close();
        // Cancel is still honoured after the row went to the database: the
        // transaction is undone.
        if (!sink->progress(1.0)) {
            stopped = Outcome::Cancelled;
            return false;
        }
        return true;
    };
    // A curve that holds no sample yet (as Add Curve leaves it) loses
    // nothing: it is filled beside the comparison, read in the same
    // transaction. Stored samples (or any other row of the well) the import
    // would write over are named and asked about first; No keeps them all.
    bool holdsSamples = true;
    // Looks first whether the curve holds samples, and stores here when it does. An empty or
    // absent curve is passed over with true and left to `fillEmpty`, so for one state of the curve
    // just one of the two calls `store`.
    auto write = [&]() -> bool {
        CDigitalCurveSet set(m_pDatabase);
        set.m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUwi) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("ID", m_strCurveId);
        set.Open();
        holdsSamples = false;
        if (!set.IsEOF()) {
            CXYBinary stored;
            if (!chunks)
                stored.SetBytes(set.m_DIGITS);
            else if (set.LoadDigits())
                stored = set.m_Samples;
            else
                holdsSamples = true; // unread (the error is shown): asked about as if held
            holdsSamples = holdsSamples || stored.GetCount() > 0;
        }
        set.Close();
        return !holdsSamples || store();
    };
    // Goes by the flag `write` has set, so it has to run after it; before that the flag is true
    // and nothing would be stored.
    auto fillEmpty = [&]() -> bool { return holdsSamples || store(); };
    QString error;
    bool kept = false;
    // The question says what becomes of the curve's stored readings.
    const QString depthUnit = m_strDepthUnits.isEmpty() ? (kv::las::WellDepthKind(m_strWellUnits) == 'm' ? QStringLiteral("m")
                                                                                                      : QStringLiteral("ft"))
                              : m_strDepthUnits == u"f" ? QStringLiteral("ft")
                                                        : m_strDepthUnits;
    // `changes` is captured by reference, so the account describes the latest run of `store`.
    auto account = [&](std::vector<kv::ReplacedRow>& rows) {
        return CDTLASODBCSource::AccountFor(changes, rows, m_strUwi, depthUnit);
    };
    if (kv::WriteAfterAsking(*m_pDatabase, {.wells = {m_strUwi}}, write, &error, &kept, fillEmpty, account))
        return Outcome::Written;
    // The progress window goes before a message box can come up. Then the user's No is told apart
    // first, next an error text, and what is left is the reason the last run noted in `stopped`.
    sink.reset();
    if (kept)
        return Outcome::Kept;
    if (!error.isEmpty()) {
        kv::ui().messageBox(error, kSystemInformation, kError);
        return Outcome::DatabaseError;
    }
    return stopped;
}

// ---- the older direct scan -------------------------------------------------

void CLasImportDlg::ResetScan() {
    // The scan depends on these values: -999 and -1 mean "not read yet" to ParseLasFile and
    // ReadFirstDepths. The curve counter starts at -1 so that the first curve line brings it to 0,
    // the depth curve. Depths count as increasing until two of them show otherwise.
    for (int k = 0; k < kSectionCount; ++k) {
        m_sectionLine[k] = -1;
        m_sectionFound[k] = false;
        m_sectionMode[k] = false;
    }
    m_dVersion = -999;
    m_bWrongVersion = false;
    m_nCurveCounter = -1;
    m_dFirstDepth = m_dSecondDepth = -1;
    m_nDepthIncreasing = 1;
    m_bCurveHeading = false;
    m_nFirstDepthLines = 0;
}

QString CLasImportDlg::ReplaceTabs(const QString& line) {
    QString s = line;
    s.replace(u'\t', u' ');
    return s;
}

// Trims the line, makes one blank of each run of blanks and drops unprintable characters: "  DEPT
// .M\t\t: 1 " becomes "DEPT .M : 1". A run is written out when the next character arrives, so a
// trailing one disappears, and leading ones do not count because nothing has started.
QString CLasImportDlg::NormalizeBlanks(const QString& line) {
    QString out;
    out.reserve(line.size());
    bool started = false, inRun = false;
    for (QChar c : line) {
        const bool blank = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
        if (blank) {
            inRun = started;
            continue;
        }
        if (!c.isPrint())
            continue;
        if (inRun)
            out += u' ';
        inRun = false;
        started = true;
        out += c;
    }
    return out;
}

// Expects an upper-case line with single blanks, as ParseLasFile passes it. A version line without
// "2.0" sets m_bWrongVersion and leaves m_dVersion at -999, so the final message carries both
// version errors.
void CLasImportDlg::ReadVersionLine(const QString& line) {
    if (line.startsWith(u'#') || line.startsWith(u'~'))
        return;
    if (line.contains(QLatin1String("VERS.")) || line.contains(QLatin1String("VERS ."))) {
        if (line.contains(QLatin1String("2.0"))) {
            m_dVersion = 2.0;
            m_strInfo += QStringLiteral("LAS Version: 2.0\n");
        } else {
            m_strInfo += QStringLiteral("Incompatible LAS Version.\n");
            m_bWrongVersion = true;
        }
    }
    if (line.contains(QLatin1String("WRAP.")) || line.contains(QLatin1String("WRAP ."))) {
        if (line.contains(QLatin1String(" YES"))) {
            m_strInfo += QStringLiteral("WRAP: Yes\n");
            m_nWrapped = 1;
        } else {
            m_strInfo += QStringLiteral("WRAP: No\n");
            m_nWrapped = 0;
        }
    }
}

void CLasImportDlg::ReadCurveLine(const QString& line) {
    if (!m_bCurveHeading) {
        m_strInfo += QStringLiteral("\nCurves:\n------------\n");
        m_bCurveHeading = true;
    }
    if (line.startsWith(u'~') || line.startsWith(u'#'))
        return;
    // The first curve line is the depth and is not listed. The list is therefore one behind the
    // data columns: entry 0 belongs to the second field of a data line, which is why ImportColumn
    // adds 1.
    ++m_nCurveCounter;
    if (m_nCurveCounter < 1)
        return; // the depth curve
    m_strInfo += line + u'\n';
    // The name ends at the first blank or dot, whichever comes sooner: "GR.GAPI : 1" and "GR .GAPI
    // : 1" both give "GR". With neither, the whole line is the name.
    qsizetype end = line.size();
    for (QChar stop : {QChar(u' '), QChar(u'.')}) {
        const qsizetype at = line.indexOf(stop);
        if (at >= 0)
            end = std::min(end, at);
    }
    m_curveMnemonics << line.left(end);
}

// Learns from the first data lines which way the file runs: 1500 then 1500.5 gives 1, 2000 then
// 1999.5 gives 0. The first depth is taken from the first line alone; when that line has no
// number, the direction stays as ResetScan set it.
void CLasImportDlg::ReadFirstDepths(const QString& line) {
    const QString field = line.section(u' ', 0, 0);
    if (field.isEmpty() || !(field.front().isDigit() || field.front() == u'-'))
        return;
    double depth = 0;
    if (!ReadPercentLf(field, depth))
        return;
    if (m_dFirstDepth == -1 && m_nFirstDepthLines == 1)
        m_dFirstDepth = depth;
    else if (m_dSecondDepth == -1)
        m_dSecondDepth = depth;
    if (m_dFirstDepth != -1 && m_dSecondDepth != -1)
        m_nDepthIncreasing = m_dFirstDepth < m_dSecondDepth ? 1 : 0;
}

// Scans m_strPath in one pass, dispatching lines by the section they stand in, and expects the
// state Reset leaves. It succeeds when the version, well, curve and data sections, the three
// header numbers and an accepted version are there. Missing ~P and ~O sections do not fail the
// file; they are mentioned when something else does.
bool CLasImportDlg::ParseLasFile() {
    kv::LineSource file;
    if (!file.openFile(m_strPath)) {
        kv::ui().messageBox(QStringLiteral("Failed to open ASCII file."), QString(), kError);
        return false;
    }
    if (file.totalBytes() == 0) {
        kv::ui().messageBox(QStringLiteral("File has no data"), QStringLiteral("System Error"), kError);
        return false;
    }
    // Indexed by the section constants (kV, kW and so on), so the order must match theirs.
    const char* titles[kSectionCount] = {"~V", "~W", "~C", "~P", "~O", "~A"};
    std::string_view raw;
    while (file.next(raw)) {
        const int index = file.lineNumber() - 1;
        // Upper case and single blanks let the searches below work however the file is typed.
        const QString line = NormalizeBlanks(ReplaceTabs(QString::fromLatin1(raw.data(), qsizetype(raw.size())).toUpper()));
        bool isTitle = false;
        for (int k = 0; k < kSectionCount; ++k) {
            if (m_sectionFound[k] || !line.contains(QLatin1String(titles[k])))
                continue;
            // A section is opened once. Its mark is not looked for afterwards, so a later line
            // with the same mark is handled as content of the current section.
            m_sectionFound[k] = true;
            m_sectionLine[k] = index;
            // At most one mode is on. For ~O all are off, so that its free text is not read as
            // lines of the section before it.
            for (int j = 0; j < kSectionCount; ++j)
                m_sectionMode[j] = j == k && k != kO;
            isTitle = true;
            break;
        }
        // Lines ahead of the version section are passed over, and a title line has no content to
        // read.
        if (!m_sectionFound[kV] || isTitle)
            continue;
        if (m_sectionMode[kV])
            ReadVersionLine(line);
        else if (m_sectionMode[kW]) {
            // START, STOP and NULL come from the well section's lines.
            const qsizetype dot = line.indexOf(u'.');
            const QString mnem = dot > 0 ? line.left(dot).trimmed() : QString();
            double* target = mnem == u"STRT" ? &m_dStart : mnem == u"STOP" ? &m_dStop : mnem == u"NULL" ? &m_dNull : nullptr;
            if (target) {
                // "STRT.M 1500.0 : START" has its first dot at 4, which gives the name STRT and
                // the rest "M 1500.0 : START". The unit ends at the first blank, and the part from
                // there to the colon, "1500.0 ", is read as the number.
                const QString rest = line.mid(dot + 1);
                const qsizetype blank = rest.indexOf(u' ');
                // A first blank beyond the colon belongs to the description, so the line gives no
                // value and the number keeps what it had.
                if (blank >= 0 && (rest.indexOf(u':') < 0 || blank < rest.indexOf(u':')))
                    ReadPercentLf(rest.mid(blank + 1).section(u':', 0, 0), *target);
            }
        } else if (m_sectionMode[kC])
            ReadCurveLine(line);
        else if (m_sectionMode[kA] && m_nFirstDepthLines < 3) {
            // Counted before the call, because ReadFirstDepths takes the first depth when the
            // count is 1.
            ++m_nFirstDepthLines;
            ReadFirstDepths(line);
        }
    }
    // The loop ends at the end of the file and on a read failure alike; this tells them apart.
    if (file.failed()) {
        kv::ui().messageBox(QStringLiteral("Failed to open ASCII file."), QString(), kError);
        return false;
    }
    if (m_sectionFound[kV] && m_sectionFound[kW] && m_sectionFound[kC] && m_sectionFound[kA] &&
        m_dStart != kNotRead && m_dStop != kNotRead && m_dNull != kNotRead && !m_bWrongVersion)
        return true;
    // Collects the findings into one message, so the user sees them together instead of one per
    // attempt.
    QString text;
    if (m_dStart == kNotRead)
        text += QStringLiteral("File error: Start Depth missing.\n");
    if (m_dStop == kNotRead)
        text += QStringLiteral("File error: Stop Depth missing.\n");
    if (m_dNull == kNotRead)
        text += QStringLiteral("File error: NULL Value missing.\n");
    if (!m_sectionFound[kV] || m_dVersion == -999)
        text += QStringLiteral("File Error: Version not found or incorrect\n");
    if (!m_sectionFound[kW])
        text += QStringLiteral("File Error: Well Information not found\n");
    if (!m_sectionFound[kC])
        text += QStringLiteral("File Error: Curve Information not found\n");
    if (!m_sectionFound[kP])
        text += QStringLiteral("File Warning: Parameter Information not found\n");
    if (!m_sectionFound[kO])
        text += QStringLiteral("File Warning: Other Information not found\n");
    if (!m_sectionFound[kA])
        text += QStringLiteral("File Error: ASCII Information not found\n");
    if (m_bWrongVersion)
        text += QStringLiteral("File Error: Wrong LAS Version\n");
    kv::ui().messageBox(text, QStringLiteral("File Errors"), kError);
    return false;
}

// Rereads the file and stores one column, where `position` 0 is the field after the depth. The
// interval test uses m_nDepthIncreasing and the null handling in WriteCurve uses m_dNull, so the
// file has to be scanned first. True means the curve was written.
bool CLasImportDlg::ImportColumn(int position) {
    kv::LineSource file;
    if (!file.openFile(m_strPath)) {
        kv::ui().messageBox(QStringLiteral("Failed to open ASCII file."), QString(), kError);
        return false;
    }
    std::unique_ptr<kv::ProgressSink> sink = MakeProgress(QStringLiteral("Importing LAS Data"));
    std::vector<std::pair<double, double>> samples;
    double depth = -1, value = -1;
    bool inData = false;
    std::string_view raw;
    while (file.next(raw)) {
        if (!inData) {
            const QString upper = QString::fromLatin1(raw.data(), qsizetype(raw.size())).toUpper();
            // The title line itself is skipped too; data begins on the line after it.
            inData = upper.contains(QLatin1String("~A"));
            continue;
        }
        // Asked once in 4096 lines. A cancel returns before WriteCurve is called, so the database
        // is not touched.
        if ((file.lineNumber() & 0xFFF) == 0 &&
            !sink->progress(file.fraction(), QStringLiteral("Importing LAS Data: %1%").arg(file.fraction() * 100, 0, 'f', 1)))
            return false;
        const QString line = NormalizeBlanks(ReplaceTabs(QString::fromLatin1(raw.data(), qsizetype(raw.size())).toUpper()));
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (!fields.isEmpty() && (fields[0].front().isDigit() || fields[0].front() == u'-'))
            ReadPercentLf(fields[0], depth);
        if (position + 1 < fields.size()) {
            QString f = fields[position + 1];
            // A field such as ".25" is read as "0.25".
            if (f.startsWith(u'.'))
                f.prepend(u'0');
            ReadPercentLf(f, value);
        }
        if (depth == -1 || value == -1)
            continue;
        bool inside = true;
        // Unlike InInterval this takes the limits in the file's direction: for a file running from
        // 2000 up to 1500, START 1900 and STOP 1600 admit 1600 to 1900.
        if (m_nUseInterval) {
            inside = m_nDepthIncreasing ? (m_dUserStart <= depth && depth <= m_dUserStop)
                                        : (m_dUserStop <= depth && depth <= m_dUserStart);
        }
        if (inside)
            samples.emplace_back(depth, value);
    }
    sink.reset();
    if (file.failed()) {
        kv::ui().messageBox(QStringLiteral("Failed to open ASCII file."), QString(), kError);
        return false;
    }
    // Puts a file that runs upwards into the ascending order, without repeated depths, that the
    // merge in WriteCurve walks through.
    OrderSamples(samples);
    CXYBinary block;
    for (const auto& s : samples)
        block.Append(s.first, s.second);
    const Outcome outcome = WriteCurve(block);
    if (outcome == Outcome::Kept)
        kv::ui().messageBox(KeptText(), kSystemInformation, kInfo);
    return outcome == Outcome::Written;
}
