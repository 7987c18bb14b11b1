// The import dialogs the document opens by name.
#include "import/install.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "common/progress_sink.h"
#include "import/ags_import_dlg.h"
#include "import/column_import_dlgs.h"
#include "import/curve_import_dlg.h"
#include "import/las_import_dlg.h"
#include "import/mapped_import_dlgs.h"
#include "import/ags_import.h"
#include "import/ascii_curve_import.h"
#include "import/fixed_column_import.h"
#include "import/mapped_imports.h"
#include "import/replacing_imports.h"
#include "data/doc_services.h"
#include "import/las_transfer_db.h"
#include "import/las_well_import.h"
#include "platform/db_error.h"
#include "schema/well_sets.h"

namespace {

// Whether the well keeps metric depths (an unreadable well counts as metric).
bool WellIsMetric(CDynaDatabase* db, const QString& uwi) {
    try {
        CWellSet well(db);
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
        well.Open();
        const QString units = well.IsEOF() ? QString() : well.m_STORAGE_UNITS;
        well.Close();
        return CDTLASODBCSource::DepthUnitOf(units) == u"M";
    } catch (const kv::DbError&) {
        return true;
    }
}

// Whether the log is drawn horizontally (an unreadable log counts as vertical).
bool LogIsHorizontal(CDynaDatabase* db, const QString& projectId) {
    if (!db || projectId.isEmpty())
        return false;
    try {
        const auto rows = db->selectTexts(QStringLiteral("SELECT OBJ_TYPE FROM KV_PROJECT WHERE ID = ?"), {projectId});
        return !rows.empty() && rows[0].value(0).compare(QLatin1String("horz"), Qt::CaseInsensitive) == 0;
    } catch (const kv::DbError&) {
        return false;
    }
}

// Maps the fields in their order onto the file's columns.
void MapInOrder(CFieldMapping& mapping, const std::vector<QString>& captions) {
    int n = 1;
    for (const QString& caption : captions)
        mapping.MapFieldToColumn(caption, QStringLiteral("Column %1").arg(n++));
}

// The imports of a mapping window, without the window: a comma-separated
// file whose columns are the kind's fields in order.
ReplacingImport MappedReplacingImport(MappedKind kind) {
    return {CMappedImport::Title(kind), [kind](CDynaDatabase& db, const ReplacingImportRequest& r) {
                QStringList ids;
                if (kind == MappedKind::Range || kind == MappedKind::Percent) {
                    try {
                        ids = CMappedImport::DataIdsOf(db, kind, r.log, true);
                    } catch (const kv::DbError& e) {
                        CColumnImportResult failed;
                        failed.message = e.text();
                        return failed;
                    }
                }
                CMappedImport imp(kind, ids);
                imp.uwi = r.uwi;
                imp.group = r.group.isEmpty() ? QStringLiteral("1") : r.group;
                imp.dataFile = r.file;
                imp.delimiterCode = 0;
                imp.horizontal = LogIsHorizontal(&db, r.log);
                std::vector<QString> captions;
                for (const CMappedField& f : imp.fields)
                    captions.push_back(f.caption);
                MapInOrder(imp.mapping, captions);
                return imp.Import(db);
            }};
}

// Long work without a window: the imports run for a rule or a test.
class SilentProgress : public kv::ProgressSink {
public:
    bool progress(double, const QString&) override { return true; }
    bool cancelled() const override { return false; }
};

// The LAS curve import of a curve layer, without its window shown: the
// request's group names the well's curve, filled from the file curve of that
// name (else the file's first after the depth), merged.
CColumnImportResult LasCurveImport(CDynaDatabase& db, const ReplacingImportRequest& r) {
    CColumnImportResult out;
    CLasImportDlg dlg;
    dlg.m_pDatabase = &db;
    dlg.m_strUwi = r.uwi;
    dlg.m_strCurveId = r.group;
    dlg.m_makeProgress = [](const QString&) { return std::make_unique<SilentProgress>(); };
    dlg.create();
    dlg.ReadFile(r.file);
    int index = dlg.findStringExact(CLasImportDlg::IdCurveList, -1, r.group);
    if (index < 0)
        index = std::min(1, dlg.count(CLasImportDlg::IdCurveList) - 1);
    dlg.setCurSel(CLasImportDlg::IdCurveList, index);
    dlg.OnImport();
    switch (dlg.LastOutcome()) {
    case CLasImportDlg::Outcome::Written:
        out.ok = true;
        break;
    case CLasImportDlg::Outcome::Kept:
        out.keptStoredRows = true;
        break;
    case CLasImportDlg::Outcome::Cancelled:
        out.cancelled = true;
        break;
    default:
        break;
    }
    out.message = dlg.m_strInfo;
    dlg.destroyWindow();
    return out;
}

// The LAS reader's import of a whole file into the well: every curve it can
// give, its core data and sections, the well's empty fields.
CColumnImportResult LasReaderImport(CDynaDatabase& db, const ReplacingImportRequest& r) {
    CColumnImportResult out;
    CLasWellImport las(&db);
    SilentProgress progress;
    las.m_pProgress = &progress;
    if (!las.Read(r.file)) {
        out.message = las.Error();
        return out;
    }
    CLasWellImport::Options options;
    options.uwi = r.uwi;
    options.curves = las.AllCurves();
    const CLasWellImport::Result done = las.Import(options);
    out.ok = done.ok;
    out.cancelled = done.cancelled;
    out.keptStoredRows = done.keptStoredRows;
    out.message = done.message;
    return out;
}

} // namespace

void InstallImportDialogs() {
    // Each import that replaces stored rows is also registered without its
    // window, for the rules that reach them all. The ASCII curves: depth in
    // the first column, then the log's curve layers in their order, replaced.
    RegisterReplacingImport({QStringLiteral("ASCII Curve Import"), [](CDynaDatabase& db, const ReplacingImportRequest& r) {
                                 CColumnImportResult out;
                                 CAsciiCurveMapping m;
                                 m.dataFile = r.file;
                                 m.delimiterCode = 0;
                                 try {
                                     m.FillCurveList(db, r.log);
                                 } catch (const kv::DbError& e) {
                                     out.message = e.text();
                                     return out;
                                 }
                                 m.ScanDataFile();
                                 m.SetDepthColumn(0);
                                 for (int row = 0; row < int(m.curves.size()) && row + 1 < m.columns.size(); ++row)
                                     m.DropColumn(row + 1, row, false);
                                 const CAsciiCurveMapping::Result done = m.Import(db, r.uwi);
                                 out.ok = done.ok;
                                 out.cancelled = done.cancelled;
                                 out.keptStoredRows = done.keptStoredRows;
                                 out.message = done.message;
                                 return out;
                             }});
    kv::RegisterDialogMaker(kv::dialogs::kAsciiImport, [](kv::DialogArgs& a) {
        CDragDropASCII_ImportDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        dlg.m_strProjectId = a.key;
        // The log's curves reload after each import.
        dlg.m_pDoc = GetActiveKelvaneDoc();
        return dlg.doModal();
    });
    RegisterReplacingImport({QStringLiteral("Core Data Import"), [](CDynaDatabase& db, const ReplacingImportRequest& r) {
                                 CCorePlugImport imp;
                                 imp.dataFile = r.file;
                                 imp.delimiterCode = 0;
                                 MapInOrder(imp.mapping, imp.mapping.captions);
                                 return imp.Import(db, r.uwi);
                             }});
    kv::RegisterDialogMaker(kv::dialogs::kCoreDataImport, [](kv::DialogArgs& a) {
        CDragDropCoreImportDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        return dlg.doModal();
    });
    // The mapping imports of well data: the log document's well, project and orientation.
    auto mapped = [](MappedKind kind) {
        RegisterReplacingImport(MappedReplacingImport(kind));
        return [kind](kv::DialogArgs& a) {
            CDragDropMappedImportDlg dlg(kind, a.parent);
            dlg.m_pDatabase = a.db;
            dlg.m_strUwi = a.uwi;
            dlg.m_pDoc = GetActiveKelvaneDoc();
            dlg.m_strProjectId = a.key; // the open log
            dlg.m_askSlideOptions = [parent = a.parent](bool& verbal, bool& merged) {
                if (!kv::IsDialogRegistered(kv::dialogs::kSlideImportOptions))
                    return false;
                kv::DialogArgs o;
                o.parent = parent;
                o.in = std::pair<bool, bool>(verbal, merged);
                if (kv::OpenRegisteredDialog(kv::dialogs::kSlideImportOptions, o) != kv::IdOk)
                    return false;
                const auto* chosen = std::any_cast<std::pair<bool, bool>>(&o.out);
                if (!chosen)
                    return false;
                std::tie(verbal, merged) = *chosen;
                return true;
            };
            if (kind == MappedKind::Range || kind == MappedKind::Percent) {
                // The key is "data ID|project" (the data ID empty from the document's menu).
                const int bar = a.key.indexOf(u'|');
                if (bar >= 0) {
                    dlg.m_strPreselectedId = a.key.left(bar);
                    dlg.m_strProjectId = a.key.mid(bar + 1);
                }
            }
            dlg.m_bHorizontal = LogIsHorizontal(a.db, dlg.m_strProjectId);
            const int result = dlg.doModal();
            if (kind == MappedKind::Survey)
                a.out = dlg.m_nImported ? dlg.m_strGroup : QString();
            return result;
        };
    };
    kv::RegisterDialogMaker(kv::dialogs::kDipMeterImport, mapped(MappedKind::DipMeter));
    kv::RegisterDialogMaker(kv::dialogs::kMdtImport, mapped(MappedKind::Mdt));
    kv::RegisterDialogMaker(kv::dialogs::kPerforationImport, mapped(MappedKind::Perforation));
    kv::RegisterDialogMaker(kv::dialogs::kSurveyImport, mapped(MappedKind::Survey));
    kv::RegisterDialogMaker(kv::dialogs::kSlideRotateImport, mapped(MappedKind::Slide));
    const auto range = mapped(MappedKind::Range), percent = mapped(MappedKind::Percent);
    kv::RegisterDialogMaker(kv::dialogs::kRangeImport, [range, percent](kv::DialogArgs& a) {
        // From the document: key "1" ranged or "2" percent, "|", "|" and the log.
        // From a range layer: key = its data ID, in = its log.
        if (const auto* project = std::any_cast<QString>(&a.in)) {
            a.key = a.key + u'|' + *project;
            return range(a);
        }
        const bool pct = a.key.startsWith(u'2');
        a.key = a.key.section(u'|', 1);
        return pct ? percent(a) : range(a);
    });
    // The fixed-column file of the survey and the curve windows: blank
    // separated, depth first.
    RegisterReplacingImport({QStringLiteral("Survey Import (columns)"), [](CDynaDatabase& db, const ReplacingImportRequest& r) {
                                 CFixedColumnImport imp;
                                 imp.dataFile = r.file;
                                 return imp.ImportSurvey(db, r.uwi, r.group, 1, 2, 3);
                             }});
    RegisterReplacingImport({QStringLiteral("Curve Import (columns)"), [](CDynaDatabase& db, const ReplacingImportRequest& r) {
                                 CFixedColumnImport imp;
                                 imp.dataFile = r.file;
                                 return imp.ImportCurve(db, r.uwi, r.group, 1, 2, true);
                             }});
    kv::RegisterDialogMaker(kv::dialogs::kOldSurveyImport, [](kv::DialogArgs& a) {
        CDrSvImp dlg(a.parent);
        dlg.CheckDatabase(a.db, a.uwi);
        dlg.m_pDoc = GetActiveKelvaneDoc();
        dlg.m_pDocContext = a.context;
        return dlg.doModal();
    });
    // The curve layer's imports into its one curve: key = the curve, context = the log document.
    kv::RegisterDialogMaker(kv::dialogs::kAsciiCurveImport, [](kv::DialogArgs& a) {
        CCurveImport dlg(a.parent);
        dlg.CheckDatabase(a.db, a.uwi);
        dlg.m_strCurveId = a.key;
        dlg.m_strCurveName = a.key;
        dlg.m_pDoc = GetActiveKelvaneDoc();
        dlg.m_pDocContext = a.context;
        return dlg.doModal();
    });
    RegisterReplacingImport({QStringLiteral("LAS Import"), LasCurveImport});
    // Started from the program as a program of its own (LAS...), it writes the same way.
    RegisterReplacingImport({QStringLiteral("LAS Reader"), LasReaderImport});
    kv::RegisterDialogMaker(kv::dialogs::kLasCurveImport, [](kv::DialogArgs& a) {
        CLasImportDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        dlg.m_strCurveId = a.key;
        dlg.m_pDoc = GetActiveKelvaneDoc();
        return dlg.doModal();
    });
    RegisterReplacingImport({QStringLiteral("Import AGS Data"), [](CDynaDatabase& db, const ReplacingImportRequest& r) {
                                 CAgsImport imp;
                                 imp.file = r.file;
                                 return imp.Import(db);
                             }});
    kv::RegisterDialogMaker(kv::dialogs::kImportAgs, [](kv::DialogArgs& a) {
        CImportAGSDataDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        return dlg.doModal();
    });
    RegisterReplacingImport({QStringLiteral("Core Photo Import"), [](CDynaDatabase& db, const ReplacingImportRequest& r) {
                                 CCorePhotoImport imp;
                                 imp.dataFile = r.file;
                                 imp.delimiterCode = 0;
                                 imp.group = r.group.isEmpty() ? QStringLiteral("Core Photos") : r.group;
                                 imp.metric = WellIsMetric(&db, r.uwi);
                                 MapInOrder(imp.mapping, imp.mapping.captions);
                                 return imp.Import(db, r.uwi);
                             }});
    kv::RegisterDialogMaker(kv::dialogs::kCorePhotoImport, [](kv::DialogArgs& a) {
        CDragDropCorePhotoImportDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        dlg.m_strGroup = a.key; // a preset core photo group
        dlg.m_bMetric = WellIsMetric(a.db, a.uwi);
        return dlg.doModal();
    });
}
