/*
 * Carries the interbedding data of one bed between a CLithIntervalBuffer and a plain InterbedForm.
 * Loading fills the form from the bed's components and its interbed row; saving checks the form,
 * edits a copy of the bed and hands that copy to the buffer's CommitChange. The held row is not
 * edited in place here, so a save turned down before the commit leaves it as it was. The caller
 * names the bed by row index, while the parts inside a bed are matched by depth.
 */
#include "layers/lithology/interbed_form.h"

#include "common/number_text.h"
#include "data/annotation_buffers.h"
#include "data/lith_interval_buffer.h"
#include "platform/profile.h"

#include <cmath>
#include <memory>

namespace kv::lithology {

namespace {
// Equal when both values round to the same hundredth: 1200.004 and 1200.0 both give 120000, while
// 1200.006 gives 120001.
bool same2(double a, double b) {
    return std::llround(a * 100) == std::llround(b * 100);
}
// Tells a row describing the whole bed from one covering only part of it; the form shows and edits
// only the former.
bool spansWhole(const LithSubRow& r, const CLithIntervalData& iv) {
    return DoubleEqual(r.subTop(), iv.m_dTopDepth) && DoubleEqual(r.subBase(), iv.m_dBaseDepth);
}
// An empty end of a range takes the other end's value.
void pair(const QString& from, const QString& to, QString* a, QString* b) {
    *a = EntryCode(from.isEmpty() ? to : from);
    *b = EntryCode(to.isEmpty() ? from : to);
}
// Coarsening wins when both flags are set, as it does in the summary text.
QString sequence(bool coarsening, bool fining) {
    return coarsening ? QStringLiteral("C") : fining ? QStringLiteral("F") : QString();
}
} // namespace

// "ss [Sandstone]" is cut to "ss " with its blank, so a caller wanting the bare code must trim. An
// entry without " [" comes back unchanged.
QString EntryCode(const QString& entry) {
    const int i = int(entry.indexOf(QLatin1String(" [")));
    return i < 0 ? entry : entry.left(i + 1);
}

// A bad index or null form returns false before the form is touched. After that the form is reset,
// so fields with no matching row come out empty, zero or false.
bool LoadInterbedForm(CLithIntervalBuffer& buffer, int index, CLithInterbedBuffer* interbeds, InterbedForm* f) {
    const CLithIntervalData* iv = index >= 0 && index < buffer.GetCount() ? buffer.GetAt(index) : nullptr;
    if (!iv || !f)
        return false;
    *f = InterbedForm{};
    // The first component covering the whole bed names the main lithology: type "ss" with modifier
    // "blk" is shown as "ss blk".
    for (const LithComponent& c : iv->m_Components)
        if (same2(c.m_strTopDepth.GetValue(0), iv->m_dTopDepth) && same2(c.m_strBaseDepth.GetValue(0), iv->m_dBaseDepth)) {
            f->mainLithology = c.m_strMajorRockType +
                               (c.m_strRockModifier.isEmpty() ? QString() : QLatin1Char(' ') + c.m_strRockModifier);
            break;
        }
    // The bed's own interbed row serves when no buffer is given or the buffer has no row of this
    // log at this top.
    const CLithInterbedData* ib = &iv->m_Interbed;
    if (interbeds) {
        // The buffer holds the interbeds of every log of the well: only this log's row counts.
        for (int k = interbeds->FindByDepth(iv->m_dTopDepth, QStringLiteral("="), 1);
             k >= 0 && k < interbeds->GetCount() && interbeds->RowAt(k) &&
             same2(interbeds->RowAt(k)->m_strTopDepth.GetValue(0), iv->m_dTopDepth);
             ++k)
            if (interbeds->RowAt(k)->m_strId.compare(buffer.m_strLithLogId, Qt::CaseInsensitive) == 0) {
                ib = interbeds->RowAt(k);
                break;
            }
    }
    f->secLithology = ib->m_strSecLithology;
    f->topPercent = ib->m_strTopPercent.GetValue(0);
    f->basePercent = ib->m_strBasePercent.GetValue(0);
    f->bedding = ib->m_strBeddingType;
    f->inclined = ib->m_strInclined == QLatin1String("Y");
    f->secGrainFrom = ib->m_strSecGrainSizeFrom;
    f->secGrainTo = ib->m_strSecGrainSizeTo;
    f->secTextureFrom = ib->m_strSecCarbTexFrom;
    f->secTextureTo = ib->m_strSecCarbTexTo;
    // Reading stops at the first component that does not start at the bed's top. The breaks in the
    // inner loops leave only those loops, so a later component at the same top can overwrite what
    // an earlier one gave.
    for (const LithComponent& c : iv->m_Components) {
        if (!same2(c.m_strTopDepth.GetValue(0), iv->m_dTopDepth))
            break;
        for (const LithSubRow& g : c.m_GrainSizes)
            if (spansWhole(g, *iv)) {
                f->mainGrainFrom = g.col("SIZE_FROM");
                f->mainGrainTo = g.col("SIZE_TO");
                f->grainCoarsening = g.col("COARSENING_SEQ") == QLatin1String("C");
                f->grainFining = g.col("COARSENING_SEQ") == QLatin1String("F");
                f->grainScale = g.col("SCALE_SOURCE");
                break;
            }
        // Flagged texture rows are passed over here and in the save, so the form neither shows nor
        // changes them.
        for (const LithSubRow& t : c.m_CarbTextures)
            if (spansWhole(t, *iv) && !t.m_bFlag) {
                f->mainTextureFrom = t.col("SIZE_FROM");
                f->mainTextureTo = t.col("SIZE_TO");
                f->textureCoarsening = t.col("COARSENING_SEQ") == QLatin1String("C");
                f->textureFining = t.col("COARSENING_SEQ") == QLatin1String("F");
                break;
            }
    }
    return true;
}

QString InterbedSaveMessage(InterbedSave r) {
    switch (r) {
    case InterbedSave::MissingMain:
        return QStringLiteral("Main Lithology Required");
    case InterbedSave::MissingSecondary:
        return QStringLiteral("Secondary Lithology Required");
    case InterbedSave::MissingBedding:
        return QStringLiteral("Bedding Type Required");
    case InterbedSave::BadPercent:
        return QStringLiteral("Enter a number between 0 and 99.");
    default:
        return {};
    }
}

// The first failed check is returned, so the user is told one thing at a time. Nothing is copied
// or changed until the form has passed them all.
InterbedSave SaveInterbedForm(CLithIntervalBuffer& buffer, int index, const QString& uwi, const InterbedForm& f,
                              QString* message, const CLithIntervalData* asRead) {
    // The negated range test also refuses NaN, which would pass a test for p < 0 or p > 99.
    for (double p : {f.topPercent, f.basePercent})
        if (!(p >= 0 && p <= 99))
            return InterbedSave::BadPercent;
    if (f.mainLithology.trimmed().isEmpty())
        return InterbedSave::MissingMain;
    if (f.secLithology.trimmed().isEmpty())
        return InterbedSave::MissingSecondary;
    if (f.bedding.isEmpty())
        return InterbedSave::MissingBedding;
    CLithIntervalData* held = index >= 0 && index < buffer.GetCount() ? buffer.GetAt(index) : nullptr;
    if (!held)
        return InterbedSave::Refused;
    // A size or texture range is named only when its lower value is given.
    auto range = [](const char* label, const QString& from, const QString& to) {
        return from.isEmpty() ? QString() : QLatin1String(label) + from + QStringLiteral(" to ") + to;
    };
    QString summary = QStringLiteral("Interbed\n\nMain Lithology: ") + f.mainLithology +
                      QStringLiteral("\nSec Lithology: ") + f.secLithology +
                      range("\nMain GS: ", f.mainGrainFrom, f.mainGrainTo) +
                      range("\nSec GS: ", f.secGrainFrom, f.secGrainTo) + QStringLiteral("\nBedding Type: ") +
                      f.bedding + QStringLiteral("\nTop Bedding Percent: ") + FormatFixed(f.topPercent, 2) +
                      QStringLiteral("\nBase Bedding Percent: ") + FormatFixed(f.basePercent, 2);
    if (f.grainCoarsening || f.grainFining)
        summary += f.grainCoarsening ? QStringLiteral("\nGrain Seq: Coarsening") : QStringLiteral("\nGrain Seq: Finning");
    summary += range("\nMain CT: ", f.mainTextureFrom, f.mainTextureTo) +
               range("\nSec CT: ", f.secTextureFrom, f.secTextureTo);
    if (f.textureCoarsening || f.textureFining)
        summary += f.textureCoarsening ? QStringLiteral("\nCT Seq: Coarsening") : QStringLiteral("\nCT Seq: Finning");
    // The edits go to a copy, which the unique_ptr frees on the early returns below.
    auto after = std::make_unique<CLithIntervalData>();
    after->CopyFrom(held);
    after->m_strSampleQual.clear();
    after->m_strNoDataDesc = QStringLiteral("IB");
    after->m_cStatus = 'u';
    // The bed needs a component over its full depth. Finding one also proves that m_Components is
    // not empty, which the front() call below relies on.
    const LithComponent* whole = nullptr;
    for (const LithComponent& c : after->m_Components)
        if (same2(c.m_strTopDepth.GetValue(0), after->m_dTopDepth) &&
            same2(c.m_strBaseDepth.GetValue(0), after->m_dBaseDepth)) {
            whole = &c;
            break;
        }
    if (!whole)
        return InterbedSave::NoWholeComponent;
    // Log id and top depth are what LoadInterbedForm later finds this row by, so they are taken
    // from the buffer and the bed, not from the form.
    CLithInterbedData& ib = after->m_Interbed;
    ib.m_strUWI = uwi;
    ib.m_strId = buffer.m_strLithLogId;
    ib.m_strTopDepth.SetValue(after->m_dTopDepth);
    ib.m_strBaseDepth.SetValue(after->m_dBaseDepth);
    ib.m_strMainLithology = EntryCode(f.mainLithology).trimmed();
    ib.m_strSecLithology = EntryCode(f.secLithology).trimmed();
    ib.m_strTopPercent.SetValue(f.topPercent);
    ib.m_strBasePercent.SetValue(f.basePercent);
    ib.m_strBeddingType = f.bedding;
    // One given end is enough: an empty "from" with "M [medium]" as "to" stores "M " at both ends.
    pair(f.secGrainFrom, f.secGrainTo, &ib.m_strSecGrainSizeFrom, &ib.m_strSecGrainSizeTo);
    pair(f.secTextureFrom, f.secTextureTo, &ib.m_strSecCarbTexFrom, &ib.m_strSecCarbTexTo);
    ib.m_strInclined = f.inclined ? QStringLiteral("Y") : QStringLiteral("N");
    ib.m_cStatus = 'u';
    LithComponent& first = after->m_Components.front();
    // Writes one main range into the first component. With no rows yet, one is added over the
    // whole bed, but only if both ends were given. Otherwise the rows spanning the bed are
    // updated, where a single end is enough and two empty ends clear the range; rows covering part
    // of the bed stay as they are.
    auto mainRows = [&](std::vector<LithSubRow>& rows, LithTable kind, const QString& from, const QString& to,
                        const QString& seq) {
        QString a, b;
        pair(from, to, &a, &b);
        if (rows.empty()) {
            if (from.isEmpty() || to.isEmpty())
                return;
            LithSubRow r(kind);
            r.setSubTop(after->m_dTopDepth);
            r.setSubBase(after->m_dBaseDepth);
            r.col("SIZE_FROM") = a;
            r.col("SIZE_TO") = b;
            r.col("COARSENING_SEQ") = seq;
            r.col("SCALE_SOURCE") = profile().readString(QStringLiteral("General"), QStringLiteral("Grain Size Scale"),
                                                         QStringLiteral("wentworth"));
            r.m_cStatus = 'a';
            rows.push_back(r);
            return;
        }
        for (LithSubRow& r : rows)
            if (spansWhole(r, *after) && !(kind == LithTable::CarbTexture && r.m_bFlag)) {
                r.col("SIZE_FROM") = a;
                r.col("SIZE_TO") = b;
                r.col("COARSENING_SEQ") = seq;
                r.m_cStatus = 'u';
            }
    };
    mainRows(first.m_GrainSizes, LithTable::GrainSize, f.mainGrainFrom, f.mainGrainTo,
             sequence(f.grainCoarsening, f.grainFining));
    mainRows(first.m_CarbTextures, LithTable::CarbTexture, f.mainTextureFrom, f.mainTextureTo,
             sequence(f.textureCoarsening, f.textureFining));
    // The text goes into the commit holding the summary; on refusal the caller gets it back as the
    // commit left it.
    QString error = summary;
    if (!buffer.CommitChange(held, after.get(), &error, QStringLiteral("INTERBED"), false, asRead)) {
        if (message)
            *message = error;
        return InterbedSave::Refused;
    }
    // The buffer holds the written interval from now on.
    after.release();
    if (message)
        *message = summary;
    return InterbedSave::Saved;
}

} // namespace kv::lithology
