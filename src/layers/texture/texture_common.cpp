#include "layers/texture/texture_common.h"

#include "app/kelvane_doc.h"
#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "layers/texture/grain_size_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/lithology_sets.h"

#include <QSet>
#include <QWidget>

#include <cmath>

namespace kv::texture {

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

void UnregisterBuilder(CKelvaneDoc* doc, QWidget* builder, int kind) {
    if (!doc || doc->m_modelessKind != kind || doc->m_pModelessDialog != builder)
        return;
    doc->m_pModelessDialog = nullptr;
    doc->m_modelessKind = 0;
    doc->m_pModelessOwnerView = nullptr;
}

bool FillRegionPattern(DC& dc, const Region& region, const QString& pattern, ColorRef back,
                       ColorRef lines) {
    static const std::pair<const char*, int> kNames[] = {
        {"HS_FDIAGONAL", hs::FDiagonal}, {"HS_CROSS", hs::Cross},
        {"HS_DIAGCROSS", hs::DiagCross}, {"HS_BDIAGONAL", hs::BDiagonal},
        {"HS_HORIZONTAL", hs::Horizontal}, {"HS_VERTICAL", hs::Vertical}};
    for (const auto& [name, style] : kNames) {
        if (pattern.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            continue;
        dc.fillRgn(region, solidBrush(back));
        dc.fillRgn(region, hatchBrush(style, lines));
        return true;
    }
    return false;
}

int SubIntervalSizeSetting(double size) {
    return size > 0 ? int(std::lround(size * 100.0)) : 100;
}

namespace {
QSet<QString>& repairedWells() {
    static QSet<QString> wells;
    return wells;
}
} // namespace

void ResetCarbRepairs() { repairedWells().clear(); }

QString RepairCarbSubIntervals(CDynaDatabase* db, const QString& uwi) {
    if (!db || repairedWells().contains(uwi))
        return {};
    repairedWells().insert(uwi);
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
        db->execute(QStringLiteral("UPDATE KV_LITH_CARB_TEXTURE SET SUB_TOP_DEPTH = TOP_DEPTH "
                                   "WHERE UWI = ? AND COALESCE(SUB_TOP_DEPTH, 0) < TOP_DEPTH"),
                    {uwi});
        db->execute(QStringLiteral("UPDATE KV_LITH_CARB_TEXTURE SET SUB_BASE_DEPTH = BASE_DEPTH "
                                   "WHERE UWI = ? AND COALESCE(SUB_BASE_DEPTH, 0) > BASE_DEPTH"),
                    {uwi});
    });
    if (error) {
        ui().messageBox(error->text(), QString(), mb::Ok | mb::IconError);
        return {};
    }
    if (!report.isEmpty())
        ui().messageBox(report, QStringLiteral("Carb Textures Fixed"), mb::Ok);
    return report;
}

} // namespace kv::texture
