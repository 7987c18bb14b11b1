/*
 * Lets the user assemble a log's track and layer setup by copying tracks and layers from an
 * available log into the active one, then reordering, hiding, resizing or deleting them. Each side
 * is a chain of keys, log, configuration, track and layer, kept in members; choosing an entry sets
 * its key and reloads what lies below it. The list lines are also data: flag, width and ID are
 * parsed back out of their text. Most edits go to the database at once, but a new track order
 * lives only in the list until WriteTrackOrder runs. It must therefore run before a copy reloads
 * the tracks, and it runs again on closing.
 */
#include "logconfig/log_builder_dlg.h"

#include "app/kelvane_doc.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "forms/log_structure_copier.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logconfig/log_config_dlg.h"
#include "logconfig/log_config_store.h"
#include "logconfig/log_track_dlg.h"
#include "platform/db_error.h"
#include "platform/list_tab_stops.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>

#include <cmath>

namespace lc = kv::logconfig;
using kv::Ctl;
namespace cs = kv::cs;

// The hook through which OnLayerConfig opens the layer property sheet; nothing here includes the
// sheet's own header. While it is empty the user is told that layer configuration is not
// available. RunLayerSheet cannot be assigned directly, since it takes a start page before the
// UWI, so a wrapper has to be set. A true result makes the builder reload the layers.
std::function<bool(QWidget*, CLogTrackSet&, const QString&, CKelvaneDoc*, const QString&)>
    CLogBuilderDlg::s_layerSheet;

namespace {

// ID of the template log: LoadAvailableLog falls back to it for an empty ID, and
// AddCorePhotoMagnifyTrack copies from it.
const QString kSystem = QStringLiteral("SYSTEM");
const QString kLithology = QStringLiteral("Lithology");
// Display only. SourceLine appends it and SourceKey removes it again, so it must never reach a key
// or a filter.
const QString kPercentSuffix = QStringLiteral(" (%)");
const QString kCorePhotoTrack = QStringLiteral("Core Photo Magnify");

// Holds the wait cursor for one scope, early returns included. Qt keeps override cursors on a
// stack, so nested instances are fine as long as each set is matched by one restore; a copied
// object would restore twice, hence the deleted copies.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// An entry reads ID, kind, text, x, y, width, height and flags, in dialog units. Label and name
// start empty because CGetNameDlg's data exchange fills both from the caller's strings.
kv::DialogTemplate nameTemplate() {
    std::vector<kv::ControlEntry> c;
    c.push_back({CGetNameDlg::IdLabel, Ctl::Static, "", 8, 10, 80, 8});
    c.push_back({CGetNameDlg::IdName, Ctl::Edit, "", 90, 8, 120, 12});
    c.push_back({kv::IdOk, Ctl::PushButton, "OK", 104, 30, 50, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, "Cancel", 160, 30, 50, 14});
    return {CGetNameDlg::IDD, QStringLiteral("Get Name"), 218, 52, std::move(c)};
}

// Available log on the left, active log on the right, commands between them. ID -1 marks frames
// and captions that no code addresses.
kv::DialogTemplate builderTemplate() {
    using D = CLogBuilderDlg;
    std::vector<kv::ControlEntry> c;
    c.push_back({-1, Ctl::GroupBox, "Available Logs", 4, 4, 170, 250});
    c.push_back({D::IdSrcLog, Ctl::ComboBox, "", 10, 16, 100, 60, cs::DropList});
    c.push_back({D::IdSrcLogButton, Ctl::PushButton, "Log...", 116, 16, 52, 13});
    c.push_back({D::IdSrcRemark, Ctl::Edit, "", 10, 34, 158, 30, cs::Multiline | cs::ReadOnly});
    // The group flag on a pair's first radio button and on the list after its second one bounds
    // the pair, so the source choice and the active choice stay independent of each other.
    c.push_back({D::IdSrcTracksRadio, Ctl::RadioButton, "Tracks", 10, 68, 60, 10, cs::Group});
    c.push_back({D::IdSrcLayersRadio, Ctl::RadioButton, "Layers", 90, 68, 60, 10});
    c.push_back({D::IdSrcTracks, Ctl::ListBox, "", 10, 80, 158, 80, cs::Group});
    c.push_back({D::IdSrcLayers, Ctl::ListBox, "", 10, 164, 158, 84});
    c.push_back({D::IdAddAll, Ctl::PushButton, "Add All >>>", 180, 40, 60, 14});
    c.push_back({D::IdAdd, Ctl::PushButton, "Add >>>", 180, 58, 60, 14});
    c.push_back({D::IdDelete, Ctl::PushButton, "Delete", 180, 76, 60, 14});
    c.push_back({D::IdShowHide, Ctl::PushButton, "Show/Hide", 180, 100, 60, 14});
    c.push_back({D::IdShowAll, Ctl::PushButton, "Show All", 180, 118, 60, 14});
    c.push_back({D::IdHideAll, Ctl::PushButton, "Hide All", 180, 136, 60, 14});
    // This caption is also state: IsMovePending compares it with "Move Start", so the text here
    // has to be the idle one.
    c.push_back({D::IdMove, Ctl::PushButton, "Move", 180, 160, 60, 14});
    c.push_back({D::IdLogConfig, Ctl::PushButton, "Log Config.", 180, 184, 60, 14});
    c.push_back({D::IdTrackConfig, Ctl::PushButton, "Track Config.", 180, 202, 60, 14});
    c.push_back({D::IdLayerConfig, Ctl::PushButton, "Layer Config.", 180, 220, 60, 14});
    // Exit carries the cancel ID and so ends in onCancel, which still writes the track order and
    // the log width.
    c.push_back({kv::IdCancel, Ctl::PushButton, "Exit", 180, 240, 60, 14});
    c.push_back({-1, Ctl::GroupBox, "Active Log", 246, 4, 220, 250});
    c.push_back({-1, Ctl::Static, "Log:", 252, 18, 20, 8});
    c.push_back({D::IdLog, Ctl::ComboBox, "", 274, 16, 186, 60, cs::DropList});
    c.push_back({D::IdTracksRadio, Ctl::RadioButton, "Tracks", 252, 34, 60, 10, cs::Group});
    c.push_back({D::IdLayersRadio, Ctl::RadioButton, "Layers", 332, 34, 60, 10});
    // Wide enough for the template's track names after the flag and width columns.
    c.push_back({D::IdTracks, Ctl::ListBox, "", 252, 46, 208, 100, cs::Group});
    c.push_back({D::IdLayers, Ctl::ListBox, "", 252, 150, 208, 64});
    c.push_back({-1, Ctl::Static, "Track Width:", 252, 222, 50, 8});
    c.push_back({D::IdTrackWidth, Ctl::Edit, "", 304, 220, 40, 12});
    c.push_back({-1, Ctl::Static, "Log Width:", 252, 238, 50, 8});
    c.push_back({D::IdLogWidth, Ctl::Edit, "", 304, 236, 40, 12, cs::ReadOnly});
    return {D::IDD, QStringLiteral("Log Configuration Builder"), 470, 260, std::move(c)};
}

// Two decimals, as 2.5 gives "2.50". Besides the edit fields it feeds the UPDATE in
// RecomputeLogWidth, so the decimal sign must stay a point.
QString fixed2(double v) {
    return QString::asprintf("%0.2f", v);
}

void showDbError(const kv::DbError& e, unsigned icon) {
    TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | icon);
}

} // namespace

// ---------------------------------------------------------------------------
// CGetNameDlg

CGetNameDlg::CGetNameDlg(QWidget* parent) : kv::Dialog(nameTemplate(), parent) {}

// The label is exchanged like the name because the caller words it. OnAdd sets both before doModal
// and reads the name only after OK.
void CGetNameDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdName, m_strName);
    dx.text(IdLabel, m_strLabel);
}

bool CGetNameDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    // False copies from the members to the controls, which shows the caller's label and suggested
    // name.
    updateData(false);
    return true;
}

// ---------------------------------------------------------------------------
// List lines

QString CLogBuilderDlg::TrackLine(QChar flag, double width, const QString& trackId) {
    // The one place that builds an active track line, for example "Y", tab, "2.50", tab, "GR".
    // TrackFlagOf, TrackWidthOf and TrackIdOf depend on this layout, and so does the rename in
    // OnTrackConfig; change them together.
    return QString(flag) + QLatin1Char('\t') + QString::asprintf("%04.2f", width) + QLatin1Char('\t') + trackId;
}

// The ID is what follows the last tab. A line without a tab yields an empty ID, which
// WriteTrackOrder skips.
QString CLogBuilderDlg::TrackIdOf(const QString& line) {
    const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : line.mid(tab + 1);
}

QChar CLogBuilderDlg::TrackFlagOf(const QString& line) {
    return line.isEmpty() ? QChar() : line.at(0);
}

// For "Y", tab, "2.50", tab, "GR" the flag is dropped, the tab skipped and the run up to the next
// blank parsed, giving 2.5. A line without a readable number counts as width 0, so it adds nothing
// to the log width.
double CLogBuilderDlg::TrackWidthOf(const QString& line) {
    // The number after the flag and the blanks that follow it.
    QString rest = line.mid(1);
    qsizetype i = 0;
    while (i < rest.size() && rest.at(i).isSpace())
        ++i;
    qsizetype end = i;
    while (end < rest.size() && !rest.at(end).isSpace())
        ++end;
    double value = 0;
    if (!ParseDoubleText(rest.mid(i, end - i), value))
        return 0;
    return value;
}

// An active layer line is the ID, a tab and the well in parentheses. The cut is at the last tab; a
// line without one is taken whole as the ID.
QString CLogBuilderDlg::LayerIdOf(const QString& line) {
    const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
    return tab < 0 ? line : line.left(tab);
}

// Only the exact ID "Lithology" gains the suffix; other IDs are shown as stored. Code that reads a
// source line back has to go through SourceKey, or its filters would look for "Lithology (%)" and
// find no row.
QString CLogBuilderDlg::SourceLine(const QString& id) {
    return id == kLithology ? id + kPercentSuffix : id;
}

QString CLogBuilderDlg::SourceKey(const QString& line) {
    return line.endsWith(kPercentSuffix) ? line.left(line.size() - kPercentSuffix.size()) : line;
}

// ---------------------------------------------------------------------------
// Opening and loading

CLogBuilderDlg::CLogBuilderDlg(QWidget* parent) : kv::Dialog(builderTemplate(), parent) {}

CLogBuilderDlg::~CLogBuilderDlg() = default;

// The caller sets the database, the project record and, if there is one, the document before
// doModal, because this already loads both sides. EnsureActiveConfig has to precede
// LoadActiveTracks, which returns at once while the configuration ID is empty.
bool CLogBuilderDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    CenterOnDesktop(this);
    // Flag, width and track ID of an active track line in columns.
    if (auto* tracks = qobject_cast<QListWidget*>(item(IdTracks)))
        kv::setListTabStops(tracks, {mapDialogRect(QRect(0, 0, 10, 0)).width(), mapDialogRect(QRect(0, 0, 30, 0)).width()});
    // A click on the entry already selected (a family's first layer comes
    // selected) changes no selection, yet says which list Add copies from.
    const struct {
        int list, first, last, chosen;
    } radios[] = {{IdSrcTracks, IdSrcTracksRadio, IdSrcLayersRadio, IdSrcTracksRadio},
                  {IdSrcLayers, IdSrcTracksRadio, IdSrcLayersRadio, IdSrcLayersRadio},
                  {IdTracks, IdTracksRadio, IdLayersRadio, IdTracksRadio},
                  {IdLayers, IdTracksRadio, IdLayersRadio, IdLayersRadio}};
    // The lambda captures its row by value: the table is local to this method, while the
    // connection lasts as long as the list.
    for (const auto& r : radios)
        if (auto* list = qobject_cast<QListWidget*>(item(r.list)))
            connect(list, &QListWidget::itemPressed, this,
                    [this, r] { checkRadioButton(r.first, r.last, r.chosen); });
    checkRadioButton(IdSrcTracksRadio, IdSrcLayersRadio, IdSrcTracksRadio);
    LoadAvailableLog(kSystem);
    checkRadioButton(IdTracksRadio, IdLayersRadio, IdTracksRadio);
    resetContent(IdLog);
    if (m_pProjectSet) {
        addString(IdLog, m_pProjectSet->m_ID);
        setCurSel(IdLog, 0);
        m_strPrjId = m_pProjectSet->m_ID;
    }
    EnsureActiveConfig();
    LoadActiveTracks();
    return true;
}

// Heads the source chain: log, first configuration, tracks, then the first track's layers. The
// keys are cleared first, so a missing log or a database error leaves them empty, and an empty
// source key stops OnAdd and OnAddAll from copying. Errors here show no message.
void CLogBuilderDlg::LoadAvailableLog(const QString& prjId) {
    resetContent(IdSrcLog);
    resetContent(IdSrcTracks);
    resetContent(IdSrcLayers);
    m_strSrcPrjId.clear();
    m_strSrcTrackId.clear();
    m_strSrcLayerId.clear();
    if (!m_pDatabase)
        return;
    try {
        CProjectSet set(m_pDatabase);
        set.m_filter = QStringLiteral("ID = ") + kv::sqlQuote(prjId.isEmpty() ? kSystem : prjId);
        set.m_sort = QStringLiteral("ID");
        if (!set.Open(CDynaRecordset::snapshot) || set.IsEOF())
            return;
        addString(IdSrcLog, set.m_ID);
        setItemText(IdSrcRemark, set.m_REMARK);
        setCurSel(IdSrcLog, 0);
        m_strSrcPrjId = set.m_ID;
    } catch (const kv::DbError&) {
        return;
    }
    LoadAvailableConfig();
}

// The source side offers no choice of configuration: the first by SEQ_NO, then ID, is used, and
// the tracks are loaded under it.
void CLogBuilderDlg::LoadAvailableConfig() {
    m_strSrcConfigId.clear();
    try {
        CLogConfigSet set(m_pDatabase);
        set.m_filter = lc::ConfigFilter(m_strSrcPrjId);
        set.m_sort = QStringLiteral("SEQ_NO, ID");
        if (!set.Open(CDynaRecordset::snapshot) || set.IsEOF())
            return;
        m_strSrcConfigId = set.m_ID;
    } catch (const kv::DbError&) {
        return;
    }
    LoadAvailableTracks();
}

// Clears the layers as well, since they belong to the track about to be replaced. If a line cannot
// be added the method stops before selecting anything, so the track key stays empty and OnAdd has
// no source to copy.
void CLogBuilderDlg::LoadAvailableTracks() {
    resetContent(IdSrcTracks);
    m_strSrcTrackId.clear();
    resetContent(IdSrcLayers);
    m_strSrcLayerId.clear();
    try {
        CLogTrackSet set(m_pDatabase);
        set.m_filter = lc::TrackFilter(m_strSrcPrjId, m_strSrcConfigId);
        set.m_sort = QStringLiteral("SEQ_NO, ID");
        if (!set.Open(CDynaRecordset::snapshot))
            return;
        for (; !set.IsEOF(); set.MoveNext())
            if (addString(IdSrcTracks, SourceLine(set.m_ID)) < 0)
                return;
    } catch (const kv::DbError&) {
        return;
    }
    if (count(IdSrcTracks) == 0)
        return;
    setCurSel(IdSrcTracks, 0);
    // The key is read back from the shown line, so SourceKey must strip a possible suffix before
    // LoadAvailableLayers filters by it.
    m_strSrcTrackId = SourceKey(stringAt(IdSrcTracks, 0));
    LoadAvailableLayers();
}

// Selects the first layer too. That gives OnAdd a layer without a further click, and
// IsCorePhotoLayer a layer to test after a track copy.
void CLogBuilderDlg::LoadAvailableLayers() {
    resetContent(IdSrcLayers);
    m_strSrcLayerId.clear();
    try {
        CLogLayerSet set(m_pDatabase);
        set.m_filter = lc::LayerFilter(m_strSrcPrjId, m_strSrcConfigId, m_strSrcTrackId);
        set.m_sort = QStringLiteral("SEQ_NO, ID");
        if (!set.Open(CDynaRecordset::snapshot))
            return;
        for (; !set.IsEOF(); set.MoveNext())
            if (addString(IdSrcLayers, SourceLine(set.m_ID)) < 0)
                return;
    } catch (const kv::DbError&) {
        return;
    }
    if (count(IdSrcLayers) == 0)
        return;
    setCurSel(IdSrcLayers, 0);
    m_strSrcLayerId = SourceKey(stringAt(IdSrcLayers, 0));
}

// Adopts the log's first configuration or creates one named Striplog when it has none. After a
// database error, which is shown, m_strConfigId keeps its value; if that is empty no tracks load,
// and EnsureConfigFromAvailable can still copy a configuration on the next add.
void CLogBuilderDlg::EnsureActiveConfig() {
    if (m_strPrjId.isEmpty() || !m_pDatabase)
        return;
    try {
        const auto rows = m_pDatabase->selectTexts(
            QStringLiteral("SELECT ID FROM KV_LOG_CONFIGURATION WHERE ") + lc::ConfigFilter(m_strPrjId) +
            QStringLiteral(" ORDER BY SEQ_NO, ID"));
        if (!rows.empty()) {
            m_strConfigId = rows.front().value(0);
            return;
        }
        // Values match the columns by position: 8 is WORKSPACE_WIDTH, 11 WORKSPACE_LENGTH, 240
        // LOG_SCALE. A column added to the list needs its value at the same place. The width of 8
        // is only a start, as RecomputeLogWidth replaces it with the sum of the shown tracks.
        m_pDatabase->ExecuteSQL(
            QStringLiteral("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, WORKSPACE_WIDTH, "
                           "WORKSPACE_LENGTH, LOG_SCALE, LOG_INC, LOG_DEPTH, GRID_INC_L_STYLE, "
                           "GRID_INC_L_WIDTH, GRID_MINOR_L_STYLE, GRID_MINOR_L_WIDTH, GRID_MAJOR_L_STYLE, "
                           "GRID_MAJOR_L_WIDTH, Y_GRID_INC, Y_GRID_MINOR, Y_GRID_MAJOR, Y_GRID_TYPE, "
                           "FG_COLOR, BG_COLOR, HEADER_DISPLAY, HEADER_LENGTH, TOP_DEPTH, BASE_DEPTH) "
                           "VALUES (") +
            kv::sqlQuote(m_strPrjId) +
            QStringLiteral(", 'Striplog', 1, 8, 11, 240, 1, 0, 'Dot', 1, 'Solid', 1, 'Solid', 2, 1, 5, 10, "
                           "'Linear', 5, 7, 'Y', 1.75, 0, 0)"));
        // Must equal the ID literal in the INSERT, because every later filter on this
        // configuration uses it.
        m_strConfigId = QStringLiteral("Striplog");
    } catch (const kv::DbError& e) {
        showDbError(e, kv::mb::IconWarning);
    }
}

// Gives the active log a configuration to hold copied tracks. Without one it copies the source's,
// and false means there is none, so callers stop. It has to run before they test the active keys,
// since it may be what fills m_strConfigId.
bool CLogBuilderDlg::EnsureConfigFromAvailable() {
    if (!m_strConfigId.isEmpty())
        return true;
    if (m_strSrcPrjId.isEmpty() || m_strSrcConfigId.isEmpty() || m_strPrjId.isEmpty())
        return false;
    CProjectStructure copier;
    // Source and target logs live in the same database, so both pointers are the same connection;
    // only the keys tell the two sides apart.
    copier.m_pSrcDatabase = m_pDatabase;
    copier.m_pDatabase = m_pDatabase;
    copier.m_strSrcPrjId = m_strSrcPrjId;
    copier.m_strSrcConfigId = m_strSrcConfigId;
    copier.m_strPrjId = m_strPrjId;
    if (!copier.CopyConfigurations(true, false))
        return false;
    // The copier was given no target configuration ID, so the copy is addressed by the source's
    // ID.
    m_strConfigId = m_strSrcConfigId;
    return true;
}

// Rebuilds the track list from the database in SEQ_NO order and selects the first row. An order
// that exists only in the list is lost here, which is why the copy paths call WriteTrackOrder
// first.
void CLogBuilderDlg::LoadActiveTracks() {
    resetContent(IdTracks);
    m_strTrackId.clear();
    // A row number from the previous fill would point at another track now.
    m_nMoveFrom = -1;
    resetContent(IdLayers);
    m_strLayerId.clear();
    if (m_strPrjId.isEmpty() || m_strConfigId.isEmpty())
        return;
    m_dLogWidth = 0;
    try {
        CLogTrackSet set(m_pDatabase);
        set.m_filter = lc::TrackFilter(m_strPrjId, m_strConfigId);
        set.m_sort = QStringLiteral("SEQ_NO, ID");
        if (!set.Open(CDynaRecordset::snapshot))
            return;
        bool first = true;
        for (; !set.IsEOF(); set.MoveNext()) {
            const double width = set.m_WIDTH.GetValue(0);
            if (first)
                m_dTrackWidth = width;
            first = false;
            // Only a DISPLAY starting with "N" hides a track; an empty or other value counts as
            // shown. The line then carries a plain Y or N.
            const QChar flag = set.m_DISPLAY.startsWith(QLatin1Char('N')) ? QLatin1Char('N') : QLatin1Char('Y');
            if (addString(IdTracks, TrackLine(flag, width, set.m_ID)) < 0)
                return;
            // Hidden tracks take no room: Y 2.50, N 1.00 and Y 3.25 give a log width of 5.75.
            // RecomputeLogWidth applies the same rule to the list lines.
            if (flag == QLatin1Char('Y'))
                m_dLogWidth += width;
        }
    } catch (const kv::DbError&) {
        return;
    }
    setItemText(IdLogWidth, fixed2(m_dLogWidth));
    if (count(IdTracks) == 0) {
        setItemText(IdTrackWidth, QString());
        return;
    }
    setCurSel(IdTracks, 0);
    setItemText(IdTrackWidth, fixed2(m_dTrackWidth));
    // The selected first row is also the move source, so pressing Move and then clicking another
    // track moves this one without selecting it first.
    m_nMoveFrom = 0;
    // Must be set before LoadActiveLayers, which filters by it and returns at once when it is
    // empty.
    m_strTrackId = TrackIdOf(stringAt(IdTracks, 0));
    LoadActiveLayers();
}

// Fills the layers of m_strTrackId and leaves none selected, so m_strLayerId stays empty until the
// user clicks one; OnDelete refuses a layer in that state.
void CLogBuilderDlg::LoadActiveLayers() {
    resetContent(IdLayers);
    m_strLayerId.clear();
    if (m_strPrjId.isEmpty() || m_strConfigId.isEmpty() || m_strTrackId.isEmpty())
        return;
    const QString uwi = primaryUwi();
    try {
        CLogLayerSet set(m_pDatabase);
        set.m_filter = lc::LayerFilter(m_strPrjId, m_strConfigId, m_strTrackId);
        set.m_sort = QStringLiteral("SEQ_NO, ID");
        if (!set.Open(CDynaRecordset::snapshot))
            return;
        for (; !set.IsEOF(); set.MoveNext()) {
            // A layer without a well of its own is shown with the log's primary well. This is
            // display only: nothing is written to the row, and LayerIdOf cuts the well off again.
            const QString line = set.m_ID + QStringLiteral("\t(") + (set.m_UWI.isEmpty() ? uwi : set.m_UWI) +
                                 QLatin1Char(')');
            if (addString(IdLayers, line) < 0)
                return;
        }
    } catch (const kv::DbError&) {
    }
}

QString CLogBuilderDlg::primaryUwi() const {
    return m_pProjectSet ? m_pProjectSet->m_PRIMARY_UWI : QString();
}

// An open document decides. Otherwise an OBJ_TYPE of "horz", trimmed and in any case, means
// horizontal, so " HORZ " gives false, while an empty type or no project record gives true.
// FixAgeFormationBits sets its bits by this answer.
bool CLogBuilderDlg::isVertical() const {
    if (m_pDoc)
        return m_pDoc->m_isVertical;
    // Without an open log the log record says how the log is laid out.
    return !(m_pProjectSet && m_pProjectSet->m_OBJ_TYPE.trimmed().compare(QLatin1String("horz"),
                                                                          Qt::CaseInsensitive) == 0);
}

void CLogBuilderDlg::showFields() {
    setItemText(IdLogWidth, fixed2(m_dLogWidth));
    setItemText(IdTrackWidth, fixed2(m_dTrackWidth));
}

// No database counts as a failed statement. SetTrackDisplay and OnTrackWidthKillFocus then leave
// their list line unchanged, so the list does not show what was never stored.
bool CLogBuilderDlg::execute(const QString& sql) {
    return m_pDatabase && m_pDatabase->TryExecuteSQL(sql, false);
}

// ---------------------------------------------------------------------------
// Widths and display

void CLogBuilderDlg::RecomputeLogWidth() {
    double sum = 0;
    for (int i = 0; i < count(IdTracks); ++i) {
        const QString line = stringAt(IdTracks, i);
        if (TrackFlagOf(line) == QLatin1Char('Y'))
            sum += TrackWidthOf(line);
    }
    m_dLogWidth = sum;
    showFields();
    if (m_strConfigId.isEmpty() || !m_pDatabase)
        return;
    const QString where = lc::ConfigFilter(m_strPrjId) + QStringLiteral(" AND ID = ") + kv::sqlQuote(m_strConfigId);
    // Written only when it changed: an Exit that changed nothing writes
    // nothing, and a login that may not write is not told "Not saved".
    try {
        const auto stored =
            m_pDatabase->selectTexts(QStringLiteral("SELECT WORKSPACE_WIDTH FROM KV_LOG_CONFIGURATION WHERE ") + where);
        // Both sides are compared as two-decimal text, which keeps floating-point noise in the sum
        // from causing a write: a stored 5.75 and a sum of 5.7500001 are equal here. Without a
        // stored row the method goes on to the UPDATE.
        if (!stored.empty() && fixed2(stored.front().value(0).toDouble()) == fixed2(sum))
            return;
    } catch (const kv::DbError&) {
        // The write says what is wrong.
    }
    execute(QStringLiteral("UPDATE KV_LOG_CONFIGURATION SET WORKSPACE_WIDTH = ") + fixed2(sum) +
            QStringLiteral(" WHERE ") + where);
}

// Stores the list's order as SEQ_NO, counting from 1, in one transaction so that a failure does
// not leave half an order. It does nothing until something has set m_bModified. The flag is not
// cleared here, so a later call simply writes the current order again.
void CLogBuilderDlg::WriteTrackOrder() {
    if (!m_bModified || !m_pDatabase)
        return;
    std::vector<std::pair<int, QString>> order;
    for (int i = 0; i < count(IdTracks); ++i) {
        const QString id = TrackIdOf(stringAt(IdTracks, i));
        // Numbers come from the row, not from the size of the vector, so a line without an ID
        // leaves a gap; sorting by SEQ_NO is not affected.
        if (!id.isEmpty())
            order.emplace_back(i + 1, id);
    }
    lc::TryInTransaction(*m_pDatabase, [&] {
        for (const auto& [n, id] : order)
            m_pDatabase->ExecuteSQL(QStringLiteral("UPDATE KV_LOG_TRACK SET SEQ_NO = ") + QString::number(n) +
                                    QStringLiteral(" WHERE ") + lc::OneTrackFilter(m_strPrjId, m_strConfigId, id));
    });
}

// Sets the selected track to Y or N; a blank toggles it, and any flag other than Y then becomes Y.
// The log width is left to the caller: the single commands follow with RecomputeLogWidth, and
// SetAllTracksDisplay calls it once after its loop.
void CLogBuilderDlg::SetTrackDisplay(QChar flag) {
    const int index = curSel(IdTracks);
    if (index < 0 || m_strPrjId.isEmpty() || m_strConfigId.isEmpty())
        return;
    const QString line = stringAt(IdTracks, index);
    if (flag == QLatin1Char(' '))
        flag = TrackFlagOf(line) == QLatin1Char('Y') ? QLatin1Char('N') : QLatin1Char('Y');
    const QString id = TrackIdOf(line);
    // The database goes first, and the line is replaced only if the statement succeeded.
    if (!execute(QStringLiteral("UPDATE KV_LOG_TRACK SET DISPLAY = ") + kv::sqlQuote(QString(flag)) +
                 QStringLiteral(" WHERE ") + lc::OneTrackFilter(m_strPrjId, m_strConfigId, id)))
        return;
    QString changed = line;
    changed[0] = flag;
    deleteString(IdTracks, index);
    insertString(IdTracks, index, changed);
    // Replacing a line means deleting and inserting it, so the row has to be selected again for
    // the next command to find it.
    setCurSel(IdTracks, index);
    m_bModified = true;
}

void CLogBuilderDlg::SetAllTracksDisplay(QChar flag) {
    const int selected = curSel(IdTracks);
    auto* list = qobject_cast<QListWidget*>(item(IdTracks));
    // The list stays where the user scrolled it.
    const int top = list ? list->verticalScrollBar()->value() : 0;
    if (list)
        list->setUpdatesEnabled(false);
    // SetTrackDisplay works on the selected row, so each row is selected in turn. The user's
    // selection and scroll position are restored below, and painting stays off meanwhile so that
    // the walk is not visible.
    for (int i = 0; i < count(IdTracks); ++i) {
        setCurSel(IdTracks, i);
        SetTrackDisplay(flag);
    }
    setCurSel(IdTracks, selected);
    if (list) {
        list->verticalScrollBar()->setValue(top);
        list->setUpdatesEnabled(true);
    }
    m_bModified = true;
    RecomputeLogWidth();
}

void CLogBuilderDlg::OnTrackWidthKillFocus() {
    const int index = curSel(IdTracks);
    if (index < 0)
        return;
    double width = 0;
    if (!ParseDoubleText(itemText(IdTrackWidth).trimmed(), width) || width < 0.25 || width > 99.75) {
        kv::ui().statusText(QStringLiteral("Pane width must be between 0.25 and 99.75 inches."));
        return;
    }
    // Set before RecomputeLogWidth, whose showFields writes this member back into the edit field.
    m_dTrackWidth = width;
    const QString line = stringAt(IdTracks, index);
    const QString shown = QString::asprintf("%04.2f", width);
    // Compared as shown, to two decimals: typing 2.501 over a line of 2.50 changes nothing and
    // writes nothing.
    if (shown == QString::asprintf("%04.2f", TrackWidthOf(line)))
        return;
    const QString id = TrackIdOf(line);
    if (!execute(QStringLiteral("UPDATE KV_LOG_TRACK SET WIDTH = ") + shown + QStringLiteral(" WHERE ") +
                 lc::OneTrackFilter(m_strPrjId, m_strConfigId, id)))
        return;
    deleteString(IdTracks, index);
    insertString(IdTracks, index, TrackLine(TrackFlagOf(line), width, id));
    setCurSel(IdTracks, index);
    m_bModified = true;
    RecomputeLogWidth();
}

// ---------------------------------------------------------------------------
// Selections and moves

bool CLogBuilderDlg::IsMovePending() const {
    return itemText(IdMove) == QLatin1String("Move Start");
}

void CLogBuilderDlg::OnMove() {
    setItemText(IdMove, IsMovePending() ? QStringLiteral("Move") : QStringLiteral("Move Start"));
}

// Puts the line at m_nMoveFrom directly before the target line. Callers have checked that the
// source row is set and differs from the target. A track move changes only the list, whereas a
// layer move is stored at once, because the layer list is refilled from the database whenever a
// track is selected.
void CLogBuilderDlg::completeMove(int listId, int target) {
    const int from = m_nMoveFrom;
    const QString line = stringAt(listId, from);
    deleteString(listId, from);
    // Removing the source shifts later rows up by one. Moving row 1 to target 4 inserts at 3, just
    // before the line that was row 4; moving row 4 to target 1 inserts at 1 with no correction.
    const int at = target > from ? target - 1 : target;
    insertString(listId, at, line);
    setItemText(IdMove, QStringLiteral("Move"));
    m_bModified = true;
    if (listId == IdTracks) {
        setCurSel(IdTracks, at);
        m_nMoveFrom = at;
        // The moved track becomes the current one, and its ID has to be set before its layers are
        // loaded.
        m_strTrackId = TrackIdOf(line);
        m_dTrackWidth = TrackWidthOf(line);
        showFields();
        LoadActiveLayers();
        return;
    }
    setCurSel(IdLayers, -1);
    m_nMoveFrom = -1;
    m_strLayerId.clear();
    WriteLayerOrder();
}

QStringList CLogBuilderDlg::ActiveLayerIds() const {
    QStringList ids;
    for (int i = 0; i < count(IdLayers); ++i)
        ids.push_back(LayerIdOf(stringAt(IdLayers, i)));
    return ids;
}

// Numbers the listed layers from 1 under m_strTrackId, so the list must still show that track's
// layers. One transaction covers the whole order.
void CLogBuilderDlg::WriteLayerOrder() {
    const QStringList ids = ActiveLayerIds();
    lc::TryInTransaction(*m_pDatabase, [&] {
        for (size_t n = 0; n < ids.size(); ++n)
            m_pDatabase->ExecuteSQL(QStringLiteral("UPDATE KV_LOG_LAYER SET SEQ_NO = ") + QString::number(n + 1) +
                                    QStringLiteral(" WHERE ") +
                                    lc::OneLayerFilter(m_strPrjId, m_strConfigId, m_strTrackId, ids[n]));
    });
}

// Even an empty selection turns the radio to Tracks, since the user touched that list; the key and
// the layers change only for a real row.
void CLogBuilderDlg::OnSelectSourceTrack(int index) {
    checkRadioButton(IdSrcTracksRadio, IdSrcLayersRadio, IdSrcTracksRadio);
    if (index < 0)
        return;
    m_strSrcTrackId = SourceKey(stringAt(IdSrcTracks, index));
    LoadAvailableLayers();
}

void CLogBuilderDlg::OnSelectSourceLayer(int index) {
    checkRadioButton(IdSrcTracksRadio, IdSrcLayersRadio, IdSrcLayersRadio);
    if (index >= 0)
        m_strSrcLayerId = SourceKey(stringAt(IdSrcLayers, index));
}

void CLogBuilderDlg::OnSelectActiveTrack(int index) {
    checkRadioButton(IdTracksRadio, IdLayersRadio, IdTracksRadio);
    if (index < 0)
        return;
    // With a move pending, a click on another row names the target instead of selecting. A click
    // on the source row itself falls through, and the move stays pending.
    if (IsMovePending() && m_nMoveFrom >= 0 && index != m_nMoveFrom) {
        completeMove(IdTracks, index);
        return;
    }
    // Remembered on each ordinary selection, so that a later press of Move already knows its
    // source.
    m_nMoveFrom = index;
    const QString line = stringAt(IdTracks, index);
    m_strTrackId = TrackIdOf(line);
    m_dTrackWidth = TrackWidthOf(line);
    setItemText(IdTrackWidth, fixed2(m_dTrackWidth));
    LoadActiveLayers();
}

void CLogBuilderDlg::OnSelectActiveLayer(int index) {
    checkRadioButton(IdTracksRadio, IdLayersRadio, IdLayersRadio);
    if (index < 0)
        return;
    if (IsMovePending() && m_nMoveFrom >= 0 && index != m_nMoveFrom) {
        completeMove(IdLayers, index);
        return;
    }
    // The same member serves both active lists: it holds the row chosen last, here a layer's.
    m_nMoveFrom = index;
    m_strLayerId = LayerIdOf(stringAt(IdLayers, index));
}

// ---------------------------------------------------------------------------
// Copies and deletes

void CLogBuilderDlg::placeCopiedTrack(int selected) {
    LoadActiveTracks();
    if (selected > 0 && selected + 1 < count(IdTracks)) {
        m_nMoveFrom = 0;
        setItemText(IdMove, QStringLiteral("Move Start"));
        completeMove(IdTracks, selected + 1);
    }
    m_bModified = true;
}

// Copies the track named by the m_strSrc members under the ID `name`. AddCorePhotoMagnifyTrack
// uses this by swapping those members for the call. The first argument of CopyTracks is true here,
// where one source track is named, and false in OnAddAll, which names none.
bool CLogBuilderDlg::copyOneTrack(const QString& name) {
    CProjectStructure copier;
    copier.m_pSrcDatabase = m_pDatabase;
    copier.m_pDatabase = m_pDatabase;
    copier.m_strSrcPrjId = m_strSrcPrjId;
    copier.m_strSrcConfigId = m_strSrcConfigId;
    copier.m_strSrcTrackId = m_strSrcTrackId;
    copier.m_strPrjId = m_strPrjId;
    copier.m_strConfigId = m_strConfigId;
    copier.m_strTrackId = name;
    copier.m_strUWI = primaryUwi();
    copier.m_cMode = QLatin1Char('b');
    return copier.CopyTracks(true, true);
}

// Copies the selected source track or layer, whichever the source radio names, after a question
// whose default answer is No. A track may get a new name and lands before the selected track; a
// layer goes into the current active track and comes first there.
void CLogBuilderDlg::OnAdd() {
    const bool tracks = checkedRadioButton(IdSrcTracksRadio, IdSrcLayersRadio) != IdSrcLayersRadio;
    const QString question =
        tracks ? QStringLiteral("Do you want to ADD the selected <TRACK> from the available log to the active log?")
               : QStringLiteral("Do you want to ADD the selected <LAYER> from the available log to the active log?");
    if (AppMessageBox(question, kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) != kv::IdYes)
        return;
    bool copied = false;
    {
        WaitCursor wait;
        // Comes before the key tests below, as it may be what supplies the active configuration.
        if (!EnsureConfigFromAvailable())
            return;
        const bool sourceKnown = !m_strSrcPrjId.isEmpty() && !m_strSrcConfigId.isEmpty() && !m_strSrcTrackId.isEmpty();
        const bool activeKnown = !m_strPrjId.isEmpty() && !m_strConfigId.isEmpty();
        if (tracks && sourceKnown && activeKnown) {
            // placeCopiedTrack reloads the list from SEQ_NO, so moves not yet stored must be
            // written first. The layer branch reloads no tracks and needs no such step.
            WriteTrackOrder();
            CGetNameDlg name(this);
            name.m_strLabel = QStringLiteral("New Track Name:");
            name.m_strName = m_strSrcTrackId;
            if (name.doModal() != kv::IdOk)
                return;
            // Taken before the copy, because the reload in placeCopiedTrack selects row 0.
            const int selected = curSel(IdTracks);
            if (copyOneTrack(name.m_strName.trimmed())) {
                placeCopiedTrack(selected);
                copied = true;
            }
        } else if (!tracks && sourceKnown && !m_strSrcLayerId.isEmpty() && activeKnown && !m_strTrackId.isEmpty()) {
            CGetNameDlg name(this);
            name.m_strLabel = QStringLiteral("New Layer Name:");
            name.m_strName = m_strSrcLayerId;
            if (name.doModal() != kv::IdOk)
                return;
            CProjectStructure copier;
            copier.m_pSrcDatabase = m_pDatabase;
            copier.m_pDatabase = m_pDatabase;
            copier.m_strSrcPrjId = m_strSrcPrjId;
            copier.m_strSrcConfigId = m_strSrcConfigId;
            copier.m_strSrcTrackId = m_strSrcTrackId;
            copier.m_strSrcLayerId = m_strSrcLayerId;
            copier.m_strPrjId = m_strPrjId;
            copier.m_strConfigId = m_strConfigId;
            copier.m_strTrackId = m_strTrackId;
            copier.m_strLayerName = name.m_strName.trimmed();
            copier.m_strUWI = primaryUwi();
            // The copy is recognised as the ID that was not there before: with GR and Sonic
            // before, and GR, New and Sonic after, New is moved up and the stored order becomes
            // New, GR, Sonic. If no ID is new, the order is left alone.
            const QStringList before = ActiveLayerIds();
            copied = copier.CopyLayers(true);
            LoadActiveLayers();
            if (copied) {
                // The copy keeps its template's place in the order, which can put it
                // under a fill that hides it: it goes first, drawn over the others.
                const QStringList after = ActiveLayerIds();
                for (int i = 0; i < after.size(); ++i)
                    if (!before.contains(after[i])) {
                        const QString line = stringAt(IdLayers, i);
                        deleteString(IdLayers, i);
                        insertString(IdLayers, 0, line);
                        WriteLayerOrder();
                        break;
                    }
                m_bModified = true;
            }
        }
        // The fix-up and the companion track follow a copy that landed only.
        if (copied)
            FixAgeFormationBits();
    }
    // Tests the selected source layer, which after a track copy may be the one LoadAvailableLayers
    // selected by itself. AddCorePhotoMagnifyTrack copies through copyOneTrack and not through
    // this method, so it cannot trigger itself.
    if (copied && IsCorePhotoLayer())
        AddCorePhotoMagnifyTrack();
}

// Copies the whole source configuration's tracks without asking for names. The pending order is
// stored first, because the list is reloaded afterwards whether or not the copy succeeded.
void CLogBuilderDlg::OnAddAll() {
    if (AppMessageBox(QStringLiteral("Do you want to ADD <ALL TRACKS> including their layers from the available "
                                     "log to the active log?"),
                      kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) != kv::IdYes)
        return;
    if (!EnsureConfigFromAvailable())
        return;
    if (m_strSrcPrjId.isEmpty() || m_strSrcConfigId.isEmpty() || m_strPrjId.isEmpty() || m_strConfigId.isEmpty())
        return;
    WaitCursor wait;
    WriteTrackOrder();
    CProjectStructure copier;
    copier.m_pSrcDatabase = m_pDatabase;
    copier.m_pDatabase = m_pDatabase;
    copier.m_strSrcPrjId = m_strSrcPrjId;
    copier.m_strSrcConfigId = m_strSrcConfigId;
    copier.m_strPrjId = m_strPrjId;
    copier.m_strConfigId = m_strConfigId;
    const bool copied = copier.CopyTracks(false, true);
    LoadActiveTracks();
    if (copied)
        m_bModified = true;
}

// Deletes the track or layer the active radio names. The database is addressed by the key members
// and the list by its selected row, so both must mean the same entry. The list changes only after
// the transaction has succeeded.
void CLogBuilderDlg::OnDelete() {
    const bool tracks = checkedRadioButton(IdTracksRadio, IdLayersRadio) != IdLayersRadio;
    const QString question = tracks
                                 ? QStringLiteral("Do you want to DELETE the selected <TRACK> in the active log?")
                                 : QStringLiteral("Do you want to DELETE the selected <LAYER> in the active log?");
    if (AppMessageBox(question, kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) != kv::IdYes)
        return;
    if (m_strPrjId.isEmpty() || m_strConfigId.isEmpty() || m_strTrackId.isEmpty() || !m_pDatabase)
        return;
    WaitCursor wait;
    if (tracks) {
        const int index = curSel(IdTracks);
        if (index < 0)
            return;
        if (!lc::TryInTransaction(*m_pDatabase, [&] { lc::DeleteTrack(*m_pDatabase, m_strPrjId, m_strConfigId, m_strTrackId); }))
            return;
        const QString line = stringAt(IdTracks, index);
        // Only a track that was shown had been counted: deleting a Y line of 2.50 from a width of
        // 5.75 leaves 3.25. The stored width follows at the next RecomputeLogWidth, at the latest
        // on closing.
        if (TrackFlagOf(line) != QLatin1Char('N'))
            m_dLogWidth -= TrackWidthOf(line);
        m_dTrackWidth = 0;
        deleteString(IdTracks, index);
        // No track is current now. The empty key makes LoadActiveLayers, FixAgeFormationBits and a
        // further delete return early until a track is selected.
        m_strTrackId.clear();
        m_nMoveFrom = -1;
        resetContent(IdLayers);
        m_strLayerId.clear();
        showFields();
        m_bModified = true;
        return;
    }
    const int index = curSel(IdLayers);
    if (index < 0 || m_strLayerId.isEmpty())
        return;
    if (!lc::TryInTransaction(*m_pDatabase, [&] {
            lc::DeleteLayer(*m_pDatabase, m_strPrjId, m_strConfigId, m_strTrackId, m_strLayerId);
        }))
        return;
    // The remaining layers keep their SEQ_NO; the gap does not change their sort order.
    deleteString(IdLayers, index);
    m_strLayerId.clear();
    m_nMoveFrom = -1;
    m_bModified = true;
}

// Makes the current track's layers named exactly "Ages" and "Formations" follow the log's
// direction. m_strTrackId must already name the track that received the copy, so this runs after
// the lists were reloaded.
void CLogBuilderDlg::FixAgeFormationBits() {
    if (m_strPrjId.isEmpty() || m_strConfigId.isEmpty() || m_strTrackId.isEmpty() || !m_pDatabase)
        return;
    const bool vertical = isVertical();
    try {
        const auto rows = m_pDatabase->selectTexts(
            QStringLiteral("SELECT ID, BITMASK FROM KV_LOG_LAYER WHERE ") +
            lc::LayerFilter(m_strPrjId, m_strConfigId, m_strTrackId) + QStringLiteral(" ORDER BY SEQ_NO, ID"));
        lc::InTransaction(*m_pDatabase, [&] {
            for (const QStringList& row : rows) {
                const QString id = row.value(0);
                if (id != QLatin1String("Ages") && id != QLatin1String("Formations"))
                    continue;
                double value = 0;
                ParseDoubleText(row.value(1), value);
                long long bits = static_cast<long long>(value);
                // Bit 1 stands for vertical and bit 2 for horizontal, and exactly one of them is
                // left set; other bits are kept. A mask of 6 becomes 5 in a vertical log, and 5
                // becomes 6 in a horizontal one.
                bits = vertical ? ((bits & ~2LL) | 1LL) : ((bits & ~1LL) | 2LL);
                m_pDatabase->ExecuteSQL(QStringLiteral("UPDATE KV_LOG_LAYER SET BITMASK = ") +
                                        QString::number(bits) + QStringLiteral(" WHERE ") +
                                        lc::OneLayerFilter(m_strPrjId, m_strConfigId, m_strTrackId, id));
            }
        });
    } catch (const kv::DbError& e) {
        showDbError(e, 0);
    }
}

// True when the selected source layer has OBJ_TYPE 70, the kind that brings the companion track
// along. The type arrives as text and is compared as a number. A missing key, row or database
// answers false, so nothing more is added.
bool CLogBuilderDlg::IsCorePhotoLayer() {
    if (!m_pDatabase || m_strSrcPrjId.isEmpty() || m_strSrcLayerId.isEmpty())
        return false;
    try {
        const auto rows = m_pDatabase->selectTexts(
            QStringLiteral("SELECT OBJ_TYPE FROM KV_LOG_LAYER WHERE ") + lc::ConfigFilter(m_strSrcPrjId) +
            QStringLiteral(" AND ID = ") + kv::sqlQuote(m_strSrcLayerId));
        double type = 0;
        return !rows.empty() && ParseDoubleText(rows.front().value(0), type) && type == 70;
    } catch (const kv::DbError&) {
        return false;
    }
}

// Adds the template's Core Photo Magnify track next to the current one, without a question or a
// name prompt. It runs after OnAdd's own copy has been placed.
void CLogBuilderDlg::AddCorePhotoMagnifyTrack() {
    WaitCursor wait;
    if (!EnsureConfigFromAvailable())
        return;
    if (m_strSrcPrjId.isEmpty() || m_strSrcConfigId.isEmpty() || m_strSrcTrackId.isEmpty() ||
        m_strPrjId.isEmpty() || m_strConfigId.isEmpty())
        return;
    // The copy just placed has its position only in the list, and the reload after the next copy
    // would drop it.
    WriteTrackOrder();
    // The companion comes from the template log; the user's source choice is
    // put back afterwards.
    const QString userLog = m_strSrcPrjId;
    const QString userTrack = m_strSrcTrackId;
    // copyOneTrack reads its source from these members. They are restored right after the call, so
    // no return may be put between the swap and the restore, or the user's source choice would be
    // lost.
    m_strSrcPrjId = kSystem;
    m_strSrcTrackId = kCorePhotoTrack;
    const int selected = curSel(IdTracks);
    const bool copied = copyOneTrack(kCorePhotoTrack);
    m_strSrcPrjId = userLog;
    m_strSrcTrackId = userTrack;
    if (copied)
        placeCopiedTrack(selected);
    FixAgeFormationBits();
}

// ---------------------------------------------------------------------------
// The record dialogs

void CLogBuilderDlg::OnChooseSourceLog() {
    CRecProjectBox box;
    box.m_set.setConnection(m_pDatabase);
    if (RunLookupTable(box, this, QStringLiteral("Log Format List")) == kv::IdOk)
        LoadAvailableLog(box.m_set.m_ID);
}

// Runs the configuration dialog and brings the builder in line with its result: a deletion starts
// over, a rename moves the key, and an open document's configuration record is updated.
void CLogBuilderDlg::OnLogConfig() {
    if (m_strConfigId.isEmpty() || !m_pProjectSet)
        return;
    CLogConfigDlg dlg(this);
    dlg.m_pProjectSet = m_pProjectSet;
    dlg.m_pDatabase = m_pDatabase;
    dlg.m_strConfigId = m_strConfigId;
    if (m_pDoc)
        dlg.m_strUnits = m_pDoc->m_units;
    dlg.doModal();
    if (!dlg.m_bChanged && !dlg.m_bDeleted)
        return;
    m_bModified = true;
    if (dlg.m_bDeleted) {
        // The configuration went with its tracks: start again from the log's first.
        m_strConfigId.clear();
        // With the key cleared, this picks the log's next configuration or creates a new Striplog,
        // so that the reload has something to show.
        EnsureActiveConfig();
        LoadActiveTracks();
        return;
    }
    // Filters on tracks and layers contain the configuration ID, so after a rename the old one
    // would match nothing.
    if (dlg.m_set.m_ID != m_strConfigId) {
        m_strConfigId = dlg.m_set.m_ID;
        resetContent(IdLog);
        addString(IdLog, m_strConfigId);
        setCurSel(IdLog, 0);
    }
    // An open document has its own record of the configuration; copying the edited fields into it
    // saves a reload.
    if (m_pDoc && m_pDoc->m_pConfigSet)
        m_pDoc->m_pConfigSet->CopyFrom(dlg.m_set);
}

void CLogBuilderDlg::OnTrackConfig() {
    const int index = curSel(IdTracks);
    if (index < 0 || !m_pProjectSet)
        return;
    // Only the keys are filled and the set is not opened here; they tell the dialog which
    // configuration the track belongs to.
    CLogConfigSet config(m_pDatabase);
    config.m_PRJ_ID = m_pProjectSet->m_ID;
    config.m_ID = m_strConfigId;
    const QString line = stringAt(IdTracks, index);
    CLogTrackDlg dlg(this);
    dlg.m_pConfigSet = &config;
    dlg.m_strTrackId = TrackIdOf(line);
    dlg.m_pDoc = m_pDoc;
    dlg.doModal();
    if (!dlg.m_bChanged && !dlg.m_bDeleted)
        return;
    m_bModified = true;
    // An added or deleted track changes the rows themselves, so the list is rebuilt. A rename
    // alone is patched into the line below.
    if (dlg.m_bDeleted || dlg.m_bAdded) {
        LoadActiveTracks();
        return;
    }
    if (dlg.m_set.m_ID != TrackIdOf(line)) {
        // Keeps everything up to and including the last tab, so flag and width stay and only the
        // ID after them is exchanged.
        const QString renamed = line.left(line.lastIndexOf(QLatin1Char('\t')) + 1) + dlg.m_set.m_ID;
        deleteString(IdTracks, index);
        insertString(IdTracks, index, renamed);
        setCurSel(IdTracks, index);
        m_strTrackId = dlg.m_set.m_ID;
        LoadActiveLayers();
    }
}

// Opens the layer sheet on the selected layer and, once it reports success, reloads the layers,
// since ID, well and order may have changed.
void CLogBuilderDlg::OnLayerConfig() {
    const int index = curSel(IdLayers);
    if (index < 0 || !m_pProjectSet || m_strTrackId.isEmpty())
        return;
    const QString layerId = LayerIdOf(stringAt(IdLayers, index));
    if (!s_layerSheet) {
        AppMessageBox(QStringLiteral("Layer Configuration is not available."), kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    // Carries the three keys only. The layer ID goes separately, and the primary well is passed
    // for the case without a document.
    CLogTrackSet track(m_pDatabase);
    track.m_PRJ_ID = m_pProjectSet->m_ID;
    track.m_LOG_CONFIG_ID = m_strConfigId;
    track.m_ID = m_strTrackId;
    if (!s_layerSheet(this, track, layerId, m_pDoc, primaryUwi()))
        return;
    m_bModified = true;
    LoadActiveLayers();
    // The list may be shorter after the reload: with row 2 of three edited and two left, row 1 is
    // selected. An empty list gives -1 and no selection.
    const int at = std::min(index, count(IdLayers) - 1);
    if (at >= 0)
        setCurSel(IdLayers, at);
}

// ---------------------------------------------------------------------------
// Commands and closing

bool CLogBuilderDlg::onCommand(int id, kv::Notify code) {
    using N = kv::Notify;
    switch (id) {
    case IdSrcLog:
        if (code == N::SelChange) {
            m_strSrcPrjId = itemText(IdSrcLog);
            LoadAvailableConfig();
        }
        return true;
    case IdSrcLogButton:
        if (code == N::Clicked)
            OnChooseSourceLog();
        return true;
    case IdSrcTracks:
        if (code == N::SelChange)
            OnSelectSourceTrack(curSel(IdSrcTracks));
        return true;
    case IdSrcLayers:
        if (code == N::SelChange)
            OnSelectSourceLayer(curSel(IdSrcLayers));
        return true;
    case IdTracks:
        if (code == N::SelChange)
            OnSelectActiveTrack(curSel(IdTracks));
        else if (code == N::DoubleClicked) {
            // A blank flag asks for a toggle. It applies to the selected row, the same as the
            // Show/Hide button.
            SetTrackDisplay(QLatin1Char(' '));
            RecomputeLogWidth();
        }
        return true;
    case IdLayers:
        if (code == N::SelChange)
            OnSelectActiveLayer(curSel(IdLayers));
        return true;
    case IdTrackWidth:
        if (code == N::KillFocus)
            OnTrackWidthKillFocus();
        return true;
    default:
        break;
    }
    if (code == N::Clicked) {
        switch (id) {
        case IdAdd: OnAdd(); return true;
        case IdAddAll: OnAddAll(); return true;
        case IdDelete: OnDelete(); return true;
        case IdShowHide:
            SetTrackDisplay(QLatin1Char(' '));
            RecomputeLogWidth();
            return true;
        case IdShowAll: SetAllTracksDisplay(QLatin1Char('Y')); return true;
        case IdHideAll: SetAllTracksDisplay(QLatin1Char('N')); return true;
        case IdMove: OnMove(); return true;
        case IdLogConfig: OnLogConfig(); return true;
        case IdTrackConfig: OnTrackConfig(); return true;
        case IdLayerConfig: OnLayerConfig(); return true;
        default: break;
        }
    }
    return kv::Dialog::onCommand(id, code);
}

void CLogBuilderDlg::onOK() {
    // Enter closes as Exit does: a pending track order is written, not lost.
    WriteTrackOrder();
    // Has to come before the hand-over to the document, as it brings m_dLogWidth in line with the
    // list.
    RecomputeLogWidth();
    if (m_pDoc)
        m_pDoc->m_trackWidthSum = m_dLogWidth;
    endDialog(kv::IdOk);
}

// Exit is not an undo. Earlier edits are already in the database, so it stores the pending order
// and width just as onOK does; only the dialog's result differs.
void CLogBuilderDlg::onCancel() {
    WriteTrackOrder();
    RecomputeLogWidth();
    if (m_pDoc)
        m_pDoc->m_trackWidthSum = m_dLogWidth;
    endDialog(kv::IdCancel);
}

// Hands the width to the document however the window goes away; after onOK or onCancel it repeats
// the same value. It writes nothing to the database.
void CLogBuilderDlg::onDestroy() {
    if (m_pDoc)
        m_pDoc->m_trackWidthSum = m_dLogWidth;
    kv::Dialog::onDestroy();
}
