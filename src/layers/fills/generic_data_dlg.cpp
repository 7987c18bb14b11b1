#include "layers/fills/generic_data_dlg.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "layers/fills/fill_type_builder_dlg.h"
#include "common/db_transaction.h"
#include "common/message_box.h"
#include "common/dyna_database.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/generic_category_view.h"
#include "layers/fills/undo_batch.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/generic_sets.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kv;

namespace {
double at2(double v) {
    return std::round(v * 100.0) / 100.0;
}
double topOf(const CGenericData& r) {
    return r.m_strTopDepth.GetValue(0);
}
double baseOf(const CGenericData& r) {
    return r.m_strBaseDepth.GetValue(0);
}
} // namespace

CGenericDataDlg::CGenericDataDlg()
    : m_pSet(std::make_unique<CGenericSet>()), m_undo(std::make_unique<kv::fills::UndoBatch>()) {}
CGenericDataDlg::~CGenericDataDlg() = default;

void CGenericDataDlg::BuildFilter() {
    QString f = QStringLiteral("UWI = ") + sqlQuote(m_strUwi);
    if (!m_strGroupId.isEmpty())
        f += QStringLiteral(" AND GROUP_ID = ") + sqlQuote(m_strGroupId);
    m_pSet->m_filter = f;
}

void CGenericDataDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("GROUP_ID");
}

bool CGenericDataDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->m_GROUP_ID = m_strGroupId;
    return true;
}

CGenericData* CGenericDataDlg::GetFill(int i) const {
    if (!m_pGenericBuffer || i < 0 || i >= m_pGenericBuffer->GetCount())
        return nullptr;
    return m_pGenericBuffer->RowAt(i);
}

int CGenericDataDlg::FindFillIndex(double d, const QString& op) const {
    return m_pGenericBuffer ? m_pGenericBuffer->FindIntervalInGroup(CNumberText(d, 6, 0.0), op) : -1;
}

int CGenericDataDlg::FindFillIndexAt(double depth) const {
    // Two decimals, as the depths are stored: fills thinner than a unit are found.
    return FindFillIndex(at2(depth), QStringLiteral("<="));
}

CGenericData* CGenericDataDlg::FindFillAround(double d, const QString& op) const {
    CGenericData* r = GetFill(FindFillIndex(d, op));
    return r && baseOf(*r) > d ? r : nullptr;
}

CGenericData* CGenericDataDlg::FindFillInside(double top, double base) const {
    CGenericData* r = GetFill(FindFillIndex(top, QStringLiteral(">=")));
    return r && baseOf(*r) <= base ? r : nullptr;
}

int CGenericDataDlg::CountFillsWithin(double lo, double hi) const {
    int n = 0;
    if (!m_pGenericBuffer)
        return 0;
    for (int i = 0; i < m_pGenericBuffer->GetCount(); ++i) {
        const CGenericData* r = m_pGenericBuffer->RowAt(i);
        if (!r)
            break;
        if (r->m_strGroupId == m_pGenericBuffer->m_strGroupId && topOf(*r) >= lo && baseOf(*r) <= hi)
            ++n;
    }
    return n;
}

QString CGenericDataDlg::ActionName() const {
    if (m_strGroupId == QLatin1String("SYSTEM_RESERVED"))
        return QStringLiteral("Slide/Rotate Data");
    if (m_strGroupId == QLatin1String("SYSTEM_RESERVED2"))
        return QStringLiteral("Oil Stain Data");
    return {};
}

QString CGenericDataDlg::GroupActionName(const QString& fillId) const {
    const QString n = ActionName();
    return n.isEmpty() ? kv::fills::FillIdProper(fillId) + QStringLiteral(" Generic Data") : n;
}

bool CGenericDataDlg::Commit(CGenericData* oldRow, CGenericData* newRow, const QString& label) {
    if (m_bBedRestricted && m_pLithBuffer)
        return CommitToBed(oldRow, newRow, label);
    if (newRow && !newRow->m_strFillId.contains(QLatin1String(kv::fills::kFreeStandingTail)))
        newRow->m_strFillId += QLatin1String(kv::fills::kFreeStandingTail);
    QString error;
    std::unique_ptr<CGenericData> oldCopy(oldRow ? (new CGenericData())->CopyFrom(*oldRow) : nullptr);
    if (oldCopy)
        oldCopy->m_cStatus = oldRow->m_cStatus;
    m_undo->add(CGenericBuffer::kUndoKind, label, m_pGenericBuffer, oldCopy.get(), newRow);
    if (!m_pGenericBuffer->CommitChange(oldCopy.get(), newRow, &error, label, false, true)) {
        delete newRow;
        throw kv::DbError(error.isEmpty() ? QStringLiteral("The fill could not be written.") : error, QString());
    }
    return true;
}

CDynaDatabase* CGenericDataDlg::Database() const {
    if (m_bBedRestricted && m_pLithBuffer)
        return m_pLithBuffer->GetDatabase();
    return m_pGenericBuffer ? m_pGenericBuffer->GetDatabase() : nullptr;
}

bool CGenericDataDlg::RunAction(const std::function<bool()>& work) {
    CDynaDatabase* db = Database();
    if (!m_pGenericBuffer || !db)
        return false;
    m_undo->clear();
    bool result = false;
    if (auto err = RunInTransaction(*db, [&] { result = work(); })) {
        // The table went back as it was: so does the cache, and no undo is kept.
        m_undo->clear();
        if (m_bBedRestricted && m_pLithBuffer) {
            kv::fills::ForceReload(*m_pLithBuffer);
            RebuildBedBuffer();
        } else {
            kv::fills::ForceReload(*m_pGenericBuffer);
        }
        TaskModalMessageBox(nullptr, err->text(), QStringLiteral("Update Generic Data Error"), mb::Ok | mb::IconError);
        result = false;
    } else {
        m_undo->flush(m_pDoc ? m_pDoc->GetUndoStack() : nullptr);
    }
    if (m_pDoc) {
        logview::docx::RefreshData(m_pDoc, 1 << 27);
        logview::docx::RedrawAllViews(m_pDoc);
    }
    return result;
}

bool CGenericDataDlg::ConfirmDeletions(int n) const {
    return n <= 0 || TaskModalMessageBox(nullptr,
                                         QStringLiteral("You are about to delete ") + QString::number(n) +
                                             QStringLiteral(" Fill Records.\n\nDo you want to continue?"),
                                         QStringLiteral("Warning: About to delete records"),
                                         mb::YesNoCancel | mb::IconError) == IdYes;
}

QString CGenericDataDlg::ResizeLabel() const {
    return ActionName().isEmpty() ? QStringLiteral("Resize Generic Data") : QStringLiteral("Resize ") + ActionName();
}

bool CGenericDataDlg::MakeRoomForInterval(double top, double base) {
    // Count first, ask, and only then touch anything.
    const int n = CountFillsWithin(top, base);
    if (!ConfirmDeletions(n))
        return false;
    const QString resize = ResizeLabel();
    if (CGenericData* x = FindFillAround(top, QStringLiteral("<"))) {
        const double oldBase = baseOf(*x);
        auto* cut = (new CGenericData())->CopyFrom(*x);
        cut->m_strBaseDepth.SetValue(top);
        cut->m_cStatus = 'u';
        CGenericData below;
        below.CopyFrom(*x);
        x->m_cStatus = 'u';
        if (topOf(*cut) == baseOf(*cut)) {
            delete cut;
            x->m_cStatus = 'd';
            Commit(x, nullptr, QStringLiteral("Delete Generic Data"));
        } else {
            Commit(x, cut, resize);
            if (oldBase > base) {
                auto* rest = (new CGenericData())->CopyFrom(below);
                rest->m_strTopDepth.SetValue(base);
                rest->m_cStatus = 'a';
                Commit(nullptr, rest, QStringLiteral("Add Generic Data"));
            }
        }
    }
    if (CGenericData* y = FindFillAround(base, QStringLiteral("<="))) {
        if (base > topOf(*y)) {
            auto* trimmed = (new CGenericData())->CopyFrom(*y);
            trimmed->m_strTopDepth.SetValue(base);
            trimmed->m_cStatus = 'u';
            y->m_cStatus = 'u';
            Commit(y, trimmed, QStringLiteral("Resize Generic Data"));
        }
    }
    while (CGenericData* inside = FindFillInside(top, base)) {
        inside->m_cStatus = 'd';
        Commit(inside, nullptr, QStringLiteral("Delete Generic Data"));
    }
    return true;
}

void CGenericDataDlg::FillNewRow(CGenericData& row, double top, double base) const {
    auto yn = [](bool b) { return b ? QStringLiteral("y") : QStringLiteral("n"); };
    row.m_strTopDepth.SetValue(top);
    row.m_strBaseDepth.SetValue(base);
    row.m_strDisplayFill = yn(m_bDisplayFill);
    row.m_strDisplayText = yn(m_bDisplayText);
    row.m_strDisplayLongForm = yn(m_bDisplayLong);
    row.m_strDisplayTextOpaque = yn(m_bOpaqueText);
    row.m_strFillId = m_strFillId;
    row.m_strGroupId = m_strGroupId;
    row.m_strTextVertAlignment = m_strVertAlign;
    row.m_strTextHorzAlignment = m_strHorzAlign;
    row.m_strTextOrientation = m_strOrientation;
}

bool CGenericDataDlg::AddInterval(double top, double base) {
    EnsureBedBuffer();
    if (m_strFillId.isEmpty())
        return false;
    if (top > base)
        std::swap(top, base);
    top = at2(top);
    base = at2(base);
    if (!(base > top))
        return false;
    return RunAction([&] {
        if (!MakeRoomForInterval(top, base))
            return false;
        auto* row = new CGenericData();
        FillNewRow(*row, top, base);
        row->m_strUWI = m_strUwi;
        OnPrepareFillRow(*row);
        row->m_strNumData1 = m_ntNumData;
        if (m_pDoc && m_pDoc->IsFaciesLog())
            row->m_strSystemInfo = QStringLiteral("Facies");
        if (m_strGroupId == QLatin1String("SYSTEM_RESERVED")) {
            const double n = m_ntNumData.GetValue(0);
            row->m_strTextData1 = n == 0 ? QStringLiteral("HS")
                                  : n == 180 ? QStringLiteral("LS")
                                  : m_nSide == 0 ? QStringLiteral("R")
                                                 : QStringLiteral("L");
        }
        row->m_cStatus = 'a';
        LoadInterval(row);
        Commit(nullptr, row, QStringLiteral("Add ") + GroupActionName(m_strFillId));
        return true;
    });
}

bool CGenericDataDlg::DeleteFillAt(double depth) {
    EnsureBedBuffer();
    const int i = FindFillIndexAt(depth);
    CGenericData* r = GetFill(i);
    if (!r)
        return false;
    const bool ok = RunAction([&] {
        r->m_cStatus = 'd';
        Commit(r, nullptr, QStringLiteral("Delete ") + GroupActionName(r->m_strFillId));
        return true;
    });
    if (ok && m_strGroupId != QLatin1String("SYSTEM_RESERVED"))
        LoadInterval(nullptr);
    return ok;
}

bool CGenericDataDlg::SelectFillAt(double depth) {
    EnsureBedBuffer();
    const int i = FindFillIndexAt(depth);
    if (i < 0) {
        m_strLabel = QStringLiteral("None Selected");
        if (!m_bSaving)
            m_nSelected = -1;
        return false;
    }
    m_nSelected = i;
    LoadInterval(GetFill(i));
    return true;
}

void CGenericDataDlg::LoadInterval(const CGenericData* row) {
    if (!row) {
        m_ntTop.SetText(QString());
        m_ntBase.SetText(QString());
        m_ntOrigTop.SetText(QString());
        m_ntOrigBase.SetText(QString());
        m_bLoaded = false;
        m_strLabel = QStringLiteral("None Selected");
        m_nSelected = -1;
        return;
    }
    m_ntTop = row->m_strTopDepth;
    m_ntBase = row->m_strBaseDepth;
    m_ntOrigTop = row->m_strTopDepth;
    m_ntOrigBase = row->m_strBaseDepth;
    m_ntNumData = row->m_strNumData1;
    m_strFillId = kv::fills::FillIdProper(row->m_strFillId);
    m_strVertAlign = row->m_strTextVertAlignment;
    m_strHorzAlign = row->m_strTextHorzAlignment;
    m_strOrientation = row->m_strTextOrientation;
    m_bDisplayFill = row->m_strDisplayFill != QLatin1String("n");
    m_bDisplayText = row->m_strDisplayText != QLatin1String("n");
    m_bDisplayLong = row->m_strDisplayLongForm != QLatin1String("n");
    m_bOpaqueText = row->m_strDisplayTextOpaque != QLatin1String("n");
    CGenericData copy;
    copy.CopyFrom(*row);
    OnLoadFillRow(copy);
    m_bLoaded = true;
    m_strLabel = QString::asprintf("Selected:( %0.2lfm - %0.2lfm )", topOf(*row), baseOf(*row));
}

bool CGenericDataDlg::MakeRoomForResize(double top, double base, const CGenericData& loaded) {
    const double oldTop = topOf(loaded), oldBase = baseOf(loaded);
    double lo = 0, hi = 0;
    if (top != oldTop) {
        lo = top;
        hi = oldTop;
    } else if (base != oldBase) {
        lo = oldBase;
        hi = base;
    }
    const int n = CountFillsWithin(std::min(lo, hi), std::max(lo, hi));
    if (!ConfirmDeletions(n))
        return false;
    const QString resize = ResizeLabel();
    // Rows swallowed by the new extent go first, so that the neighbours found
    // below are the ones outside it.
    for (;;) {
        CGenericData* victim = nullptr;
        for (int i = 0; i < m_pGenericBuffer->GetCount() && !victim; ++i) {
            CGenericData* r = m_pGenericBuffer->RowAt(i);
            if (r && r->m_strGroupId == loaded.m_strGroupId && topOf(*r) >= top && baseOf(*r) <= base &&
                topOf(*r) != oldTop && baseOf(*r) != oldBase)
                victim = r;
        }
        if (!victim)
            break;
        victim->m_cStatus = 'd';
        Commit(victim, nullptr, QStringLiteral("Delete Generic Data"));
    }
    const double m = at2(std::min(oldTop, top));
    if (CGenericData* x = FindFillAround(m, QStringLiteral("<")); x && topOf(*x) != oldTop) {
        auto* cut = (new CGenericData())->CopyFrom(*x);
        cut->m_strBaseDepth.SetValue(top);
        cut->m_cStatus = 'u';
        x->m_cStatus = 'u';
        if (topOf(*cut) >= baseOf(*cut)) {
            delete cut;
            x->m_cStatus = 'd';
            Commit(x, nullptr, QStringLiteral("Delete Generic Data"));
        } else {
            Commit(x, cut, resize);
        }
    }
    const double mb_ = at2(std::max(oldBase, base));
    if (CGenericData* y = FindFillAround(mb_, QStringLiteral("<")); y && topOf(*y) != oldTop && base > topOf(*y)) {
        auto* trimmed = (new CGenericData())->CopyFrom(*y);
        trimmed->m_strTopDepth.SetValue(base);
        trimmed->m_cStatus = 'u';
        y->m_cStatus = 'u';
        Commit(y, trimmed, QStringLiteral("Resize Generic Data"));
    }
    return true;
}

bool CGenericDataDlg::ResizeSelected(double top, double base) {
    EnsureBedBuffer();
    const CGenericData* s = GetSelectedFill();
    if (!s)
        return false;
    if (top > base)
        std::swap(top, base);
    top = at2(top);
    base = at2(base);
    if (top == base)
        return false;
    if (m_bBedRestricted && !FindRestrictingBed(top, base)) {
        ui().statusText(QStringLiteral("Bed Restrictions: Cannot save past beds."));
        return false;
    }
    CGenericData loaded;
    loaded.CopyFrom(*s);
    if (top == topOf(loaded) && base == baseOf(loaded))
        return false;
    return RunAction([&] {
        if (!MakeRoomForResize(top, base, loaded))
            return false;
        const int at = FindFillIndex(topOf(loaded), QStringLiteral("="));
        CGenericData* current = GetFill(at);
        if (!current)
            return false;
        auto* moved = (new CGenericData())->CopyFrom(loaded);
        // The row keeps its own well: a correlated well's fill stays with it.
        moved->m_strTopDepth.SetValue(top);
        moved->m_strBaseDepth.SetValue(base);
        moved->m_cStatus = 'u';
        current->m_cStatus = 'u';
        const QString label = ResizeLabel();
        LoadInterval(moved);
        Commit(current, moved, label);
        m_nSelected = FindFillIndex(top, QStringLiteral("="));
        return true;
    });
}

bool CGenericDataDlg::Save() {
    EnsureBedBuffer();
    const CGenericData* s = GetSelectedFill();
    m_bTopChanged = m_bLoaded && s && m_ntOrigTop.GetValue(0) != m_ntTop.GetValue(0);
    m_bBaseChanged = m_bLoaded && s && m_ntOrigBase.GetValue(0) != m_ntBase.GetValue(0);
    if (m_bTopChanged && m_bBaseChanged) {
        TaskModalMessageBox(nullptr, QStringLiteral("Cannot change both top and base at the same time."),
                            QStringLiteral("System Error"), mb::Ok | mb::IconError);
        return false;
    }
    const double top = m_ntTop.GetValue(0), base = m_ntBase.GetValue(0);
    if (top == 0 && base == 0)
        return false;
    if (top >= base) {
        TaskModalMessageBox(nullptr, QStringLiteral("Top depth must be above Base depth!"),
                            QStringLiteral("Depth Error"), mb::Ok | mb::IconWarning);
        return false;
    }
    m_bSaving = true;
    bool ok = false;
    if (!m_bLoaded || !s) {
        ok = AddInterval(top, base);
    } else if (m_bTopChanged || m_bBaseChanged) {
        ok = ResizeSelected(top, base);
    } else {
        CGenericData loaded;
        loaded.CopyFrom(*s);
        ok = RunAction([&] {
            CGenericData* current = GetFill(FindFillIndex(topOf(loaded), QStringLiteral("=")));
            if (!current || m_strFillId.isEmpty())
                return false;
            auto* row = new CGenericData();
            FillNewRow(*row, top, base);
            row->m_strUWI = loaded.m_strUWI; // the row's well, never the log's primary one
            row->m_strNumData1 = m_ntNumData;
            row->m_strTextData1 = loaded.m_strTextData1;
            row->m_strSystemInfo = loaded.m_strSystemInfo;
            OnPrepareFillRow(*row);
            row->m_cStatus = 'u';
            current->m_cStatus = 'u';
            Commit(current, row, QStringLiteral("Save and Update ") + GroupActionName(m_strFillId));
            return true;
        });
    }
    m_bSaving = false;
    LoadInterval(nullptr);
    return ok;
}

// ---- bed-restricted mode ----------------------------------------------------------------

namespace {
// A fill of a bed as a row of the dialog's buffer, and back.
void RowFromBedFill(const LithSubRow& f, CGenericData& g) {
    g.m_strUWI = f.col("UWI");
    g.m_strGroupId = f.col("GROUP_ID");
    g.m_strFillId = f.col("FILL_ID");
    g.m_strTopDepth.SetText(f.col("TOP_DEPTH"));
    g.m_strBaseDepth.SetText(f.col("BASE_DEPTH"));
    g.m_strTextVertAlignment = f.col("TEXT_VERT_ALIGNMENT");
    g.m_strTextHorzAlignment = f.col("TEXT_HORZ_ALIGNMENT");
    g.m_strTextOrientation = f.col("TEXT_ORIENTATION");
    g.m_strDisplayFill = f.col("DISPLAY_FILL");
    g.m_strDisplayText = f.col("DISPLAY_TEXT");
    g.m_strDisplayLongForm = f.col("DISPLAY_LONG_FORM");
    g.m_strDisplayTextOpaque = f.col("DISPLAY_TEXT_OPAQUE");
    g.m_strSystemInfo = f.col("SYSTEM_INFO");
    g.m_strNumData1.SetText(f.col("NUM_DATA1"));
    g.m_strTextData1 = f.col("TEXT_DATA1");
}

void BedFillFromRow(const CGenericData& g, LithSubRow& f) {
    f.col("UWI") = g.m_strUWI;
    f.col("GROUP_ID") = g.m_strGroupId;
    f.col("FILL_ID") = g.m_strFillId;
    f.setNum("TOP_DEPTH", g.m_strTopDepth.GetValue(0));
    f.setNum("BASE_DEPTH", g.m_strBaseDepth.GetValue(0));
    f.col("TEXT_VERT_ALIGNMENT") = g.m_strTextVertAlignment;
    f.col("TEXT_HORZ_ALIGNMENT") = g.m_strTextHorzAlignment;
    f.col("TEXT_ORIENTATION") = g.m_strTextOrientation;
    f.col("DISPLAY_FILL") = g.m_strDisplayFill;
    f.col("DISPLAY_TEXT") = g.m_strDisplayText;
    f.col("DISPLAY_LONG_FORM") = g.m_strDisplayLongForm;
    f.col("DISPLAY_TEXT_OPAQUE") = g.m_strDisplayTextOpaque;
    f.col("SYSTEM_INFO") = g.m_strSystemInfo;
    f.col("NUM_DATA1") = g.m_strNumData1.GetText();
    f.col("TEXT_DATA1") = g.m_strTextData1;
}

bool SameFill(const LithSubRow& f, const CGenericData& g) {
    return f.num("TOP_DEPTH") == g.m_strTopDepth.GetValue(0) && f.num("BASE_DEPTH") == g.m_strBaseDepth.GetValue(0) &&
           f.col("FILL_ID") == g.m_strFillId && f.col("GROUP_ID") == g.m_strGroupId;
}

// The bed holding a depth: its top at or above it and its base below it.
int BedAt(const CLithIntervalBuffer& lith, double depth) {
    for (int i = lith.GetCount() - 1; i >= 0; --i)
        if (const CLithIntervalData* bed = lith.GetAt(i); bed && bed->m_dTopDepth <= depth + 1e-9)
            return depth < bed->m_dBaseDepth - 1e-9 ? i : -1;
    return -1;
}
} // namespace

void CGenericDataDlg::EnsureBedBuffer() {
    // Every action starts from the beds as the layer holds them now (the
    // document may have reloaded them since the last change).
    if (!m_bBedRestricted)
        return;
    if (auto* layer = dynamic_cast<CGenericCategoryView*>(m_pView); layer && layer->m_pLithBuffer)
        m_pLithBuffer = layer->m_pLithBuffer;
    if (m_pLithBuffer)
        RebuildBedBuffer();
}

void CGenericDataDlg::SetBedBuffer(CLithIntervalBuffer* lith) {
    m_pLithBuffer = lith;
    m_bBedRestricted = true;
    RebuildBedBuffer();
}

void CGenericDataDlg::RebuildBedBuffer() {
    auto fresh = std::make_unique<CGenericBuffer>(m_pLithBuffer ? m_pLithBuffer->GetDatabase() : nullptr);
    fresh->m_strGroupId = m_strGroupId;
    fresh->m_strUWI = m_strUwi;
    std::vector<CGenericData*> rows;
    for (int i = 0; m_pLithBuffer && i < m_pLithBuffer->GetCount(); ++i)
        if (const CLithIntervalData* bed = m_pLithBuffer->GetAt(i))
            for (const LithComponent& c : bed->m_Components)
                for (const LithSubRow& f : c.m_GenericFills)
                    if (f.m_cStatus != 'd' && f.col("GROUP_ID").compare(m_strGroupId, Qt::CaseInsensitive) == 0) {
                        auto* g = new CGenericData();
                        RowFromBedFill(f, *g);
                        g->m_strGroupId = m_strGroupId;
                        rows.push_back(g);
                    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CGenericData* a, const CGenericData* b) { return topOf(*a) < topOf(*b); });
    // Inserted from the last, each before the others: the buffer keeps depth order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (!fresh->InsertAt(0, *it))
            delete *it;
    m_pBedFills = std::move(fresh);
    m_pGenericBuffer = m_pBedFills.get();
}

bool CGenericDataDlg::FindRestrictingBed(double top, double base) {
    m_nBedIndex = -1;
    if (!m_bBedRestricted)
        return true;
    for (int i = 0; m_pLithBuffer && i < m_pLithBuffer->GetCount(); ++i) {
        const CLithIntervalData* bed = m_pLithBuffer->GetAt(i);
        if (bed && bed->m_dTopDepth <= top + 1e-9 && bed->m_dBaseDepth >= base - 1e-9) {
            m_nBedIndex = i;
            return true;
        }
    }
    return false;
}

bool CGenericDataDlg::CommitToBed(CGenericData* oldRow, CGenericData* newRow, const QString& label) {
    std::unique_ptr<CGenericData> owned(newRow);
    const CGenericData* key = oldRow ? oldRow : newRow;
    const int at = key ? BedAt(*m_pLithBuffer, topOf(*key)) : -1;
    CLithIntervalData* held = at >= 0 ? m_pLithBuffer->GetAt(at) : nullptr;
    // Without a bed (or a bed without a rock) nothing is written.
    if (!held || held->m_Components.empty())
        return false;
    auto edited = std::unique_ptr<CLithIntervalData>((new CLithIntervalData())->CopyFrom(*held));
    auto& fills = edited->m_Components.front().m_GenericFills;
    if (!oldRow && newRow) {
        LithSubRow f(LithTable::GenericFill);
        newRow->m_strUWI = m_pLithBuffer->m_strUWI;
        BedFillFromRow(*newRow, f);
        f.m_cStatus = 'a';
        fills.push_back(f);
    } else if (oldRow) {
        for (LithSubRow& f : fills)
            if (SameFill(f, *oldRow)) {
                if (newRow) {
                    BedFillFromRow(*newRow, f);
                    f.m_cStatus = 'u';
                } else {
                    f.m_cStatus = 'd';
                }
            }
    }
    edited->m_cStatus = 'u';
    auto before = std::unique_ptr<CLithIntervalData>((new CLithIntervalData())->CopyFrom(*held));
    m_undo->add(CLithIntervalBuffer::kUndoKind, label, m_pLithBuffer, before.get(), edited.get());
    QString error;
    if (!m_pLithBuffer->CommitChange(held, edited.get(), &error, label, true))
        throw kv::DbError(error.isEmpty() ? QStringLiteral("The fill could not be written.") : error, QString());
    edited.release(); // the buffer holds the written bed now
    RebuildBedBuffer();
    return true;
}

// ---- the layer's context menu ----------------------------------------------------------

void CGenericDataDlg::ApplyLayerCommand(int code) {
    auto flip = [](QString& o) { o = o == QLatin1String("v") ? QStringLiteral("h") : QStringLiteral("v"); };
    switch (code) {
    case 2: m_bDisplayFill = !m_bDisplayFill; break;
    case 3: m_bDisplayText = !m_bDisplayText; break;
    case 4: m_bDisplayLong = !m_bDisplayLong; break;
    case 5: m_bOpaqueText = !m_bOpaqueText; break;
    case 6: m_strVertAlign = QStringLiteral("top"); break;
    case 7: m_strVertAlign = QStringLiteral("bottom"); break;
    case 8: m_strVertAlign = QStringLiteral("center"); break;
    case 9: m_strHorzAlign = QStringLiteral("left"); break;
    case 10: m_strHorzAlign = QStringLiteral("right"); break;
    case 11: m_strHorzAlign = QStringLiteral("center"); break;
    case 12: flip(m_strOrientation); break;
    case 13: OnAddEditFill(); break;
    default: return;
    }
    if (code <= 12 && m_bLoaded)
        Save();
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
}

bool CGenericDataDlg::ChooseFill(int i) {
    const CFillTypeData* fill =
        m_pFillTypeBuffer && i >= 0 && i < m_pFillTypeBuffer->GetCount() ? m_pFillTypeBuffer->RowAt(i) : nullptr;
    if (!fill)
        return false;
    m_strFillId = fill->m_strFillId;
    if (m_bLoaded && GetSelectedFill())
        return Save();
    return true;
}

void CGenericDataDlg::OnAddEditFill() {
    DialogArgs args;
    args.db = m_pDoc ? m_pDoc->GetDatabase() : Database();
    args.key = m_strGroupId;
    args.context = m_pDoc;
    kv::fills::FillTypeBuilderArgs in;
    in.fillId = kv::fills::FillIdProper(m_strFillId);
    if (const CFillTypeData* t = kv::fills::FindFillType(m_pFillTypeBuffer, m_strGroupId, in.fillId))
        in.longName = t->m_strLongName;
    in.bedRestricted = m_bBedRestricted;
    args.in = in;
    OpenRegisteredDialog(dialogs::kFillTypeBuilder, args);
    if (m_pDoc)
        logview::docx::RefreshData(m_pDoc, 1 << 27);
    if (auto* layer = dynamic_cast<CGenericCategoryView*>(m_pView)) {
        layer->ReloadGroupBuffers();
        m_pFillTypeBuffer = layer->m_pFillTypeBuffer;
        if (!m_bBedRestricted)
            m_pGenericBuffer = layer->m_pGenericBuffer;
    }
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
}
