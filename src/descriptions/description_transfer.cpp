/*
 * Turns a geological description into one line of text and places it as an annotation on the log.
 * The line is a depth prefix, a heading, an optional percent and the text, shaped by switches kept
 * in the profile. A rich-text annotation goes through the well's buffer at the depth FreeRtfDepth
 * finds; TransferredBox later retraces that search to find it again, so the two must keep the same
 * rounding, step and tolerance. Plain annotations are written straight to their table in a
 * transaction.
 */
#include "descriptions/description_transfer.h"

#include "annotations/geology_dictionary.h"
#include "annotations/rich_edit_ctrl.h"
#include "app/kelvane_doc.h"
#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_parse.h"
#include "data/annotation_write_back.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/annotation_sets.h"
#include "schema/geology_desc_sets.h"

#include <cmath>

namespace kv::descriptions {

namespace {

const QString kSection = QStringLiteral("Geo Desc Transfer Options");

bool Yes(const QString& key, const QString& def = QString()) {
    return profile().readString(kSection, key, def) == QLatin1String("y");
}
void WriteYes(const QString& key, bool on) {
    profile().writeString(kSection, key, on ? QStringLiteral("y") : QStringLiteral("n"));
}
// Cores keep a group of their own, while the check boxes are stored under the same keys for cores
// and samples.
QString GroupKey(bool core) {
    return core ? QStringLiteral("LithologyGroup-C") : QStringLiteral("LithologyGroup");
}

// The depth pieces both lines start with.
QString DepthPrefix(const Description& d, const TransferOptions& o, bool metric) {
    // The interval wins when both switches are on. For 900 to 910 in metres it gives "900 - 910m
    // ", the top alone gives "900m ", and with neither switch the line starts at the heading.
    if (o.interval)
        return DepthText(d.top) + QStringLiteral(" - ") + DepthText(d.base) + UnitWord(metric);
    if (o.topOnly)
        return DepthText(d.top) + UnitWord(metric);
    return {};
}

QString PercentPiece(const CNumberText& pct) {
    return pct.IsNull() ? QString() : QStringLiteral("(") + pct.GetText() + QStringLiteral("%) ");
}

} // namespace

TransferOptions ReadFormOptions(bool core) {
    TransferOptions o;
    o.autoTransfer = Yes(QStringLiteral("AutoTransfer"));
    o.percent = Yes(QStringLiteral("Percent"));
    o.interval = Yes(QStringLiteral("Interval"));
    o.topOnly = Yes(QStringLiteral("TopOnly"));
    // An absent key reads as off, so the struct's default of true for the short form does not
    // survive a read.
    o.shortForm = Yes(QStringLiteral("ShortForm"));
    o.group = profile().readString(kSection, GroupKey(core), QString());
    return o;
}

void WriteFormOptions(const TransferOptions& o, bool core) {
    WriteYes(QStringLiteral("AutoTransfer"), o.autoTransfer);
    WriteYes(QStringLiteral("Percent"), o.percent);
    WriteYes(QStringLiteral("Interval"), o.interval);
    WriteYes(QStringLiteral("TopOnly"), o.topOnly);
    WriteYes(QStringLiteral("ShortForm"), o.shortForm);
    profile().writeString(kSection, GroupKey(core), o.group);
}

// Reads the same keys as the form, so a choice stored by one is what the other reads next; the
// automatic transfer and the group stay at their struct defaults.
TransferOptions ReadDialogOptions() {
    TransferOptions o;
    o.percent = Yes(QStringLiteral("Percent"));
    o.interval = Yes(QStringLiteral("Interval"));
    o.topOnly = Yes(QStringLiteral("TopOnly"));
    o.shortForm = Yes(QStringLiteral("ShortForm"));
    return o;
}

// Leaves the automatic transfer and group keys as the form stored them.
void WriteDialogOptions(const TransferOptions& o) {
    WriteYes(QStringLiteral("Percent"), o.percent);
    WriteYes(QStringLiteral("Interval"), o.interval);
    WriteYes(QStringLiteral("ShortForm"), o.shortForm);
    WriteYes(QStringLiteral("TopOnly"), o.topOnly);
}

Description DescriptionOf(const CGeologyDescTextSet& s) {
    Description d;
    d.top = s.m_TOP_DEPTH;
    d.base = s.m_BASE_DEPTH;
    d.percent = s.m_ROCK_PCT;
    d.heading = s.m_HEADING;
    d.text = s.m_TEXT;
    d.longHeading = s.m_LONG_HEADING;
    d.longText = s.m_LONG_TEXT;
    return d;
}

QString DepthText(const CNumberText& depth) {
    CNumberText t = depth;
    t.TrimZeros();
    return t.GetText();
}

QString UnitWord(bool metric) {
    return metric ? QStringLiteral("m ") : QStringLiteral("ft ");
}

// With the short form, percent and interval on, the heading "Ss", 40 percent and the text "fine"
// give "900 - 910m Ss: (40%) fine". The form's DeleteRecord rebuilds this line to find the
// annotation, so a change of format here keeps it from recognising those already placed.
QString FormLine(const Description& d, const TransferOptions& o, bool metric, bool core) {
    QString line = DepthPrefix(d, o, metric);
    line += (o.shortForm ? d.heading : d.longHeading) + QStringLiteral(": ");
    if (o.percent && !core)
        line += PercentPiece(d.percent);
    line += o.shortForm ? d.text : d.longText;
    return line;
}

QString DialogLine(const Description& d, const TransferOptions& o, bool metric, const CGeologyDictionary* dict) {
    auto longForm = [&](const QString& s) { return dict ? dict->Translate(s, true) : s; };
    QString line = DepthPrefix(d, o, metric);
    line += (o.shortForm ? d.heading : longForm(d.heading)) + QStringLiteral(": ");
    if (o.percent)
        line += PercentPiece(d.percent);
    if (!d.text.isEmpty())
        line += o.shortForm ? d.text : longForm(d.text);
    // Cut last, so the limit covers the prefix, heading and percent as well as the text.
    line.truncate(kMaxLineLength);
    return line;
}

double FreeRtfDepth(CDynaDatabase* db, const QString& uwi, const QString& group, double depth) {
    // Rounded first, to match the two decimals an annotation's depth is written with. Rows are
    // then read from 0.005 above it, so that a small difference in the stored fraction does not
    // hide a taken depth.
    depth = std::round(depth * 100.0) / 100.0;
    if (!db)
        return depth;
    try {
        // The depths taken at or below, read once; then the first gap of whole units.
        QList<double> taken;
        for (const QStringList& r :
             db->selectTexts(QStringLiteral("SELECT TEXT_Y FROM KV_RTF_ANNOTATION WHERE UWI = ? AND GROUP_ID = ? "
                                            "AND TEXT_Y >= ?"),
                             {uwi, group, depth - 0.005}))
            if (const std::optional<double> v = parseNumber(r.value(0)))
                taken << *v;
        auto at = [&](double d) {
            for (double t : taken)
                if (std::abs(t - d) < 0.005)
                    return true;
            return false;
        };
        // With annotations at 900 and 901 a description for 900 lands on 902. The list is finite,
        // so the walk ends.
        while (at(depth))
            depth += 1.0;
    } catch (const DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), e.state(), mb::Ok);
    }
    return depth;
}

// Reads the group's annotations from the start depth down, then checks only an unbroken run of
// taken depths. If 900 holds another text and 901 holds this line, 901 is the answer; if 901 is
// empty the search ends there, even when 902 holds the line.
std::optional<PlacedBox> TransferredBox(CDynaDatabase& db, const QString& uwi, const QString& group,
                                        const QString& line, double top) {
    const double start = std::round(top * 100.0) / 100.0;
    struct Placed {
        double y;
        int id;
        QString text;
    };
    std::vector<Placed> below;
    for (const QStringList& r :
         db.selectTexts(QStringLiteral("SELECT TEXT_Y, ID, TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = ? AND "
                                       "GROUP_ID = ? AND TEXT_Y >= ? ORDER BY TEXT_Y, ID"),
                        {uwi, group, start - 0.005})) {
        const std::optional<double> y = parseNumber(r.value(0));
        const std::optional<double> id = parseNumber(r.value(1));
        if (y && id)
            below.push_back({*y, int(*id), r.value(2)});
    }
    const QString wanted = line.trimmed();
    // The transfer moved on by whole units while the depth was taken: walk the
    // same way, and stop at the first free depth.
    for (double depth = start;; depth += 1.0) {
        bool taken = false;
        for (const Placed& p : below) {
            if (std::abs(p.y - depth) >= 0.005)
                continue;
            taken = true;
            // Compared as plain text, since the stored text carries rich-text formatting; an
            // annotation whose wording was edited no longer matches and is not returned.
            if (annotations::RtfToPlain(p.text).trimmed() == wanted)
                return PlacedBox{group, p.id};
        }
        if (!taken)
            return std::nullopt;
    }
}

AnnotationBox UnmeasuredBox(bool vertical, bool core) {
    AnnotationBox box;
    if (vertical) {
        box.textX = 0.01;
        box.textRight = -1;
        box.textBottom = 1;
    } else {
        box.textX = -1;
        box.textRight = 2;
        box.textBottom = -1;
    }
    box.displayScale = core ? 120 : 0;
    return box;
}

bool AddRtfAnnotation(CRTFAnnoBuffer* buffer, const QString& uwi, const QString& group, double depth,
                      const QString& rtf, const AnnotationBox& box, QString* error) {
    // Without a buffer nothing is tried and error keeps its value.
    if (!buffer)
        return false;
    // The buffer takes the row over once the commit succeeds, because it enters the cache; a
    // refused row still belongs to this function and is deleted below.
    auto* row = new CRTFAnnoData;
    row->m_cStatus = CBufferDataObject::kAdded;
    row->m_strUWI = uwi;
    row->m_strGroupId = group;
    row->m_strTextDesc = rtf;
    row->m_strTextY = CNumberText(depth, 2);
    row->m_strTextX = CNumberText(box.textX, 2);
    row->m_strTextRight = CNumberText(box.textRight, 2);
    row->m_strTextBottom = CNumberText(box.textBottom, 2);
    row->m_strDisplayScale = CNumberText(box.displayScale, 0);
    row->m_strTextDisplay = QStringLiteral("y");
    row->m_strBoxDisplay = QStringLiteral("n");
    row->m_strLineDisplay = QStringLiteral("n");
    QString text;
    if (buffer->CommitChange(nullptr, row, &text, QStringLiteral("Description Transfer")))
        return true;
    delete row;
    if (error)
        *error = text;
    return false;
}

bool AskCoreScale(CKelvaneDoc* doc, bool tab) {
    // A larger number is a coarser scale: at 1:240 the question is asked, at 1:120 or 1:48 it is
    // not.
    if (!doc || doc->m_logScale <= 120)
        return false;
    const QString start = tab ? QStringLiteral("Transferring Core Descriptions. \tDo you wish to change screen scale to ")
                              : QStringLiteral("Transferring Core Descriptions. Do you wish to change screen scale to ");
    const QString scale = doc->m_units == QLatin1String("I") ? QStringLiteral("10\"") : QStringLiteral("1:120");
    return ui().messageBox(start + scale + QStringLiteral(" so you can see the core descriptions?"),
                           QStringLiteral("System Verification"), mb::YesNo) == IdYes;
}

void OfferCoreScale(CKelvaneDoc* doc, bool tab) {
    if (AskCoreScale(doc, tab))
        doc->SetLogScale(120);
}

bool AddTextAnnotation(CDynaDatabase* db, const QString& uwi, const QString& group, double depth,
                       const QString& line, bool vertical, double textX, bool core, int fontSize) {
    if (!db)
        return false;
    // The count, the new ID and the insert share one transaction; a DbError thrown inside comes
    // back in failed and is shown once the transaction is over.
    const std::optional<DbError> failed = RunInTransaction(*db, [&] {
        const std::vector<QStringList> n = db->selectTexts(
            QStringLiteral("SELECT COUNT(*) FROM KV_ANNOTATION WHERE UWI = ? AND TEXT_Y = ? AND GROUP_ID = ? "
                           "AND TEXT_DESC <> 'dummy'"),
            {uwi, depth, group});
        const double at = depth + 2.0 * parseNumber(n.empty() ? QString() : n.front().value(0)).value_or(0.0);
        CAnnotationSet rs(db);
        // Rows written here always have an ID, so this filter matches none of them and the set
        // opens just to take the new row.
        rs.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi) + QStringLiteral(" AND GROUP_ID = ") + sqlQuote(group) +
                      QStringLiteral(" AND ID IS NULL");
        rs.Open(CAnnotationSet::dynaset);
        rs.AddNew();
        rs.m_UWI = uwi;
        rs.m_GROUP_ID = group;
        rs.m_TEXT_DESC = line;
        rs.m_TEXT_Y = CNumberText(at, 2);
        rs.m_TEXT_DISPLAY = QStringLiteral("Y");
        rs.m_TEXT_X = CNumberText(textX, 2);
        if (vertical) {
            rs.m_TEXT_ALIGNMENT = QStringLiteral("l");
        } else {
            rs.m_TEXT_RIGHT = CNumberText(2.0, 2);
            rs.m_TEXT_BOTTOM = CNumberText(1.0, 2);
        }
        rs.m_TEXT_COLOR = CNumberText(8.0, 0);
        rs.m_HEADING_COLOR = CNumberText(1.0, 0);
        rs.m_HEADING_IND = QStringLiteral(":");
        rs.m_FONT_SIZE = CNumberText(fontSize, 0);
        rs.m_DISPLAY_SCALE = CNumberText(core ? 120.0 : 0.0, 0);
        // Throwing here leaves before Update, so no row without an ID is written.
        if (!rs.AssignNewId())
            throw DbError(QStringLiteral("No new annotation ID."), QString());
        rs.Update();
        rs.Close();
    });
    if (failed) {
        TaskModalMessageBox(nullptr, failed->text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
    return true;
}

} // namespace kv::descriptions
