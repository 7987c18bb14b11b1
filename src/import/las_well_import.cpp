#include "import/las_well_import.h"

#include "common/dyna_database.h"
#include "common/large_block_allocator.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/progress_sink.h"
#include "data/master_survey.h"
#include "forms/well_dlg.h"
#include "import/core_imports.h"
#include "import/las3.h"
#include "import/las_transfer_db.h"
#include "import/mapped_imports.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "schema/access_sets.h"
#include "schema/replaced_rows.h"
#include "schema/schema_registry.h"
#include "schema/well_access_policies.h"
#include "schema/well_sets.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

const QString kCaption = QStringLiteral("LAS Import");

// Which core plug field a LAS core mnemonic fills (the plug import's captions).
QString PlugCaptionOf(const QString& mnemonic) {
    struct Names {
        const char* caption;
        const char* names[8]; // ends at the first null
    };
    static const Names kMap[] = {
        {"Top", {"CORET", "TOP", "TOPD", "CTOP", "DEPT", "DEPTH", "DEP"}},
        {"Base", {"COREB", "BASE", "BOT", "BOTTOM", "CBOT"}},
        {"Sample #", {"SAMP", "SAMPLE", "SNUM", "SAMPLE_NO", "SMPL"}},
        {"Remarks", {"CDES", "DESC", "CDESC", "REMARK", "REMARKS"}},
        {"Por. (meas.)", {"POR", "PHI", "CPOR", "PORO"}},
        {"Por. (Helium)", {"PORHE", "PHIHE"}},
        {"Perm. [mD] (to air-Kair)", {"PERM", "KAIR", "CPERM"}},
        {"Gas Perm [mD] Kmax", {"KMAX"}},
        {"Gas Perm [mD] K90\u00b0", {"K90"}},
        {"Gas Perm [mD] KV", {"KV", "KVERT"}},
        {"Den. [kg/m\u00b3] (grain)", {"DEN", "RHOG", "GDEN", "DENG"}},
        {"Den. [kg/m\u00b3] (bulk)", {"RHOB", "BDEN"}},
        {"Sat. Frac. of Pore Vol. (Oil)", {"SO", "SOIL"}},
        {"Sat. Frac. of Pore Vol. (Water)", {"SW", "SWAT"}},
    };
    const QString m = mnemonic.trimmed().toUpper();
    for (const Names& entry : kMap)
        for (const char* n : entry.names)
            if (n && m == QLatin1String(n))
                return QString::fromUtf8(entry.caption);
    return {};
}

} // namespace

CLasWellImport::CLasWellImport(CDynaDatabase* db) : m_ask(kv::las::DefaultAsk()), m_pDatabase(db) {}

CLasWellImport::~CLasWellImport() = default;

bool CLasWellImport::Read(const QString& path) {
    m_bRead = false;
    m_bUnwrapped = false;
    m_curves.clear();
    m_commaCurves.clear();
    m_carriedNames.clear();
    m_depthUnit.clear();
    m_strError.clear();
    m_strPath = path;
    m_pReader = std::make_unique<CLas3>();
    m_pReader->SetProgressSink(m_pProgress);
    m_pReader->KeepReadableRows(true);
    int ok = m_pReader->Parse(path);
    if (m_pReader->WasCancelled()) {
        m_strError = QStringLiteral("Reading %1 was cancelled.").arg(QFileInfo(path).fileName());
        return false;
    }
    if (m_pReader->GetWrap()) {
        const QString copy = kv::las::OfferUnwrap(path, m_ask);
        if (copy.isEmpty()) {
            m_strError = QStringLiteral("%1 is wrapped: it was not unwrapped, so nothing can be imported.")
                             .arg(QFileInfo(path).fileName());
            return false;
        }
        m_bUnwrapped = true;
        m_strPath = copy;
        std::unique_ptr<CLas3> original = std::move(m_pReader);
        m_pReader = std::make_unique<CLas3>();
        m_pReader->SetProgressSink(m_pProgress);
        m_pReader->KeepReadableRows(true);
        ok = m_pReader->Parse(copy);
        if (ok && !m_pReader->GetWrap())
            kv::las::KeepOriginalNames(*m_pReader, *original);
    }
    m_pReader->SetProgressSink(nullptr);
    if (!ok) {
        m_strError = m_pReader->WasCancelled() ? QStringLiteral("Reading was cancelled.")
                                               : m_pReader->GetErrorText().trimmed();
        if (m_strError.isEmpty())
            m_strError = QStringLiteral("%1 could not be read.").arg(QFileInfo(m_strPath).fileName());
        return false;
    }
    m_commaCurves = kv::las::OfferDecimalCommas(*m_pReader, m_ask);
    m_depthUnit = kv::las::FileDepthUnit(*m_pReader);
    // Every curve after each block's depth curve, once; the curves of a later
    // block keep apart from an earlier block's of the same name.
    const std::vector<kv::las::CurveBlock> blocks = kv::las::CurveBlocks(*m_pReader);
    for (const kv::las::CurveBlock& block : blocks) {
        const Clas3ItemSet& set = *block.defs;
        for (std::size_t i = 0; i < set.size(); ++i) {
            if (i == block.depthAt)
                continue;
            const Clas3Item& item = set[i];
            // A second column of one mnemonic is a curve of its own.
            const QString& key = block.keys[i];
            bool numeric = false;
            bool commaRows = false;
            QString why = QStringLiteral("no data");
            if (block.data && i < block.data->m_columns.size()) {
                const Clas3Column& column = block.data->m_columns[i];
                // A text among numbers is a gap of that sample; a curve is left
                // out only when it holds no number, or nulls only.
                int numbers = 0, values = 0;
                for (int r = 0; r < column.RowCount(); ++r)
                    if (column.IsNumber(r)) {
                        ++numbers;
                        values += column.Number(r) != m_pReader->GetNullValue();
                    }
                numeric = values > 0;
                why = numeric             ? QString()
                      : numbers > 0       ? QStringLiteral("only null values")
                      : column.RowCount() ? QStringLiteral("text values")
                                          : why;
                // Not-a-number words ("-1.#IND0000", "NaN") are gaps, not texts.
                if (!numeric && numbers == 0 && column.RowCount() > 0) {
                    static const QRegularExpression kNotANumber(
                        QStringLiteral("^[+-]?(1\\.#(IND|QNAN|SNAN|INF)\\d*|NAN|INF|INFINITY)$"),
                        QRegularExpression::CaseInsensitiveOption);
                    bool markers = true;
                    for (int r = 0; markers && r < column.RowCount(); ++r)
                        markers = kNotANumber.match(column.ValueText(r).trimmed()).hasMatch();
                    if (markers)
                        why = QStringLiteral("only not-a-number values, \"%1\"").arg(column.ValueText(0).trimmed());
                }
                if (const std::vector<int> commas = column.DecimalCommaRows(); !commas.empty()) {
                    commaRows = true;
                    numeric = false;
                    why = QStringLiteral("text values: \"%1\" at line %2, a decimal comma")
                              .arg(column.ValueText(commas.front()))
                              .arg(block.data->m_rowLines[std::size_t(commas.front())]);
                }
                // A set whose index is no depth gives no curve the import can store.
                if (!block.indexRefusal.isEmpty()) {
                    numeric = false;
                    const Clas3Item& index = set[block.depthAt];
                    why = QStringLiteral("%1indexed by %2, not by depth")
                              .arg(blocks.size() > 1 ? QStringLiteral("set %1 ").arg(block.ordinal) : QString(),
                                   kv::las::IsTimeIndex(index) ? QStringLiteral("time") : block.depthUnit);
                }
            }
            auto known = std::find_if(m_curves.begin(), m_curves.end(), [&](const FileCurve& c) {
                return c.mnemonic.compare(key, Qt::CaseInsensitive) == 0;
            });
            if (known == m_curves.end()) {
                // Two names carried alike ("ρB", "σB") must not land in one
                // curve, nor two columns of one mnemonic ("SFLU", "SFLU_2").
                const QString carried = kv::las::CarriedCurveId(
                    item.m_mnemonic.isEmpty() ? CLas3::UnnamedCurveKey(i) : item.m_mnemonic, int(m_curves.size()) + 1);
                if (!item.m_mnemonic.isEmpty() && carried != item.m_mnemonic.trimmed())
                    m_carriedNames << QStringLiteral("%1 as %2").arg(item.m_mnemonic.trimmed(), carried);
                // A curve kept apart goes into a curve named by its set.
                QString into = block.apart[i] ? carried + u'_' + QString::number(block.ordinal) : carried;
                for (int n = 2; std::any_of(m_curves.begin(), m_curves.end(), [&](const FileCurve& c) {
                         return c.into.compare(into, Qt::CaseInsensitive) == 0 ||
                                c.mnemonic.compare(into, Qt::CaseInsensitive) == 0;
                     });
                     ++n)
                    into = carried + u'_' + QString::number(n);
                m_curves.push_back({key, item.m_unit.trimmed(), item.m_description.trimmed(), numeric, why, into, commaRows,
                                    std::size_t(block.ordinal - 1)});
            } else if (commaRows || known->commaRows) {
                // Numbers written with a decimal comma the user would not read
                // as such: the curve is left out rather than holed.
                if (commaRows && !known->commaRows)
                    known->why = why;
                known->numeric = false;
                known->commaRows = true;
            } else if (!known->numeric && numeric && block.indexRefusal.isEmpty()) {
                known->numeric = true;
                known->why.clear();
            }
        }
    }
    // A refusal names what the reader found against the lines it could not
    // read, so the user sees why where the import is made.
    auto why = [&] {
        QStringList lines;
        for (const QString& line : Findings().split(u'\n', Qt::SkipEmptyParts))
            for (const char* about : {"Data Line Error", "Illegal Character", "ASCII", "Definitions", "left out"})
                if (line.contains(QLatin1String(about), Qt::CaseInsensitive)) {
                    lines << line;
                    break;
                }
        return lines.isEmpty() ? QString() : QStringLiteral(":\n") + lines.join(u'\n');
    };
    const bool otherRows = CoreRowCount() > 0 || SectionRowCount() > 0;
    // Indexed by time throughout: refused before anyone is asked anything,
    // with the sections the import would leave out as well.
    if (const QString none = kv::las::NoDepthIndexRefusal(blocks); !none.isEmpty() && !otherRows) {
        QStringList said{none};
        for (const kv::las::SectionBlock& b : kv::las::SectionBlocks(*m_pReader, m_depthUnit))
            if (!b.refusal.isEmpty())
                said << b.refusal;
        m_strError = said.join(u'\n');
        return false;
    }
    // What of the file's layout keeps its curves' data out.
    auto layout = [&] {
        const QString lines = kv::las::DataLayoutProblems(*m_pReader);
        return lines.isEmpty() ? QString() : QStringLiteral(":\n") + lines;
    };
    if (m_curves.empty() && !otherRows) {
        m_strError = QStringLiteral("There is no curve information in this file") + why();
        // Data in a section the program does not store is named, with what
        // the user can do about it.
        if (const QString where = kv::las::DataElsewhere(*m_pReader); !where.isEmpty())
            m_strError += QStringLiteral(":\n") + where;
        else if (const QString missing = layout(); !missing.isEmpty())
            m_strError += m_strError.contains(u'\n') ? missing.mid(1) : missing;
        return false;
    }
    if (AllCurves().isEmpty() && !otherRows) {
        const QString found = why();
        const QString missing = layout();
        m_strError = found.isEmpty() && missing.isEmpty() ? QStringLiteral("The file holds no curve data to import.")
                                                          : QStringLiteral("The file holds no curve data to import") +
                                                                found + (found.isEmpty() ? missing : missing.mid(1));
        return false;
    }
    m_bRead = true;
    return true;
}

QString CLasWellImport::HeaderText() const {
    // A file refused before its version section was read has no header to show.
    if (!m_pReader || m_pReader->GetHeader().m_VERS <= 0)
        return {};
    return kv::las::HeaderSummary(*m_pReader);
}

QString CLasWellImport::Findings() const {
    if (!m_pReader)
        return {};
    // One finding a line: the reader runs some of them together after their line number.
    QString text = m_pReader->GetErrorText();
    static const QRegularExpression kRunTogether(QStringLiteral("(\\(line \\d+\\))(?=\\S)"));
    text.replace(kRunTogether, QStringLiteral("\\1\n"));
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines) {
        line = line.trimmed();
        // A curve offered under another name is stored under the curve ID the
        // list shows beside it ("SFLU:2" into "SFLU_2"): both are said.
        for (const FileCurve& c : m_curves)
            if (c.into != c.mnemonic &&
                line.contains(QStringLiteral("offers this one as %1 (line").arg(c.mnemonic)))
                line.replace(QStringLiteral("offers this one as %1 (line").arg(c.mnemonic),
                             QStringLiteral("offers this one as %1, into the curve %2 (line")
                                 .arg(c.mnemonic, c.into));
    }
    lines.removeAll(QString());
    const std::vector<kv::las::CurveBlock> blocks = kv::las::CurveBlocks(*m_pReader);
    // Depth items and the depth column that name different units: the depths
    // are read in one of them, which the user should check. An index that
    // is no depth is said below instead.
    if (blocks.empty() || blocks.front().indexRefusal.isEmpty()) {
        const Clas3Header& h = m_pReader->GetHeader();
        QStringList named;
        QString first;
        bool differ = false;
        auto note = [&](const QString& what, const QString& unit, int line) {
            const QString u = unit.trimmed();
            if (u.isEmpty())
                return;
            named << QStringLiteral("%1 in %2%3").arg(what, u, line > 0 ? QStringLiteral(" (line %1)").arg(line) : QString());
            if (first.isEmpty())
                first = u;
            else {
                const double a = kv::las::DepthUnitMetres(first), b = kv::las::DepthUnitMetres(u);
                differ = differ || (a > 0 && b > 0 ? std::fabs(a - b) > 1e-12 : first.compare(u, Qt::CaseInsensitive) != 0);
            }
        };
        for (int item : {int(Clas3Header::STRT), int(Clas3Header::STOP), int(Clas3Header::STEP)})
            if (!h.m_items[item].IsEmpty())
                note(h.m_items[item].m_mnemonic.trimmed().toUpper(), h.m_items[item].m_unit, h.m_items[item].m_line);
        if (const Clas3DataSection* curves = m_pReader->GetCurves();
            curves && !curves->m_definitionSets.empty() && !curves->m_dataSets.empty()) {
            const Clas3ItemSet& defs = curves->m_definitionSets.front();
            const std::size_t at = kv::las::DepthColumn(defs, curves->m_dataSets.front());
            if (at < defs.size())
                note(QStringLiteral("the depth column ") + defs[at].m_mnemonic.trimmed(), defs[at].m_unit, defs[at].m_line);
        }
        if (differ)
            lines << (kv::las::DepthUnitsDisagree(*m_pReader)
                          ? QStringLiteral("Warning: the depth units disagree: %1; the import asks which of them the "
                                           "depths are in.")
                                .arg(named.join(QStringLiteral(", ")))
                          : QStringLiteral("Warning: the depth units disagree: %1; the depths are read in %2.")
                                .arg(named.join(QStringLiteral(", ")), m_depthUnit.trimmed()));
    }
    // A set or section whose depths the import would refuse is named before anyone imports.
    for (const kv::las::CurveBlock& block : blocks)
        if (!block.indexRefusal.isEmpty())
            lines << block.indexRefusal;
    for (const kv::las::SectionBlock& b : kv::las::SectionBlocks(*m_pReader, m_depthUnit))
        if (!b.refusal.isEmpty())
            lines << b.refusal;
    // A log data set that holds a deviation survey is stored as curves: said,
    // with what stores it as the well's survey stations instead.
    for (const kv::las::CurveBlock& block : blocks) {
        if (!block.data || !block.indexRefusal.isEmpty())
            continue;
        QStringList angles;
        for (const Clas3Item& d : *block.defs)
            for (const char* n : {"INC", "INCL", "INCLINATION", "DEVI", "HDEV", "AZI", "AZIM",
                                  "AZM", "AZIMUTH", "HAZI"})
                if (d.m_mnemonic.trimmed().compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                    angles << d.m_mnemonic.trimmed();
        if (angles.size() < 2)
            continue;
        const Clas3Item& index = (*block.defs)[block.depthAt];
        QString note =
            QStringLiteral(
                "Note: log data set %1 (line %2) holds a deviation survey (%3 by %4): the import "
                "offers its columns as curves, not as the well's survey stations, which it takes "
                "from an ~Inclinometry section.")
                .arg(block.ordinal)
                .arg(block.data->m_titleLine)
                .arg(angles.join(QStringLiteral(", ")), index.m_mnemonic.trimmed());
        bool measured = false;
        for (const char* n : {"MD", "DEPT", "DEPTH", "MDEP"})
            measured = measured || index.m_mnemonic.trimmed().compare(QLatin1String(n),
                                                                      Qt::CaseInsensitive) == 0;
        if (measured && block.depthAt == 0)
            note += QStringLiteral(
                " To store them as stations, read a copy with the set's titles renamed to "
                "~Inclinometry_Definition and ~Inclinometry_Data | Inclinometry_Definition.");
        lines << note;
    }
    lines << kv::las::BlocksKeptApart(blocks);
    if (!m_carriedNames.isEmpty())
        lines << QStringLiteral("Note: curve names that backups and transfer files (Windows-1252) cannot carry are "
                                "offered as the curves: ") +
                     m_carriedNames.join(QStringLiteral(", "));
    if (!m_commaCurves.isEmpty())
        lines << QStringLiteral("Read with the comma as the decimal mark, as agreed: ") +
                     m_commaCurves.join(QStringLiteral(", "));
    return lines.join(u'\n');
}

QStringList CLasWellImport::AllCurves() const {
    QStringList all;
    for (const FileCurve& c : m_curves)
        if (c.numeric)
            all << c.mnemonic;
    return all;
}

QStringList CLasWellImport::LeftOut() const {
    QStringList out;
    for (const FileCurve& c : m_curves)
        if (!c.numeric)
            out << c.mnemonic + QStringLiteral(" (") + c.why + u')';
    return out;
}

QString CLasWellImport::FileUwi() const {
    if (!m_pReader)
        return {};
    const QString uwi = m_pReader->GetWellText(Clas3Header::UWI).trimmed();
    return uwi.isEmpty() ? m_pReader->GetWellText(Clas3Header::API).trimmed() : uwi;
}

int CLasWellImport::CoreRowCount() const {
    if (!m_pReader)
        return 0;
    int rows = 0;
    for (const kv::las::SectionBlock& b : kv::las::SectionBlocks(*m_pReader, m_depthUnit))
        if (b.cores && b.refusal.isEmpty())
            rows += b.data->RowCount();
    return rows;
}

int CLasWellImport::SectionRowCount() const {
    if (!m_pReader)
        return 0;
    int rows = 0;
    for (const kv::las::SectionBlock& b : kv::las::SectionBlocks(*m_pReader, m_depthUnit))
        if (!b.cores && b.refusal.isEmpty())
            rows += b.data->RowCount();
    return rows;
}

bool CLasWellImport::ResolveWell(const QString& wanted, const QString& userId, QString& uwi, QString& storageUnits,
                                 Result& result) {
    const QString fileUwi = FileUwi();
    uwi = wanted.trimmed().isEmpty() ? fileUwi : wanted.trimmed();
    if (uwi.isEmpty()) {
        result.message = QStringLiteral("The file names no well (UWI) and no well was given: open the well's log "
                                        "and start the import from it.");
        return false;
    }
    try {
        // This program connects on its own and may be started with any well:
        // the access list is read here too, before anything is asked or stored.
        // A well the user may not read is answered as a UWI no well holds, so
        // that nothing confirms it.
        const bool hidden = !userId.isEmpty() && !kv::MayOpenWell(m_pDatabase, userId, uwi);
        CWellSet well(m_pDatabase);
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
        bool found = false;
        QString name;
        if (!hidden) {
            well.Open();
            found = !well.IsEOF();
            if (found) {
                name = well.m_WELL_NAME;
                uwi = well.m_UWI;
                storageUnits = well.m_STORAGE_UNITS;
            }
            well.Close();
        }
        if (!found) {
            result.message = kv::UnusableUwiText(
                QStringLiteral("Unique Well ID for the given file could not be found in the database. (%1) The LAS "
                               "file cannot be imported")
                    .arg(uwi));
            return false;
        }
        if (!wanted.trimmed().isEmpty() && !fileUwi.isEmpty() && fileUwi.compare(uwi, Qt::CaseInsensitive) != 0) {
            const QString text = QStringLiteral("The file is of well %1 (%2), but the import goes into well %3 (%4).\n\n"
                                                "Import it into %3?")
                                     .arg(fileUwi, m_pReader->GetWellText(Clas3Header::WELL).trimmed(), uwi, name);
            if (m_ask(text, kCaption, kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes) {
                result.cancelled = true;
                result.message = QStringLiteral("Nothing was imported: the file is of another well.");
                return false;
            }
        }
    } catch (const kv::DbError& e) {
        result.message = e.text();
        return false;
    }
    return true;
}

bool CLasWellImport::CollectCorePlugs(
    const std::function<std::optional<double>(const Clas3ItemSet& defs)>& depthFactorOf,
    std::vector<std::map<QString, QString>>& rows, QString& why) const {
    m_coreRowsLeftOut.clear();
    const Clas3DataSection* cores = m_pReader->GetCores();
    if (!cores)
        return true;
    for (std::size_t k = 0; k < cores->m_dataSets.size(); ++k) {
        const Clas3DataSet& data = cores->m_dataSets[k];
        // Each data section by the definition it names: two data sections
        // ("~Core_Data[1]", "[2]") may share one.
        const Clas3ItemSet* found = kv::las::DefinitionsOf(*cores, data, k);
        if (!found)
            continue;
        const Clas3ItemSet& defs = *found;
        // A section whose depths are no length is not stored (SectionBlocks).
        const std::optional<double> factorOf = depthFactorOf(defs);
        if (!factorOf || data.RowCount() == 0)
            continue;
        const double depthFactor = *factorOf;
        std::vector<QString> captions;
        bool hasTop = false, hasBase = false, hasSample = false;
        for (const Clas3Item& d : defs) {
            captions.push_back(PlugCaptionOf(d.m_mnemonic));
            hasTop = hasTop || captions.back() == u"Top";
            hasBase = hasBase || captions.back() == u"Base";
            hasSample = hasSample || captions.back() == u"Sample #";
        }
        if (!hasTop) {
            why = QStringLiteral("The core data at line %1 has no top depth (CORET).").arg(data.m_titleLine);
            return false;
        }
        for (int r = 0; r < data.RowCount(); ++r) {
            CCorePlugImport::Record record;
            for (std::size_t c = 0; c < captions.size() && c < data.m_columns.size(); ++c) {
                if (captions[c].isEmpty())
                    continue;
                const Clas3Column& col = data.m_columns[c];
                QString text = col.ValueText(r);
                const bool depth = captions[c] == u"Top" || captions[c] == u"Base";
                if (depth && col.IsNumber(r))
                    text = kv::shortestNumberText(col.Number(r) * depthFactor);
                CCorePlugImport::SetPlugField(record, captions[c], text);
            }
            if (!hasBase)
                record[QStringLiteral("BASE_DEPTH")] = record[QStringLiteral("TOP_DEPTH")];
            if (!hasSample)
                record[QStringLiteral("SAMPLE_NO")] = QStringLiteral("%1-%2").arg(k + 1).arg(r + 1);
            if (CCorePlugImport::IsRowValid(record))
                rows.push_back(std::move(record));
            else
                m_coreRowsLeftOut << QStringLiteral("core row at line %1 left out: it has no top and base depth")
                                         .arg(data.m_rowLines[std::size_t(r)]);
        }
    }
    return true;
}

QStringList CLasWellImport::SectionsLeftOut(bool cores, bool sections) const {
    QStringList out;
    if (!m_pReader)
        return out;
    struct Kind {
        const Clas3DataSection* cat;
        const char* why; // null: its data is stored, only its rejected blocks are named
    };
    const Kind kinds[] = {
        {m_pReader->GetCores(), cores ? nullptr : "core data was not chosen"},
        {m_pReader->GetTops(), sections ? nullptr : "formation tops were not chosen"},
        {m_pReader->GetInclinometry(), sections ? nullptr : "survey stations were not chosen"},
        {m_pReader->GetTest(), sections ? nullptr : "tests were not chosen"},
        {m_pReader->GetDrilling(), "drilling data has no place in the well's records"},
        {m_pReader->GetUserDefined(), "a section of the file's own, which the program does not know"},
    };
    for (const Kind& kind : kinds) {
        if (!kind.cat)
            continue;
        for (const Clas3DataSet& set : kind.cat->m_dataSets) {
            if (set.RowCount() == 0 || !kind.why)
                continue;
            QString name = set.m_columns.empty() ? kind.cat->GetKindName() : set.m_columns.front().m_dataSection;
            QString why = QString::fromLatin1(kind.why);
            if (kind.cat == m_pReader->GetUserDefined() && kv::las::IsPerforationSection(name)) {
                if (sections)
                    continue;
                why = QStringLiteral("perforations were not chosen");
            }
            out << QStringLiteral("~%1 (%2 row(s), line %3): %4").arg(name).arg(set.RowCount()).arg(set.m_titleLine).arg(why);
        }
        for (const Clas3RejectedBlock& r : kind.cat->m_rejected)
            out << QStringLiteral("~%1 (line %2): %3").arg(r.m_section).arg(r.m_titleLine).arg(r.m_reason.trimmed());
    }
    return out;
}

namespace {

// The rows of a table that belong to a well, each as one text, to tell
// which rows a write added or changed.
QStringList WellRows(CDynaDatabase& db, const char* table, const QString& uwi) {
    // The table's own columns, as the registry describes them: a row number
    // the engine keeps beside them is no part of what a row holds.
    static std::map<QString, QString> columnsOf;
    QString& columns = columnsOf[QLatin1String(table)];
    if (columns.isEmpty()) {
        QStringList names;
        for (const CTableClassEntry& entry : AllTableClasses()) {
            const kv::TableDesc desc = entry.create(nullptr)->DescribeTable();
            if (desc.name.compare(QLatin1String(table), Qt::CaseInsensitive) != 0)
                continue;
            for (const kv::ColumnDesc& c : desc.columns)
                if (!c.name.contains(u'('))
                    names << c.name;
            break;
        }
        columns = names.isEmpty() ? QStringLiteral("*") : names.join(QStringLiteral(", "));
    }
    QStringList rows;
    for (const QStringList& row : db.selectTexts(
             QStringLiteral("SELECT %1 FROM %2 WHERE UWI = ?").arg(columns, QLatin1String(table)),
             {uwi}))
        rows << row.join(QChar(0x1f));
    return rows;
}

// The rows of `after` that `before` does not hold as they are.
int RowsAddedOrChanged(const QStringList& before, const QStringList& after) {
    QHash<QString, int> held;
    for (const QString& row : before)
        ++held[row];
    int changed = 0;
    for (const QString& row : after) {
        auto at = held.find(row);
        if (at != held.end() && at.value() > 0)
            --at.value();
        else
            ++changed;
    }
    return changed;
}

// A stored text against the file's: numbers as numbers, a null or empty
// stored value replaced by anything loses nothing.
bool SameStored(const QString& stored, const QString& file) {
    const QString a = stored.trimmed(), b = file.trimmed();
    if (a.isEmpty())
        return true;
    bool na = false, nb = false;
    const double x = a.toDouble(&na), y = b.toDouble(&nb);
    if (na && nb)
        return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x));
    return a == b;
}

} // namespace

bool CLasWellImport::StoreSections(const QString& uwi, const kv::las::LasSectionRows& rows, Result& result,
                                   QStringList& said) {
    // A formation of the same name takes the file's log top; another is added.
    int movedTvd = 0, calculatedTvd = 0, sameTops = 0;
    // A stored number the file gives again, as a number.
    auto held = [](const QString& stored, std::optional<double> file) {
        bool ok = false;
        const double x = stored.trimmed().toDouble(&ok);
        return file ? ok && std::fabs(x - *file) <= 1e-6 * std::max(1.0, std::fabs(x)) : true;
    };
    for (const auto& top : rows.tops) {
        const auto same = m_pDatabase->selectTexts(
            QStringLiteral("SELECT ID, LOG_TOP_MD, THICKNESS FROM KV_FORMATION WHERE UWI = ? AND "
                           "UPPER(FORMATION) = ? "
                           "ORDER BY ID"),
            {uwi, top.name.toUpper()});
        if (!same.empty() && held(same.front().value(1), top.top) &&
            held(same.front().value(2), top.thickness)) {
            ++sameTops;
            continue;
        }
        if (!same.empty()) {
            const double id = same.front().value(0).toDouble();
            // A log top that moves takes the TVD of its new depth on the
            // well's master survey, as the Formation form fills it; without a
            // survey the TVD of the old depth is cleared.
            const auto stored = m_pDatabase->selectTexts(
                QStringLiteral("SELECT LOG_TOP_MD, LOG_TOP_TVD FROM KV_FORMATION WHERE UWI = ? AND ID = ?"), {uwi, id});
            if (!stored.empty() && !stored.front().value(1).trimmed().isEmpty() &&
                !(SameStored(stored.front().value(0), QString::number(top.top, 'g', 15)) &&
                  !stored.front().value(0).trimmed().isEmpty())) {
                const double tvd = StoredMasterSurveyMdToTvd(m_pDatabase, uwi, top.top);
                if (tvd > 0) {
                    m_pDatabase->execute(
                        QStringLiteral("UPDATE KV_FORMATION SET LOG_TOP_TVD = ? WHERE UWI = ? AND ID = ?"),
                        {QString::number(tvd, 'f', 2).toDouble(), uwi, id});
                    ++calculatedTvd;
                } else {
                    m_pDatabase->execute(
                        QStringLiteral("UPDATE KV_FORMATION SET LOG_TOP_TVD = NULL WHERE UWI = ? AND ID = ?"),
                        {uwi, id});
                    ++movedTvd;
                }
            }
            if (top.thickness)
                m_pDatabase->execute(
                    QStringLiteral("UPDATE KV_FORMATION SET LOG_TOP_MD = ?, THICKNESS = ? WHERE UWI = ? AND ID = ?"),
                    {top.top, *top.thickness, uwi, id});
            else
                m_pDatabase->execute(QStringLiteral("UPDATE KV_FORMATION SET LOG_TOP_MD = ? WHERE UWI = ? AND ID = ?"),
                                     {top.top, uwi, id});
        } else {
            const auto max = m_pDatabase->selectTexts(QStringLiteral("SELECT MAX(ID) FROM KV_FORMATION WHERE UWI = ?"), {uwi});
            const double id = (max.empty() || max.front().value(0).isEmpty() ? 0 : max.front().value(0).toDouble()) + 1;
            // Drawn at its log top, as a top entered from a log.
            m_pDatabase->execute(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, LOG_TOP_MD, THICKNESS, "
                                                "DISPLAY_TYPE, ALIGNMENT, SEQ_NO) VALUES (?, ?, ?, ?, ?, 2, 'r', 0)"),
                                 {uwi, id, top.name, top.top,
                                  top.thickness ? QVariant(*top.thickness) : QVariant()});
        }
        ++result.tops;
    }
    if (result.tops)
        said << QStringLiteral("%1 formation top(s) stored as log tops (a formation of the same name takes the file's "
                               "top)")
                    .arg(result.tops);
    if (sameTops)
        said << QStringLiteral("%1 formation top(s) the well held already at the file's depths: "
                               "not stored again")
                    .arg(sameTops);
    if (calculatedTvd)
        said << QStringLiteral("%1 moved log top(s) took the log TVD of the new depth from the well's master survey")
                    .arg(calculatedTvd);
    if (movedTvd)
        said << QStringLiteral("%1 moved log top(s) had a log TVD of the old depth: it was cleared, as the well has "
                               "no master survey")
                    .arg(movedTvd);

    // The stations go into a survey group named after the file, written as Import > Surveys writes them.
    if (!rows.stations.empty()) {
        const QString group = (QStringLiteral("LAS ") + QFileInfo(m_strPath).completeBaseName()).left(30);
        if (m_pDatabase
                ->selectTexts(QStringLiteral("SELECT ID FROM KV_DIRECTIONAL_SURVEY WHERE UWI = ? AND ID = ?"), {uwi, group})
                .empty())
            m_pDatabase->execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, REMARK) VALUES (?, ?, ?)"),
                                 {uwi, group, QStringLiteral("Stations of the LAS file ") + QFileInfo(m_strPath).fileName()});
        std::vector<CMappedRow> mapped;
        for (const auto& station : rows.stations) {
            CMappedRow& row = mapped.emplace_back();
            row.line = station.line;
            for (const auto& [key, value] : station.values)
                row.value[key] = value;
        }
        CMappedImport survey(MappedKind::Survey);
        survey.uwi = uwi;
        survey.group = group;
        CColumnImportResult written;
        const QStringList before = WellRows(*m_pDatabase, "KV_DIRECTIONAL_SURVEY_POINT", uwi);
        if (!survey.WriteRowsInto(*m_pDatabase, mapped, nullptr, written))
            return false;
        result.surveyStations =
            RowsAddedOrChanged(before, WellRows(*m_pDatabase, "KV_DIRECTIONAL_SURVEY_POINT", uwi));
        result.surveyGroup = group;
        if (result.surveyStations)
            said << QStringLiteral("%1 survey station(s) stored in the directional survey group "
                                   "\"%2\" (its stations "
                                   "from the file's first depth down replaced)")
                        .arg(result.surveyStations)
                        .arg(group);
        if (const int same = written.rowsWritten - result.surveyStations; same > 0)
            said << QStringLiteral("%1 survey station(s) the group \"%2\" held already as the file "
                                   "gives them: not "
                                   "stored again")
                        .arg(same)
                        .arg(group);
    }

    // Perforations as Import > Perforations stores them.
    if (!rows.perforations.empty()) {
        std::vector<CMappedRow> mapped;
        for (const auto& p : rows.perforations) {
            CMappedRow& row = mapped.emplace_back();
            row.line = p.line;
            row.value[QStringLiteral("TOP_DEPTH")] = p.top;
            row.value[QStringLiteral("BASE_DEPTH")] = p.base;
        }
        CMappedImport perf(MappedKind::Perforation);
        perf.uwi = uwi;
        CColumnImportResult written;
        const QStringList before = WellRows(*m_pDatabase, "KV_GENERIC_CATEGORY", uwi);
        if (!perf.WriteRowsInto(*m_pDatabase, mapped, nullptr, written))
            return false;
        result.perforations =
            RowsAddedOrChanged(before, WellRows(*m_pDatabase, "KV_GENERIC_CATEGORY", uwi));
        if (result.perforations)
            said << QStringLiteral("%1 perforation(s) stored (the well's perforations from the "
                                   "file's first top down "
                                   "replaced)")
                        .arg(result.perforations);
        if (const int same = written.rowsWritten - result.perforations; same > 0)
            said << QStringLiteral("%1 perforation(s) the well held already as the file gives "
                                   "them: not stored again")
                        .arg(same);
    }

    // The test of that run, number and type is the same test: its other fields stay.
    int sameTests = 0;
    for (const auto& test : rows.tests) {
        const QVariantList key{uwi, 1.0, test.number, test.type};
        QVariantList values{test.top, test.base ? QVariant(*test.base) : QVariant(),
                            test.remark.isEmpty() ? QVariant() : QVariant(test.remark)};
        const auto stored =
            m_pDatabase->selectTexts(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, GENERAL_REMARK "
                                                    "FROM KV_WELL_FORMATION_TEST WHERE UWI = ? AND "
                                                    "RUN_NO = ? AND TEST_NO = ? AND TEST_TYPE = ?"),
                                     key);
        const bool known = !stored.empty();
        if (known && held(stored.front().value(0), test.top) &&
            (test.base ? held(stored.front().value(1), test.base)
                       : stored.front().value(1).trimmed().isEmpty()) &&
            stored.front().value(2).trimmed() == test.remark.trimmed()) {
            ++sameTests;
            continue;
        }
        if (known) {
            values += key;
            m_pDatabase->execute(QStringLiteral("UPDATE KV_WELL_FORMATION_TEST SET TOP_DEPTH = ?, BASE_DEPTH = ?, "
                                                "GENERAL_REMARK = ? WHERE UWI = ? AND RUN_NO = ? AND TEST_NO = ? AND "
                                                "TEST_TYPE = ?"),
                                 values);
        } else {
            const QVariantList all = key + values;
            m_pDatabase->execute(QStringLiteral("INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO, TEST_TYPE, "
                                                "TOP_DEPTH, BASE_DEPTH, GENERAL_REMARK) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                 all);
        }
        ++result.tests;
    }
    if (result.tests)
        said << QStringLiteral("%1 test(s) stored (run 1; values without a field of their own in each test's general "
                               "remark)")
                    .arg(result.tests);
    if (sameTests)
        said << QStringLiteral(
                    "%1 test(s) the well held already as the file gives them: not stored again")
                    .arg(sameTests);
    said << rows.notes;
    return true;
}

QStringList CLasWellImport::FillWellHeader(const QString& uwi) {
    // Named in the summary as the Well form labels them.
    struct Field {
        int item;
        QString CWellSet::*member;
        int control; // of the Well form
    };
    static const Field kFields[] = {
        {Clas3Header::WELL, &CWellSet::m_WELL_NAME, CWellDlg::IdName},
        {Clas3Header::COMP, &CWellSet::m_OPERATOR, CWellDlg::IdOperator},
        {Clas3Header::FLD, &CWellSet::m_ASSIGNED_FIELD, CWellDlg::IdField},
        {Clas3Header::LOC, &CWellSet::m_SURFACE_LOCATION, CWellDlg::IdSurfaceLocation},
        {Clas3Header::PROV, &CWellSet::m_PROVINCE_STATE, CWellDlg::IdProvinceState},
        {Clas3Header::CNTY, &CWellSet::m_COUNTY, CWellDlg::IdCounty},
        {Clas3Header::CTRY, &CWellSet::m_COUNTRY, CWellDlg::IdCountry},
    };
    QStringList filled;
    CWellSet well(m_pDatabase);
    well.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
    well.Open();
    if (well.IsEOF()) {
        well.Close();
        return filled;
    }
    well.Edit();
    for (const Field& f : kFields) {
        const QString value = kv::las::CarriedText(m_pReader->GetWellText(f.item).trimmed()).left(255);
        // Only what the well lacks: what a user typed is never replaced.
        if (value.isEmpty() || !(well.*f.member).trimmed().isEmpty())
            continue;
        well.*f.member = value;
        filled << CWellDlg::FieldLabel(f.control);
    }
    if (filled.isEmpty())
        well.cancelUpdate();
    else
        well.Update();
    well.Close();
    return filled;
}

CLasWellImport::Result CLasWellImport::Import(const Options& options) {
    Result result;
    if (!IsRead() || !m_pDatabase) {
        result.message = m_strError.isEmpty() ? QStringLiteral("No LAS file has been read.") : m_strError;
        return result;
    }
    QString uwi, storageUnits;
    if (!ResolveWell(options.uwi, options.userId, uwi, storageUnits, result))
        return result;
    result.uwi = uwi;

    const char wellKind = kv::las::WellDepthKind(storageUnits);

    // The chosen curves the file can give: a curve it cannot (text or
    // nulls only, a set not indexed by depth) is left out, as LeftOut says.
    const QStringList& chosen = options.curves;
    std::vector<const FileCurve*> taken;
    for (const QString& name : chosen) {
        const auto fc = std::find_if(m_curves.begin(), m_curves.end(), [&](const FileCurve& c) {
            return c.mnemonic.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (fc == m_curves.end()) {
            result.message = QStringLiteral("The file has no curve %1.").arg(name);
            return result;
        }
        if (fc->numeric && std::find(taken.begin(), taken.end(), &*fc) == taken.end())
            taken.push_back(&*fc);
    }

    // Each log data set's depths are in the unit its own index declares;
    // each unit is asked about once and converted by its own factor.
    struct DepthUnitUse {
        QString unit, whose;
        kv::las::DepthChoice choice = kv::las::DepthChoice::Same;
        double factor = 1;
    };
    const std::vector<kv::las::CurveBlock> blocks = kv::las::CurveBlocks(*m_pReader);
    std::vector<DepthUnitUse> uses;
    const double wellMetres = kv::las::DepthUnitMetres(kv::las::DepthUnitName(wellKind));
    auto useOf = [&](const QString& unit, const QString& whose) {
        auto metres = [&](const QString& u) {
            const double m = kv::las::DepthUnitMetres(u);
            return m > 0 ? m : u.trimmed().isEmpty() ? wellMetres : -1.0;
        };
        for (std::size_t i = 0; i < uses.size(); ++i)
            if (metres(unit) > 0 ? std::fabs(metres(unit) - metres(uses[i].unit)) <= 1e-12
                                 : unit.compare(uses[i].unit, Qt::CaseInsensitive) == 0)
                return i;
        uses.push_back({unit.trimmed(), whose});
        return uses.size() - 1;
    };
    // What the import stores, from the list the file was read into: the
    // chosen curves' sets and the sections asked for that it can store, each
    // in its own unit. The file's unit is asked about (where the file names
    // two) only when something is read in it.
    std::vector<kv::las::SectionBlock> sections;
    for (kv::las::SectionBlock& b : kv::las::SectionBlocks(*m_pReader, m_depthUnit))
        if (b.refusal.isEmpty() && (b.cores ? options.cores : options.sections))
            sections.push_back(std::move(b));
    const bool fileUnitUsed =
        std::any_of(taken.begin(), taken.end(),
                    [&](const FileCurve* fc) { return !blocks[fc->block].ownUnit; }) ||
        std::any_of(sections.begin(), sections.end(),
                    [](const kv::las::SectionBlock& b) { return !b.ownUnit; });
    QString fileUnit = m_depthUnit;
    if (fileUnitUsed) {
        // In the unit the user names where the file names two.
        const std::optional<QString> columnUnit = kv::las::ChooseDepthUnit(*m_pReader, m_ask);
        if (!columnUnit) {
            result.cancelled = true;
            result.message =
                QStringLiteral("Nothing was imported: the depth units were not settled.");
            return result;
        }
        fileUnit = *columnUnit;
        useOf(fileUnit, {});
    }
    std::vector<std::size_t> useOfCurve;
    for (const FileCurve* fc : taken) {
        const kv::las::CurveBlock& b = blocks[fc->block];
        const Clas3Item& index = (*b.defs)[b.depthAt];
        useOfCurve.push_back(useOf(kv::las::DepthUnitOf(b, fileUnit),
                                   QStringLiteral("The depths of log data set %1 (%2, line %3)")
                                       .arg(b.ordinal)
                                       .arg(index.m_mnemonic.trimmed())
                                       .arg(index.m_line)));
    }
    std::vector<std::size_t> useOfSection;
    for (const kv::las::SectionBlock& b : sections)
        useOfSection.push_back(
            b.ownUnit ? useOf(b.unit, QStringLiteral("The depths of ~%1 (line %2)")
                                          .arg(b.data->m_columns.empty()
                                                   ? b.cat->GetKindName()
                                                   : b.data->m_columns.front().m_dataSection)
                                          .arg(b.data->m_titleLine))
                      : 0);
    if (uses.empty())
        uses.push_back({});
    const bool mixed = uses.size() > 1;
    for (DepthUnitUse& use : uses) {
        use.choice = kv::las::AskDepthConversion(use.unit, storageUnits, m_ask, mixed ? use.whose : QString(), !mixed);
        if (use.choice == kv::las::DepthChoice::Refused) {
            result.message = kv::las::DepthUnitRefusal(use.unit);
            return result;
        }
        if (use.choice == kv::las::DepthChoice::Cancel) {
            result.cancelled = true;
            result.message = QStringLiteral("Nothing was imported: the depth units were not settled.");
            return result;
        }
        if (use.choice == kv::las::DepthChoice::Convert)
            use.factor = kv::las::DepthFactorTo(use.unit, wellKind);
    }
    result.depths = uses.front().choice;
    const QString firstUnit = uses.front().unit;
    // Each section's rows by the factor of its own unit.
    auto sectionFactor = [&](const Clas3ItemSet& defs) -> std::optional<double> {
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (sections[i].defs == &defs)
                return uses[useOfSection[i]].factor;
        return std::nullopt;
    };
    const QString depthUnit = result.depths == kv::las::DepthChoice::AsTheyAre ? firstUnit.toLower()
                                                                               : (wellKind == 'm' ? QStringLiteral("m")
                                                                                                  : QStringLiteral("f"));

    // Every chosen curve settled first (its name, its unit, the user's
    // answers), before the transaction: nobody waits on a question.
    const double nullValue = m_pReader->GetNullValue();
    QStringList notes, unitsLeftOut;
    // What each chosen curve is stored as: the write runs from this plan.
    struct Planned {
        const FileCurve* file = nullptr;
        double unitFactor = 1;
        double depthFactor = 1;
        CDTItem item; // the well's curve it goes into
    };
    std::vector<Planned> planned;
    // The well's curve an ID names, in the spelling and unit it is stored in.
    struct StoredCurve {
        bool found = false;
        QString id, unit;
    };
    auto storedCurveOf = [&](const QString& id) {
        StoredCurve c;
        const auto rows = m_pDatabase->selectTexts(
            QStringLiteral("SELECT ID, UNITS FROM KV_DIGITAL_CURVE WHERE UWI = ? AND ID = ?"), {uwi, id});
        if (!rows.empty())
            c = {true, rows.front().value(0), rows.front().value(1).trimmed()};
        return c;
    };
    // Whether values in one unit and a curve in another make one curve.
    auto oneCurve = [](const QString& from, const QString& to) {
        const kv::las::UnitMatch match = kv::las::MatchUnits(from, to);
        return match == kv::las::UnitMatch::Same || match == kv::las::UnitMatch::Convert;
    };
    // The first of base_2, base_3 ... that this import leaves free and the
    // well holds in a unit of the file's kind (an import before went there)
    // or not at all.
    auto ownCurve = [&](const QString& base, const QString& unit) {
        for (int n = 2;; ++n) {
            StoredCurve c;
            c.id = base + u'_' + QString::number(n);
            const bool taken = std::any_of(planned.begin(), planned.end(), [&](const Planned& p) {
                return p.item.mnemonic.compare(c.id, Qt::CaseInsensitive) == 0;
            });
            if (taken)
                continue;
            if (const StoredCurve held = storedCurveOf(c.id); held.found) {
                if (oneCurve(unit, held.unit))
                    return held;
                continue;
            }
            return c;
        }
    };
    for (int i = 0; i < int(taken.size()); ++i) {
        const FileCurve* fc = taken[std::size_t(i)];
        CDTItem item; // the well's curve it goes into
        const auto target = options.targets.find(fc->mnemonic);
        item.mnemonic = target != options.targets.end() && !target->second.trimmed().isEmpty()
                            ? target->second.trimmed()
                            : fc->into;
        // Backups and transfer files are Windows-1252: a name they cannot
        // carry would make the well impossible to back up.
        if (!kv::fitsCp1252(item.mnemonic)) {
            result.message = QStringLiteral("The curve %1 cannot be imported as \"%2\": the name holds a character that "
                                            "backups and transfers (Windows-1252) cannot carry. Import it as \"%3\" "
                                            "or another name.")
                                 .arg(fc->mnemonic, item.mnemonic, kv::las::CarriedCurveId(item.mnemonic, i + 1));
            return result;
        }
        item.unit = kv::las::CarriedText(fc->unit);
        item.description = kv::las::CarriedText(fc->description);
        // Curve IDs are one whatever their letter case: the file's "SFLU" is
        // the well's "Sflu". Where only the case tells them apart and the
        // units say they are not one curve, the curve the import proposed
        // becomes a curve of its own rather than mixing into the well's.
        const QString fileUnit = fc->unit.trimmed();
        StoredCurve stored;
        try {
            stored = storedCurveOf(item.mnemonic);
            if (stored.found && stored.id != item.mnemonic) {
                const bool same = oneCurve(fileUnit, stored.unit);
                if (!same && item.mnemonic == fc->into) {
                    const StoredCurve own = ownCurve(fc->into, fileUnit);
                    notes << QStringLiteral("%1 (%2) went into a curve of its own, %3: the well's curve %4 differs "
                                            "from it only in letter case and is in %5.")
                                 .arg(fc->mnemonic, fileUnit.isEmpty() ? QStringLiteral("no unit") : fileUnit, own.id,
                                      stored.id, stored.unit.isEmpty() ? QStringLiteral("no unit") : stored.unit);
                    stored = own;
                } else if (same && !options.replace) {
                    notes << QStringLiteral("%1: merged into the well's curve %2 (the names differ only in letter "
                                            "case).")
                                 .arg(fc->mnemonic, stored.id);
                }
                item.mnemonic = stored.id;
            }
        } catch (const kv::DbError& e) {
            result.message = e.text();
            return result;
        }
        // A merge never changes the unit of the well's curve: values of
        // another unit are converted, refused or taken as they are on a Yes.
        double unitFactor = 1;
        if (!options.replace) {
            const QString storedUnit = stored.unit;
            // The unit as the file writes it (the stored text is carried):
            // the messages name what the user sees in the file.
            switch (kv::las::MatchUnits(fileUnit, storedUnit, &unitFactor)) {
            case kv::las::UnitMatch::Same:
                break;
            case kv::las::UnitMatch::Convert:
                notes << kv::las::UnitConvertedNote(fc->mnemonic, fileUnit, item.mnemonic, storedUnit);
                break;
            case kv::las::UnitMatch::Different:
                result.message = kv::las::UnitRefusal(fc->mnemonic, fileUnit, item.mnemonic, storedUnit);
                return result;
            case kv::las::UnitMatch::Unknown: {
                const QString text = kv::las::UnitQuestion(fc->mnemonic, fileUnit, item.mnemonic, storedUnit);
                const int answer = m_ask(text, QStringLiteral("Curve Units"), kv::mb::YesNoCancel | kv::mb::IconQuestion);
                if (answer == kv::IdYes) {
                    notes << kv::las::UnitKeptNote(fc->mnemonic, fileUnit, item.mnemonic, storedUnit);
                    break;
                }
                if (answer == kv::IdNo) {
                    unitsLeftOut << QStringLiteral("%1 (in %2, the well's curve %3 in %4)")
                                        .arg(fc->mnemonic, fileUnit, item.mnemonic, storedUnit);
                    continue;
                }
                result.cancelled = true;
                result.message = QStringLiteral("Nothing was imported: the units were not settled.");
                return result;
            }
            }
        }
        planned.push_back({fc, unitFactor, uses[useOfCurve[std::size_t(i)]].factor, item});
        // Values that are lengths (TVD) keep their unit: only the depths are converted.
        if (planned.back().depthFactor != 1 && kv::las::DepthUnitMetres(fileUnit) > 0)
            notes << QStringLiteral("%1 holds lengths in %2: its values are stored in %2 as the "
                                    "file gives them (only "
                                    "the depths were converted)")
                         .arg(fc->mnemonic, fileUnit);
    }

    std::vector<CCorePlugImport::Record> plugs;
    if (options.cores) {
        QString why;
        if (!CollectCorePlugs(sectionFactor, plugs, why)) {
            result.message = why;
            return result;
        }
    }

    kv::las::LasSectionRows sectionRows;
    if (options.sections)
        sectionRows = kv::las::CollectSectionRows(*m_pReader, sectionFactor);

    // The header describes the file's well: another well's fields would be
    // taken for this one's.
    const QString fileUwi = FileUwi();
    const bool sameWell = !fileUwi.isEmpty() && fileUwi.compare(uwi, Qt::CaseInsensitive) == 0;

    // The write runs from the plan and keeps nothing of a run before: it
    // may run twice, tried first and, when it would write over stored rows
    // (the curves' samples, a changed top, a plug), rolled back, asked about
    // and run again on Yes.
    std::unique_ptr<CDTTransferData> data;
    QStringList sectionNotes, gapNotes;
    int plugsHeld = 0; // plugs written as the well held them
    QString refusal; // a curve the file cannot give: said as it is, not as the database's
    bool noWell = false;
    std::vector<bool> fillsEmpty; // by planned curve: the well's curve holds no sample yet
    // What the last run did to the curves the well holds: the question says it.
    std::vector<CDTLASODBCSource::CurveChange> changes;
    // A write target in the caller's transaction; false when the well is not
    // stored (noWell) or the work cannot begin.
    auto openTarget = [&](CDTLASODBCSource& target) -> bool {
        target.data = data.get();
        target.direction = 1;
        target.OpenWrite(m_pDatabase, m_pDatabase->m_dialect.isEmpty() ? QString::fromLatin1(kDialectJet)
                                                                       : m_pDatabase->m_dialect);
        target.m_pNewCurves = &result.newCurves;
        target.m_pChanges = &changes;
        // A refusal is said once, in the result ("Nothing was stored: ...").
        target.m_bCallerReportsErrors = true;
        if (!target.CheckWell(uwi)) {
            noWell = true;
            return false;
        }
        return target.BeginWork();
    };
    // The planned curves that fill an empty curve (`empties`) or the others,
    // with their scales.
    auto storeCurves = [&](CDTLASODBCSource& target, bool empties) -> bool {
        bool ok = true;
        std::vector<unsigned> stored;
        {
            // Each curve is read from the file and stored before the next: one
            // sample buffer and one block serve them all, where a big file's
            // curves held together would each take fresh pages, which cost more
            // than reading the file.
            const kv::LargeBlockReuse reuse;
            std::vector<std::pair<double, double>> samples;
            for (std::size_t i = 0; ok && i < planned.size(); ++i) {
                if (fillsEmpty[i] != empties)
                    continue;
                const Planned& p = planned[i];
                CDTCurve& curve = *data->curves[i + 1];
                if (m_pProgress && !m_pProgress->progress(double(i) / double(planned.size()),
                                                          QStringLiteral("Reading curve ") + p.file->mnemonic)) {
                    data->cancelled = true;
                    ok = false;
                    break;
                }
                QString why;
                QStringList gaps;
                if (!kv::las::CollectCurveSamples(*m_pReader, p.file->mnemonic, samples, why, {}, &gaps)) {
                    refusal = QStringLiteral("The curve ") + p.file->mnemonic + QStringLiteral(" cannot be imported:\n") + why;
                    ok = false;
                    break;
                }
                if (!gaps.isEmpty()) {
                    constexpr int kNamed = 5;
                    QString named = QStringList(gaps.mid(0, kNamed)).join(QStringLiteral(", "));
                    if (gaps.size() > kNamed)
                        named += QStringLiteral(" and %1 more").arg(gaps.size() - kNamed);
                    gapNotes << QStringLiteral("%1: %2 not a number, stored as a gap (no value at that depth).")
                                    .arg(p.file->mnemonic, named);
                }
                curve.samples.SetAllocSizes(int(std::min<std::size_t>(samples.size() * 16 + 16, 0x7fffffff)), 0);
                for (auto [depth, value] : samples) {
                    if (value != nullValue)
                        value *= p.unitFactor;
                    curve.samples.Append(depth * p.depthFactor, value);
                    if (value == nullValue)
                        continue;
                    if (curve.minimum == nullValue || value < curve.minimum)
                        curve.minimum = value;
                    if (curve.maximum == nullValue || value > curve.maximum)
                        curve.maximum = value;
                }
                if (m_pProgress && !m_pProgress->progress((i + 0.5) / double(planned.size()),
                                                          QStringLiteral("Storing curve ") + curve.item.mnemonic)) {
                    data->cancelled = true;
                    ok = false;
                    break;
                }
                ok = target.StoreCurve(curve);
                stored.push_back(unsigned(i + 1));
                // Stored counts what the database did not hold as it is;
                // samples a replace removed are a change too.
                result.samples += curve.changedSamples;
                result.removedSamples += curve.removedSamples;
                if (curve.removedSamples > 0)
                    result.samplesRemovedFrom << QStringLiteral("%1 sample(s) removed from curve %2 (the file gives "
                                                                "none at their depths)")
                                                     .arg(curve.removedSamples)
                                                     .arg(curve.item.mnemonic);
                if (curve.changedSamples > 0 || curve.rowChanged || curve.removedSamples > 0)
                    ++result.curves;
                else
                    result.unchangedCurves << curve.item.mnemonic;
            }
        }
        // The scales of these curves alone.
        const std::vector<unsigned> all = std::exchange(data->settings.selectedCurves, stored);
        ok = ok && (stored.empty() || target.StoreCurveScales());
        data->settings.selectedCurves = all;
        return ok;
    };
    auto write = [&]() -> bool {
        data = std::make_unique<CDTTransferData>();
        data->progress = m_pProgress;
        data->Item(CDTTransferData::STRT).unit = depthUnit;
        data->Item(CDTTransferData::NUL).value = nullValue;
        data->Item(CDTTransferData::UWI).data = uwi;
        data->curves.push_back(std::make_unique<CDTCurve>());
        data->curves.back()->item.mnemonic = QStringLiteral("DEPT");
        for (const Planned& p : planned) {
            auto curve = std::make_unique<CDTCurve>();
            curve->item = p.item;
            curve->minimum = curve->maximum = nullValue;
            data->curves.push_back(std::move(curve));
            data->settings.selectedCurves.push_back(unsigned(data->curves.size() - 1));
        }
        data->settings.shareSamples = options.replace ? 1 : 0;
        sectionNotes.clear();
        gapNotes.clear();
        changes.clear();
        refusal.clear();
        noWell = false;
        result.newCurves.clear();
        result.headerFields.clear();
        result.corePlugs = result.tops = result.surveyStations = result.perforations = result.tests = 0;
        result.surveyGroup.clear();
        result.samples = 0;
        result.curves = 0;
        result.removedSamples = 0;
        result.samplesRemovedFrom.clear();
        plugsHeld = 0;
        result.unchangedCurves.clear();

        CDTLASODBCSource target;
        if (!openTarget(target))
            return false;
        // The curves that hold no sample yet are filled after the comparison.
        fillsEmpty.assign(planned.size(), false);
        try {
            for (std::size_t i = 0; i < planned.size(); ++i)
                fillsEmpty[i] = target.HoldsEmptyCurve(planned[i].item.mnemonic);
        } catch (const kv::DbError& e) {
            data->errorText = e.text();
            target.EndWork(false);
            return false;
        }
        bool ok = storeCurves(target, false);
        try {
            if (ok && !plugs.empty()) {
                CColumnImportResult plugResult;
                const QStringList before = WellRows(*m_pDatabase, "KV_CORE_PLUG_DATA", uwi);
                ok = CCorePlugImport::WriteRecords(*m_pDatabase, uwi, plugs, nullptr, 0, plugResult);
                result.corePlugs =
                    RowsAddedOrChanged(before, WellRows(*m_pDatabase, "KV_CORE_PLUG_DATA", uwi));
                plugsHeld = plugResult.rowsWritten - result.corePlugs;
            }
            if (ok && options.sections)
                ok = StoreSections(uwi, sectionRows, result, sectionNotes);
            // The last point a cancel stops the write. What is stored is
            // compared with what was held next: the commit comes after that,
            // or not at all (a question, a No), so this line claims none.
            if (ok && m_pProgress && std::find(fillsEmpty.begin(), fillsEmpty.end(), true) == fillsEmpty.end() &&
                !m_pProgress->progress(1.0, QStringLiteral("Comparing with the stored rows")))
                data->cancelled = true;
        } catch (const kv::DbError& e) {
            data->errorText = e.text();
            ok = false;
        }
        ok = ok && !data->cancelled;
        return target.EndWork(ok) && ok;
    };
    // The well's curves that hold no sample yet and its empty fields are
    // filled in the same transaction; what a user typed or stored is never
    // replaced, so that is nothing to ask about.
    auto fillEmpty = [&]() -> bool {
        if (std::find(fillsEmpty.begin(), fillsEmpty.end(), true) != fillsEmpty.end()) {
            CDTLASODBCSource target;
            if (!openTarget(target))
                return false;
            bool ok = storeCurves(target, true);
            if (ok && m_pProgress && !m_pProgress->progress(1.0, QStringLiteral("Filling the empty curves")))
                data->cancelled = true;
            ok = ok && !data->cancelled;
            if (!target.EndWork(ok) || !ok)
                return false;
        }
        result.headerFields.clear();
        if (!options.header || !sameWell)
            return true;
        try {
            result.headerFields = FillWellHeader(uwi);
        } catch (const kv::DbError& e) {
            data->errorText = e.text();
            return false;
        }
        return true;
    };
    QString error;
    bool kept = false;
    // The question says what becomes of the curves' stored readings, as the
    // rolled-back run found them.
    auto account = [&](std::vector<kv::ReplacedRow>& rows) {
        return CDTLASODBCSource::AccountFor(changes, rows, uwi,
                                            depthUnit == u"f" ? QStringLiteral("ft") : depthUnit);
    };
    std::vector<kv::ReplacedRow> replacedRows;
    if (!kv::WriteAfterAsking(*m_pDatabase, {.wells = {uwi}}, write, &error, &kept, fillEmpty, account,
                              &replacedRows)) {
        result.cancelled = data && data->cancelled;
        result.newCurves.clear();
        result.headerFields.clear();
        result.corePlugs = result.tops = result.surveyStations = result.perforations = result.tests = 0;
        result.surveyGroup.clear();
        result.samples = 0;
        result.removedSamples = 0;
        result.samplesRemovedFrom.clear();
        const QString errorText = !error.isEmpty() ? error : data ? data->errorText : QString();
        if (kept) {
            result.keptStoredRows = true;
            result.message = QStringLiteral("Nothing was imported: the rows the well holds were kept. Nothing was changed.");
        } else if (noWell) {
            result.message = errorText.isEmpty()
                                 ? QStringLiteral("Unique Well ID for the given file could not be found in the database.")
                                 : QStringLiteral("Nothing was imported: ") + errorText;
        } else {
            result.message = !refusal.isEmpty() ? refusal
                             : result.cancelled  ? QStringLiteral("The import was cancelled; nothing was stored.")
                                                 : QStringLiteral("Nothing was stored: ") +
                                                      (errorText.isEmpty() ? QStringLiteral("the database refused the curves.")
                                                                           : errorText);
        }
        return result;
    }
    result.ok = true;
    // The stored rows the user let the import remove: they are what it did
    // when it added or changed nothing.
    for (const kv::ReplacedRow& row : replacedRows) {
        if (!row.removed || row.moved)
            continue;
        if (row.table.compare(QLatin1String("KV_DIRECTIONAL_SURVEY_POINT"), Qt::CaseInsensitive) == 0)
            ++result.removedStations;
        else if (row.table.compare(QLatin1String("KV_GENERIC_CATEGORY"), Qt::CaseInsensitive) == 0)
            ++result.removedPerforations;
        else if (row.table.compare(QLatin1String("KV_CORE_PLUG_DATA"), Qt::CaseInsensitive) == 0)
            ++result.removedPlugs;
    }
    if (m_pProgress)
        m_pProgress->progress(1.0, StoredNothing(result) ? QStringLiteral("Nothing to store")
                                                         : QStringLiteral("Committed"));

    QString& m = result.message;
    // Stored counts only what the well did not hold as it is.
    m = StoredNothing(result)
            ? QStringLiteral("Nothing was stored from %1: well %2 already holds what was chosen of "
                             "it, as the file "
                             "gives it:")
                  .arg(QFileInfo(m_strPath).fileName(), uwi)
            : QStringLiteral("%1 imported into well %2:").arg(QFileInfo(m_strPath).fileName(), uwi);
    m += QStringLiteral("\n- %1 curve(s), %2 samples stored").arg(result.curves).arg(result.samples);
    if (result.depths == kv::las::DepthChoice::Convert)
        m += QStringLiteral(", depths converted from %1 to %2").arg(firstUnit, kv::las::DepthUnitName(wellKind));
    for (std::size_t i = 1; i < uses.size(); ++i)
        if (uses[i].choice == kv::las::DepthChoice::Convert)
            m += QStringLiteral("\n- %1 converted from %2 to %3")
                     .arg(uses[i].whose.isEmpty() ? QStringLiteral("the file's depths")
                                                  : uses[i].whose.left(1).toLower() + uses[i].whose.mid(1),
                          uses[i].unit, kv::las::DepthUnitName(wellKind));
    if (const Clas3Header& h = m_pReader->GetHeader();
        !planned.empty() &&
        (h.m_items[Clas3Header::STRT].IsEmpty() || h.m_items[Clas3Header::STOP].IsEmpty()))
        m += h.m_tvdLines.empty() ? QStringLiteral("\n- the file gives no STRT or STOP: the depths of the data were "
                                                   "stored as measured depths")
                                  : QStringLiteral("\n- the file gives no STRT or STOP but depths labelled TVD: the "
                                                   "depths of the data were stored as measured depths, not as true "
                                                   "vertical depths");
    else if (result.depths == kv::las::DepthChoice::AsTheyAre)
        m += QStringLiteral(", depths stored as they are (%1)").arg(firstUnit);
    if (!result.newCurves.isEmpty()) {
        // A new curve a layer of the well's logs already names is drawn
        // there: only the others need binding.
        QStringList bound, unbound;
        QStringList named;
        try {
            for (const QStringList& row : m_pDatabase->selectTexts(
                     QStringLiteral("SELECT KV_DIGITAL_CURVE_ID FROM KV_LOG_LAYER WHERE PRJ_ID IN "
                                    "(SELECT ID FROM "
                                    "KV_PROJECT WHERE PRIMARY_UWI = ?)"),
                     {uwi}))
                named << row.value(0).trimmed().toUpper();
        } catch (const kv::DbError&) {
            named.clear(); // unknown: every new curve is told how to bind it
        }
        for (const QString& c : result.newCurves)
            (named.contains(c.trimmed().toUpper()) ? bound : unbound) << c;
        m += QStringLiteral("\n- new curves, each given a first scale: %1")
                 .arg(result.newCurves.join(QStringLiteral(", ")));
        if (!bound.isEmpty())
            m += QStringLiteral(" (%1 drawn by the layer of the well's log that names it%2)")
                     .arg(bound.join(QStringLiteral(", ")),
                          unbound.isEmpty()
                              ? QString()
                              : QStringLiteral(
                                    "; a curve layer shows another once it is bound to it: "
                                    "Edit > Curve Maintenance..., click the layer, click the "
                                    "curve, Update Mapping"));
        else
            m += QStringLiteral(" (a curve layer shows one once it is bound to it: Edit > Curve "
                                "Maintenance..., click "
                                "the layer, click the curve, Update Mapping)");
    }
    if (const QStringList out = LeftOut() + unitsLeftOut; !out.isEmpty())
        m += QStringLiteral("\n- left out: %1").arg(out.join(QStringLiteral(", ")));
    if (!planned.empty()) {
        for (const Clas3DataSet& set : m_pReader->GetCurves()->m_dataSets)
            for (const auto& [line, why] : set.m_leftOutRows)
                m += QStringLiteral("\n- data line %1 left out: %2").arg(line).arg(why);
        if (m_pReader->m_repeatedDepthRows > 0)
            m += QStringLiteral("\n- %1 data row(s) repeat a depth read before (the first at line %2) and were not "
                                "stored: each depth keeps its first row")
                     .arg(m_pReader->m_repeatedDepthRows)
                     .arg(m_pReader->m_firstRepeatLine);
    }
    for (const QString& line : result.samplesRemovedFrom)
        m += QStringLiteral("\n- ") + line;
    if (!result.unchangedCurves.isEmpty())
        m += QStringLiteral(
                 "\n- %1 curve(s) held every sample of the file already, with its value: %2")
                 .arg(result.unchangedCurves.size())
                 .arg(result.unchangedCurves.join(QStringLiteral(", ")));
    result.notes = notes + gapNotes + data->notes;
    for (const QString& note : result.notes)
        m += QStringLiteral("\n- ") + note;
    if (!result.headerFields.isEmpty())
        m += QStringLiteral("\n- well fields filled from the header: %1").arg(result.headerFields.join(QStringLiteral(", ")));
    else if (options.header && !sameWell)
        m += fileUwi.isEmpty() ? QStringLiteral("\n- the well's fields were not filled from the header: the file names "
                                                "no well (UWI)")
                               : QStringLiteral("\n- the well's fields were not filled from the header: it is of well %1")
                                     .arg(fileUwi);
    if (result.corePlugs)
        m += QStringLiteral("\n- %1 core plug(s) stored (plug group 1)").arg(result.corePlugs);
    if (result.removedPlugs)
        m += QStringLiteral("\n- %1 core plug(s) removed from plug group 1 (the file does not give them)")
                 .arg(result.removedPlugs);
    if (plugsHeld > 0)
        m += QStringLiteral("\n- %1 core plug(s) plug group 1 held already as the file gives them: "
                            "not stored again")
                 .arg(plugsHeld);
    for (const QString& out : m_coreRowsLeftOut)
        m += QStringLiteral("\n- ") + out;
    for (const QString& line : sectionNotes)
        m += QStringLiteral("\n- ") + line;
    if (result.removedStations)
        m += QStringLiteral("\n- %1 station(s) removed from the directional survey group \"%2\" (the file does not "
                            "give them)")
                 .arg(result.removedStations)
                 .arg(result.surveyGroup);
    if (result.removedPerforations)
        m += QStringLiteral("\n- %1 perforation(s) removed (the file does not give them)")
                 .arg(result.removedPerforations);
    for (const QString& section : SectionsLeftOut(options.cores, options.sections))
        m += QStringLiteral("\n- not imported: ") + section;
    // Chosen sections the import cannot store, as the reader said when it read them.
    for (const kv::las::SectionBlock& b : kv::las::SectionBlocks(*m_pReader, m_depthUnit))
        if (!b.refusal.isEmpty() && (b.cores ? options.cores : options.sections))
            m += QStringLiteral("\n- not imported: ") + b.refusal;
    return result;
}

bool CLasWellImport::StoredNothing(const Result& r) {
    return r.ok && r.curves == 0 && r.samples == 0 && r.corePlugs == 0 && r.tops == 0 &&
           r.surveyStations == 0 && r.perforations == 0 && r.tests == 0 && r.headerFields.isEmpty() &&
           r.removedSamples == 0 && r.removedStations == 0 && r.removedPerforations == 0 && r.removedPlugs == 0;
}
