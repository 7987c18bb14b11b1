/*
 * Drives the import window of each MappedKind: it fills the field and group lists, asks for the
 * data file and hands the user's choices to CMappedImport. m_import holds the kind's fields and
 * the slide options, and onInitDialog builds it anew on each load. Checking, loading, saving and
 * importing work on copies of it, because the mapping shown in the lists comes from the base
 * class's CurrentMapping(). FillGroupList finds out whether there is a target to import into; when
 * there is none it sets m_bEnded, and OpenDataFile then returns without asking for a file.
 */
#include "import/mapped_import_dlgs.h"

#include "common/dyna_database.h"
#include "data/doc_services.h"
#include "import/delimited_lines.h"
#include "import/progress_dlg_sink.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

#include <QFileInfo>

namespace {

constexpr unsigned kError = kv::mb::Ok | kv::mb::IconError;
constexpr unsigned kInfo = kv::mb::Ok | kv::mb::IconInformation;
const QString kDataFilter = QStringLiteral(
    "All Files (*.*) |*.*|ASCII files (*.asc) |*.asc |CSV files (*.csv) |*.csv|Text files (*.txt) |*.txt||");

// What each kind calls its file, its map files and its targets.
struct KindTexts {
    const char* dataTitle;
    const char* mapName; // "Dip Meter Data" -> "... Map files", "... Mapping File"
    // Shown by FillGroupList when the list stays empty. Perforations and slides leave it blank,
    // since FillGroupList returns for them before it gets that far.
    const char* noGroups;
    const char* helpTopic = ""; // F1; empty: by template number
};

// The pointers refer to string literals, so they stay valid after the returned struct is gone.
KindTexts TextsOf(MappedKind kind) {
    switch (kind) {
    case MappedKind::DipMeter:
        return {"Open Dip Meter Data File", "Dip Meter Data",
                "There are currently no dip meter groups defined for this well\nPlease create a dip meter group to "
                "import into first: double-click the Dip Meter layer of the log and name the group, then import "
                "again.",
                "Chapter One-File Menu.htm#tt"};
    case MappedKind::Mdt:
        return {"Open MDT Data File", "MDT Data",
                "There are currently no MDT Runs defined for this well\nPlease create an MDT Run to import into first "
                "(Reports > MDT...), then import again.",
                "Chapter One-File Menu.htm#xx"};
    case MappedKind::Perforation:
        return {"Open Perforation Interval File", "Perforation Interval", ""};
    case MappedKind::Range:
        return {"Open Range Data File", "Range Data",
                "There are currently no range data layers defined for this well\nPlease create one to import into first.",
                "Chapter One-File Menu.htm#af"};
    case MappedKind::Percent:
        return {"Open Percent Data File", "Percent Data",
                "There are currently no percent data layers defined for this well\nPlease create one to import into "
                "first.",
                "Chapter One-File Menu.htm#ae"};
    case MappedKind::Survey:
        return {"Open Dir. Survey File", "Directional Survey",
                "There are currently no directional survey groups defined for this well\nPlease create a survey group "
                "to import into first.",
                "Chapter One-File Menu.htm#w"};
    case MappedKind::Slide:
        return {"Open Slide Data File", "Slide Data", "", "Chapter One-File Menu.htm#dddd"};
    }
    return {"", "", ""};
}

} // namespace

CDragDropMappedImportDlg::CDragDropMappedImportDlg(MappedKind kind, QWidget* parent)
    : CDragDropImportDlg(parent), m_kind(kind), m_import(kind) {
    setHelpTopic(QLatin1String(TextsOf(kind).helpTopic));
    // Returning false keeps the options as they are, so slides can be imported even if the owner
    // of the dialog installs no question of its own.
    m_askSlideOptions = [](bool& verbal, bool& merged) {
        (void)verbal;
        (void)merged;
        return false; // the slide options dialog belongs to the well data layers
    };
}

bool CDragDropMappedImportDlg::onInitDialog() {
    if (!m_pDatabase)
        return false;
    // The slide options keep their last confirmed values over a reload.
    const bool verbal = m_import.verbal, merged = m_import.merged;
    // A fresh object drops the fields, mapping and preselected ID of the previous load, so
    // whatever must survive is put back below.
    m_import = CMappedImport(m_kind);
    if (m_kind == MappedKind::Slide) {
        m_import.verbal = verbal;
        m_import.merged = merged;
        // Needed because the constructor built the field list with the default options; with
        // verbal on and merged off, the Orientation field has to be added.
        m_import.RebuildSlideFields();
    }
    if (m_kind == MappedKind::Range || m_kind == MappedKind::Percent) {
        try {
            // System layers are included here (last argument false), so their IDs can be mapped as
            // fields, whereas FillGroupList leaves them out when it looks for a target.
            m_import = CMappedImport(m_kind, CMappedImport::DataIdsOf(*m_pDatabase, m_kind, m_strProjectId, false));
        } catch (const kv::DbError& e) {
            kv::ui().messageBox(e.text(), e.state(), kv::mb::Ok);
        }
        // Set after the assignment above, which would otherwise wipe it. LoadMapping needs it to
        // understand older map files.
        m_import.preselectedId = m_strPreselectedId;
    }
    // Cleared before the base class initialises, so that a flag left from an earlier load cannot
    // make OpenDataFile return at once.
    m_bEnded = false;
    if (!CDragDropImportDlg::onInitDialog())
        return false;
    if (m_strDataFile.isEmpty() || m_nReload)
        setWindowTitle(CMappedImport::Title(m_kind));
    // Range, percent and perforation imports hide the list with its label. Slides hide the list
    // but use the label as a heading, and surveys keep the label they came with.
    switch (m_kind) {
    case MappedKind::DipMeter:
        setItemText(IdGroupLabel, QStringLiteral("Dip Meter Group"));
        break;
    case MappedKind::Mdt:
        setItemText(IdGroupLabel, QStringLiteral("MDT Run"));
        break;
    case MappedKind::Survey:
        break;
    case MappedKind::Slide:
        setItemText(IdGroupLabel, QStringLiteral("Slides"));
        showItem(IdGroup, false);
        break;
    default:
        showItem(IdGroup, false);
        showItem(IdGroupLabel, false);
        break;
    }
    return true;
}

// The number given with each caption is the field's position in m_import.fields.
void CDragDropMappedImportDlg::FillFieldList() {
    int i = 0;
    for (const CMappedField& f : m_import.fields)
        AddField(f.caption, i++);
}

// Fills the group list and sets m_strGroup to the selected entry. For range and percent data the
// entries are the data IDs of the log's layers, and the list itself is hidden.
void CDragDropMappedImportDlg::FillGroupList() {
    resetContent(IdGroup);
    QStringList groups;
    try {
        if (m_kind == MappedKind::Range || m_kind == MappedKind::Percent)
            groups = CMappedImport::DataIdsOf(*m_pDatabase, m_kind, m_strProjectId, true);
        else if (m_kind == MappedKind::DipMeter || m_kind == MappedKind::Mdt || m_kind == MappedKind::Survey)
            groups = CMappedImport::GroupsOf(*m_pDatabase, m_kind, m_strUwi);
        else
            return;
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), e.state(), kv::mb::Ok);
    }
    for (const QString& g : groups)
        addString(IdGroup, g);
    if (groups.isEmpty()) {
        kv::ui().messageBox(QString::fromLatin1(TextsOf(m_kind).noGroups), QStringLiteral("System Message"), kError);
        // Nothing to import into (the import takes only the well's own
        // groups): the window closes before a file is asked for.
        m_bEnded = true;
        endDialog(kv::IdOk);
        return;
    }
    // The first entry is the fallback when the preselected ID is empty or not in the list; the
    // comparison ignores case.
    int sel = 0;
    if (!m_strPreselectedId.isEmpty())
        for (int i = 0; i < groups.size(); ++i)
            if (groups[i].compare(m_strPreselectedId, Qt::CaseInsensitive) == 0)
                sel = i;
    setCurSel(IdGroup, sel);
    m_strGroup = groups[sel];
}

void CDragDropMappedImportDlg::OpenDataFile() {
    if (m_bEnded)
        return;
    const QString path = kv::ui().openFileName(QString::fromLatin1(TextsOf(m_kind).dataTitle), QString(), kDataFilter);
    if (path.isEmpty())
        return;
    const QString prefix = m_kind == MappedKind::Survey ? QStringLiteral("Directional Survey Point Import -- ")
                                                        : CMappedImport::Title(m_kind) + QStringLiteral(" -- ");
    TakeDataFile(path, prefix);
}

void CDragDropMappedImportDlg::ScanDataFile() {
    // IsHeaderLine splits a line by m_import.delimiterCode, so the dialog's current delimiter is
    // copied in before each test.
    ScanColumns([this](const QString& line) {
        m_import.delimiterCode = m_nDelimiter;
        return m_import.IsHeaderLine(line);
    });
    // Survey stations hold numbers only: a file of nothing else has no data at all.
    if (m_kind == MappedKind::Survey && m_nColumnCount < 0 && QFileInfo::exists(m_strDataFile))
        kv::ui().messageBox(QStringLiteral("Failed to find any valid data in file\n*Note: Data lines that contain "
                                           "ALPHABETIC data are invalid."),
                            QStringLiteral("Failed to Set Delimiter"), kInfo);
    if (m_kind != MappedKind::Slide)
        return;
    // The question gets copies, so values changed in it and then not confirmed never reach
    // m_import.
    bool verbal = m_import.verbal, merged = m_import.merged;
    if (m_askSlideOptions && m_askSlideOptions(verbal, merged)) {
        m_import.verbal = verbal;
        // Merged means orientation and angle share one column, which has a meaning only with
        // verbal orientations; without verbal it is forced off.
        m_import.merged = verbal && merged;
    }
    // The field list must follow the options: Orientation is offered when verbal is on and merged
    // is off. Captions that are no longer offered also lose their mapping.
    m_import.RebuildSlideFields();
    resetContent(IdFields);
    FillFieldList();
}

// Puts the columns now chosen in the dialog into a copy and lets CMappedImport judge them; the
// mapping in m_import stays as it was.
QString CDragDropMappedImportDlg::CheckMandatoryFields() {
    CMappedImport imp = m_import;
    imp.mapping.mapped = CurrentMapping().mapped;
    return imp.CheckMandatoryFields();
}

QString CDragDropMappedImportDlg::MapFilter() const {
    const QString ext = QString::fromLatin1(CMappedImport::Extension(m_kind));
    const QString name = m_kind == MappedKind::Survey ? QStringLiteral("Directional Survey") : QString::fromLatin1(TextsOf(m_kind).mapName);
    // Both %2 marks take the extension, so dip meter data gives "Dip Meter Data Map files (*.dmm)
    // |*.dmm||".
    return QStringLiteral("%1 Map files (*.%2) |*.%2||").arg(name, ext);
}

QString CDragDropMappedImportDlg::MapTitle() const {
    return QString::fromLatin1(TextsOf(m_kind).mapName) + QStringLiteral(" Mapping File");
}

// The callback loads into a copy and passes the mapping out through m and the survey group through
// the captured variable. If the callback never runs, group stays empty and the present selection
// is kept.
void CDragDropMappedImportDlg::LoadMappingFile() {
    QString group;
    const QString title = m_kind == MappedKind::Survey ? QStringLiteral("Open Dir. Survey Mapping File") : MapTitle();
    LoadMappingWith(title, MapFilter(), [this, &group](const QString& path, CFieldMapping& m, QString* why) {
        CMappedImport imp = m_import;
        imp.group = QStringLiteral("1"); // a file without SURVEY_GROUP looks for group 1
        const bool ok = imp.LoadMapping(path, why);
        m = imp.mapping;
        group = imp.group;
        return ok;
    });
    if (m_kind == MappedKind::Survey && !group.isEmpty()) {
        // A group named in the file but absent from this well's list is ignored, so m_strGroup
        // keeps naming an entry of the list.
        const int at = findString(IdGroup, -1, group);
        if (at >= 0) {
            setCurSel(IdGroup, at);
            m_strGroup = stringAt(IdGroup, at);
        }
    }
}

void CDragDropMappedImportDlg::WriteMappingSection() {
    // Comes first because the callback below reads m_strGroup, which has to match what the window
    // shows.
    updateData(true);
    WriteMappingWith([this](const QString& path, const CFieldMapping& m, QString* why) {
        CMappedImport imp = m_import;
        imp.mapping.mapped = m.mapped;
        imp.group = m_strGroup;
        return imp.SaveMapping(path, why);
    });
}

void CDragDropMappedImportDlg::SaveMappingFile() {
    const QString title = m_kind == MappedKind::Survey ? QStringLiteral("Save Directional Survey Mapping File") : MapTitle();
    SaveMappingWith(title, MapFilter(), QLatin1Char('.') + QString::fromLatin1(CMappedImport::Extension(m_kind)));
}

// Collects the dialog's state into a copy, runs the import and reports the outcome. A cancelled
// import ends without a message; one where the user kept the stored rows is shown as information,
// not as an error.
void CDragDropMappedImportDlg::ImportData() {
    CMappedImport imp = m_import;
    imp.mapping.mapped = CurrentMapping().mapped;
    imp.dataFile = m_strDataFile;
    imp.delimiterCode = m_nDelimiter;
    imp.uwi = m_strUwi;
    imp.group = m_strGroup.trimmed();
    imp.horizontal = m_bHorizontal;
    CColumnImportResult r;
    {
        // The inner block ends the progress sink before the message box opens.
        CProgressDlgSink sink(this, CMappedImport::Title(m_kind));
        r = imp.Import(*m_pDatabase, &sink);
    }
    if (r.cancelled)
        return;
    kv::ui().messageBox(r.message, QStringLiteral("Database Message"), r.ok || r.keptStoredRows ? kInfo : kError);
    if (!r.ok)
        return;
    if (m_kind == MappedKind::Survey)
        m_nImported = 1;
    // Reached after a successful import only, and skipped when the dialog was opened without a
    // document.
    if (m_pDoc)
        m_pDoc->RefreshData(m_kind == MappedKind::DipMeter ? 0x10000080 : m_kind == MappedKind::Survey ? 8 : -1);
}
