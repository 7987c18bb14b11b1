/*
 * Shared helpers for the texture builders and layer views, in three groups. The first keeps track
 * of the document's single modeless dialog and its kind, which decide whether a builder counts as
 * open. The second draws hatch patterns and heading rows. The third repairs stored rows of a well
 * in one transaction each: duplicates are removed once per well until ResetCarbRepairs, while sub
 * depths reaching outside their bed are looked for on each call.
 */
#include "layers/texture/texture_common.h"

#include "app/kelvane_doc.h"
#include "common/db_transaction.h"
#include "common/device_units.h"
#include "common/dyna_database.h"
#include "layers/texture/grain_size_view.h"
#include "logview/layer_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "data/lith_interval_buffer.h"
#include "schema/lithology_sets.h"

#include <QSet>
#include <QWidget>

#include <cmath>

namespace kv::texture {

// Gives null when another kind is open, and also when the open dialog does not implement
// ITextureBuilder. IsToolOpen checks the kind only.
ITextureBuilder* OpenBuilder(const CKelvaneDoc* doc, int kind) {
    if (!doc || !doc->m_pModelessDialog || doc->m_modelessKind != kind)
        return nullptr;
    return dynamic_cast<ITextureBuilder*>(doc->m_pModelessDialog.data());
}

bool IsToolOpen(const CKelvaneDoc* doc, int kind) {
    return doc && doc->m_pModelessDialog && doc->m_modelessKind == kind;
}

void RegisterBuilder(CKelvaneDoc* doc, QWidget* builder, int kind) {
    if (doc)
        doc->SetModelessDialog(builder, kind, nullptr);
}

// Clears the entry only if it still names this builder, so a dialog that closes late does not wipe
// out the one that replaced it.
void UnregisterBuilder(CKelvaneDoc* doc, QWidget* builder, int kind) {
    if (!doc || doc->m_modelessKind != kind || doc->m_pModelessDialog != builder)
        return;
    doc->m_pModelessDialog = nullptr;
    doc->m_modelessKind = 0;
    doc->m_pModelessOwnerView = nullptr;
}

// An unknown pattern name returns false with nothing drawn, which leaves the caller free to fill
// the region another way.
bool FillRegionPattern(DC& dc, const Region& region, const QString& pattern, ColorRef back,
                       ColorRef lines) {
    static const std::pair<const char*, int> kNames[] = {
        {"HS_FDIAGONAL", hs::FDiagonal}, {"HS_CROSS", hs::Cross},
        {"HS_DIAGCROSS", hs::DiagCross}, {"HS_BDIAGONAL", hs::BDiagonal},
        {"HS_HORIZONTAL", hs::Horizontal}, {"HS_VERTICAL", hs::Vertical}};
    for (const auto& [name, style] : kNames) {
        if (pattern.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            continue;
        // The background goes first, because the hatch is drawn over it.
        dc.fillRgn(region, solidBrush(back));
        dc.fillRgn(region, hatchBrush(style, lines));
        return true;
    }
    return false;
}

// Draws the text in row *line, moves *line on and returns the middle of the row in pixels, or -1
// if it does not fit. With a strip of 100 pixels, 100 pixels to the inch and row 1, start is 75
// and end 50: the screen gives 62, a print with its layer edge at 500 gives 537.
int DrawHeadingRow(CLayerView& v, DC& dc, int* line, bool print, const QString& text) {
    const char axis = v.IsVertical() ? 'y' : 'x';
    const int H = v.HeadingStripLength(dc);
    const int start = H - InchesToPixels(&dc, axis, *line * 0.25);
    const int end = H - InchesToPixels(&dc, axis, (*line + 1) * 0.25);
    // The row is kept because the drawing calls may move *line on themselves.
    const int row = *line;
    if (print)
        v.DrawHeadingCell(dc, 0, line, &text);
    else
        v.DrawTextCell(dc, 0, line, &text);
    // The row holds the scale labels (a name written across takes none).
    *line = std::max(*line, row + 1);
    if (!v.HeadingRowsFit(dc, row, 1))
        return -1;
    // Printed headings sit under the data area, row by row from its edge as
    // the other layers' printed rows do.
    return print ? (v.IsVertical() ? v.m_rcLayer.bottom : v.m_rcLayer.right) + (H - start) + (start - end) / 2
                 : (start + end) / 2;
}

// Turns a fraction into a whole percentage, 0.25 to 25; zero or less means the full 100.
int SubIntervalSizeSetting(double size) {
    return size > 0 ? int(std::lround(size * 100.0)) : 100;
}

namespace {
// Wells already handled, by well identifier alone and not by database, so the set must be reset
// before a well can be checked again.
QSet<QString>& dedupedWells() {
    static QSet<QString> wells;
    return wells;
}
} // namespace

void ResetCarbRepairs() {
    dedupedWells().clear();
}

// Returns the number of rows removed, and 0 on failure or where the database has no row identifier
// to tell equal rows apart.
int RemoveDuplicateSubRows(CDynaDatabase* db, const QString& uwi) {
    if (!db || dedupedWells().contains(uwi))
        return 0;
    const QString rid = db->rowIdColumn();
    if (rid.isEmpty())
        return 0;
    int removed = 0;
    const auto error = RunInTransaction(*db, [&] {
        for (LithTable t : {LithTable::GrainSize, LithTable::CarbTexture, LithTable::Subinterval1,
                            LithTable::Subinterval2, LithTable::CategoryType}) {
            const LithTableLayout& l = LithLayout(t);
            if (!db->tableHasRowId(l.table))
                continue;
            QStringList cols;
            for (const QString& c : l.columns)
                cols << sqlName(c, db->engine());
            // Identical rows (NULLs group together) of beds keyed by a NULL text:
            // only such beds were written twice; the first copy stays.
            const long long n = db->execute(
                QStringLiteral("DELETE FROM %1 WHERE UWI = ? AND (MAJOR_ROCK_TYPE IS NULL OR BEDDING_TYPE IS NULL) "
                               "AND %2 NOT IN (SELECT MIN(%2) FROM %1 WHERE UWI = ? GROUP BY %3)")
                    .arg(l.table, rid, cols.join(QStringLiteral(", "))),
                {uwi, uwi});
            removed += int(std::max(0LL, n));
        }
    });
    if (error) {
        ui().messageBox(error->text(), QString(), mb::Ok | mb::IconError);
        return 0;
    }
    // Marked only after the transaction went through, so a failed well is tried again at the next
    // call.
    dedupedWells().insert(uwi);
    return removed;
}

void RemoveDuplicateSubRows(CKelvaneDoc* doc, const QString& uwi, CLithIntervalBuffer* buffer) {
    // Rows already cached went with the duplicates: read the window again.
    if (doc && RemoveDuplicateSubRows(doc->GetDatabase(), uwi) > 0 && buffer && buffer->GetCount() >= 0)
        buffer->Reload();
}

// A first pass only reads and collects the report, and the updates follow if it found something.
// For a bed 100-110, a sub-interval 98.5-112 becomes 100-110.
QString RepairCarbSubIntervals(CDynaDatabase* db, const QString& uwi) {
    if (!db)
        return {};
    QString report;
    const auto error = RunInTransaction(*db, [&] {
        CLithCarbonateTextureSet set(db);
        set.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi);
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            // Plain comparisons; an empty depth counts as 0.
            if (set.m_TOP_DEPTH.GetValue(0) > set.m_SUB_TOP_DEPTH.GetValue(0))
                report += QStringLiteral("Sub top changed from ") + set.m_SUB_TOP_DEPTH.GetText() +
                          QStringLiteral(" to ") + set.m_TOP_DEPTH.GetText() + QLatin1Char('\n');
            if (set.m_SUB_BASE_DEPTH.GetValue(0) > set.m_BASE_DEPTH.GetValue(0))
                report += QStringLiteral("Sub base changed from ") + set.m_SUB_BASE_DEPTH.GetText() +
                          QStringLiteral(" to ") + set.m_BASE_DEPTH.GetText() + QLatin1Char('\n');
        }
        set.Close();
        if (report.isEmpty())
            return;
        // COALESCE treats an empty sub depth as 0, like the reading pass, so the rows changed
        // match those reported.
        db->execute(QStringLiteral("UPDATE KV_LITH_CARB_TEXTURE SET SUB_TOP_DEPTH = TOP_DEPTH "
                                   "WHERE UWI = ? AND COALESCE(SUB_TOP_DEPTH, 0) < TOP_DEPTH"),
                    {uwi});
        db->execute(QStringLiteral("UPDATE KV_LITH_CARB_TEXTURE SET SUB_BASE_DEPTH = BASE_DEPTH "
                                   "WHERE UWI = ? AND COALESCE(SUB_BASE_DEPTH, 0) > BASE_DEPTH"),
                    {uwi});
    });
    if (error) {
        // Nothing written: the next refresh tries again.
        ui().messageBox(error->text(), QString(), mb::Ok | mb::IconError);
        // The report may already hold text here, but it describes changes that were not stored, so
        // an empty one is returned.
        return {};
    }
    if (!report.isEmpty())
        ui().messageBox(report, QStringLiteral("Carb Textures Fixed"), mb::Ok);
    return report;
}

} // namespace kv::texture
