/*
 * Reads a well's formation tops and merges them into stratigraphic units on three levels,
 * outermost first. ReadFormationTops gives both hierarchies the same row shape, so BuildSequences
 * walks either one with a single loop. The rows must keep the query's depth order, since a row is
 * compared with the unit last opened on its level. PeriodSymbol fits the reader's callback, which
 * supplies the symbols for drawn period names.
 */
#include "layers/drilling/strat_units.h"

#include "annotations/db_dictionary.h"
#include "common/dyna_database.h"
#include "common/well_read_door.h"
#include "platform/sql_text.h"
#include "logview/doc_access.h"

#include <QHash>

CExtFormationBuffer::CExtFormationBuffer() {
    m_ntTop.SetDecimals(5);
    m_ntBase.SetDecimals(5);
}

// Copies the fields directly because the setters of this base class do nothing. The level is not
// carried over, as it lies in the object's class.
void CExtFormationBuffer::CopyFrom(const CExtFormationBuffer& o) {
    m_strName = o.m_strName;
    m_strShortName = o.m_strShortName;
    m_ntTop = o.m_ntTop;
    m_ntBase = o.m_ntBase;
    m_strTopBoundary = o.m_strTopBoundary;
    m_strBaseBoundary = o.m_strBaseBoundary;
}

namespace kv::drilling {

namespace {

// Keeps a blank column apart from a stored zero, so that callers choose their own default with
// value_or.
std::optional<double> number(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return parseNumber(text);
}

// Level 0 is the outermost; a level other than 0 or 1 gives the innermost class.
std::unique_ptr<CExtFormationBuffer> makeUnit(Hierarchy h, int level) {
    if (h == Hierarchy::Formation) {
        switch (level) {
        case 0: return std::make_unique<CGroupBuffer>();
        case 1: return std::make_unique<CFormationsBuffer>();
        default: return std::make_unique<CMemberBuffer>();
        }
    }
    switch (level) {
    case 0: return std::make_unique<CEraBuffer>();
    case 1: return std::make_unique<CPeriodBuffer>();
    default: return std::make_unique<CStageBuffer>();
    }
}

} // namespace

QString PeriodSymbol(const QString& period) {
    CDBDictionary* dict = logview::docx::Dictionary();
    if (!dict)
        return {};
    CChoiceListBuffer& list = dict->m_choices;
    const int n = list.GetCount();
    int i = 0;
    // The cached choices are kept in lower case.
    for (; i < n; ++i) {
        auto* row = static_cast<CChoiceData*>(list.GetAt(i));
        if (row && row->m_strCategory.compare(QLatin1String("wform period"), Qt::CaseInsensitive) == 0)
            break;
    }
    for (; i < n; ++i) {
        auto* row = static_cast<CChoiceData*>(list.GetAt(i));
        // A row with an empty long form does not end the search; a later row with the same short
        // form can still supply the symbol.
        if (row && !row->m_strLongForm.isEmpty() && row->m_strShortForm.compare(period, Qt::CaseInsensitive) == 0)
            return row->m_strLongForm;
    }
    return {};
}

std::vector<FormationTopRow> ReadFormationTops(CDynaDatabase& db, const QString& uwi, Hierarchy h,
                                               const std::function<QString(const QString&)>& periodSymbol) {
    // Name and short name alternate, so level l reads columns 2l and 2l + 1, and the shared
    // columns start at 6. The age levels have no short names and select each column twice to keep
    // these positions.
    const QString levels = h == Hierarchy::Formation
                               ? QStringLiteral("FORMATION_GROUP, SHORT_GROUP, FORMATION, SHORT_FORMATION, MEMBER, SHORT_MEMBER")
                               : QStringLiteral("ERA, ERA, PERIOD, PERIOD, STAGE, STAGE");
    const std::vector<QStringList> rows = kv::SelectWellTexts(
        &db, uwi,
        QStringLiteral("SELECT ") + levels +
            QStringLiteral(", DISPLAY_TYPE, SAMPLE_TOP_MD, LOG_TOP_MD, THICKNESS, BOUNDARY_TYPE FROM KV_FORMATION "
                           "WHERE UWI = ? ORDER BY SAMPLE_TOP_MD, LOG_TOP_MD"),
        {uwi});
    std::vector<FormationTopRow> out;
    out.reserve(rows.size());
    // Remembers the symbol of each period met in this read, an empty one included, so the callback
    // runs once per distinct period.
    QHash<QString, QString> symbols;
    for (const QStringList& r : rows) {
        FormationTopRow t;
        for (int l = 0; l < 3; ++l) {
            t.values[l] = r.value(2 * l);
            t.names[l] = r.value(2 * l);
            t.shortNames[l] = r.value(2 * l + 1);
        }
        if (h == Hierarchy::Age && !t.values[1].isEmpty()) {
            auto it = symbols.find(t.values[1]);
            if (it == symbols.end())
                it = symbols.insert(t.values[1], periodSymbol ? periodSymbol(t.values[1]) : QString());
            // Periods merge by their bare name; the drawn name carries the symbol.
            t.names[1] = t.values[1] + QLatin1Char(' ') + *it;
        }
        t.displayType = number(r.value(6));
        t.sampleTopMd = number(r.value(7));
        t.logTopMd = number(r.value(8));
        t.thickness = number(r.value(9));
        t.boundaryType = r.value(10);
        out.push_back(std::move(t));
    }
    return out;
}

void BuildSequences(const std::vector<FormationTopRow>& rows, Hierarchy h,
                    const std::function<double(double)>& toView, UnitSequence out[3]) {
    for (int l = 0; l < 3; ++l)
        out[l].clear();
    // Borrowed pointers to the open unit of each level. They stay good while the vectors grow,
    // because the units themselves live on the heap.
    CExtFormationBuffer* current[3] = {nullptr, nullptr, nullptr};
    for (const FormationTopRow& row : rows) {
        const bool sample = row.displayType && *row.displayType == 1;
        // Display type 1 takes the sample top; other values, or none, take the log top. A missing
        // depth counts as 0.
        const double md = (sample ? row.sampleTopMd : row.logTopMd).value_or(0.0);
        const double top = toView ? toView(md) : md;
        // Thickness is added after the conversion, so it counts in the units of the view depth.
        const double end = top + row.thickness.value_or(0.0);
        for (int l = 0; l < 3; ++l) {
            const QString& v = row.values[l];
            // An empty value leaves the open unit open: the values A, empty, A give one unit, not
            // two.
            if (v.isEmpty())
                continue;
            // Periods merge on the short name (the name carries the symbol).
            CExtFormationBuffer* cur = current[l];
            const QString key = cur ? (h == Hierarchy::Age && l == 1 ? cur->GetShortName() : cur->GetName()) : QString();
            if (cur && key == v) {
                // The base follows the latest row of the run. Rows at 100 with thickness 20 and at
                // 120 with thickness 30 make one unit from 100 to 150.
                cur->SetBase(end);
                continue;
            }
            if (cur)
                cur->m_strBaseBoundary = row.boundaryType;
            std::unique_ptr<CExtFormationBuffer> unit = makeUnit(h, l);
            unit->SetName(row.names[l]);
            unit->SetShortName(row.shortNames[l]);
            unit->SetTop(top);
            unit->SetBase(end);
            unit->m_strTopBoundary = row.boundaryType;
            current[l] = unit.get();
            out[l].push_back(std::move(unit));
        }
    }
}

} // namespace kv::drilling
