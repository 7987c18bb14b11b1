/*
 * Helpers the well data layers and forms call for shared decisions: which well a layer shows,
 * which buffer rows a depth window needs, default colour, label drawing, error messages and
 * opening a form. They keep no state of their own; the default core colour is read from the
 * profile at each call, so a newly chosen one shows at the next paint.
 */
#include "layers/welldata/welldata_common.h"

#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "common/drawing_helpers.h"
#include "common/number_text.h"
#include "data/buffer.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"

#include <algorithm>

namespace kv::welldata {

QString LayerWellUwi(const CLogLayerSet& layer, const CKelvaneDoc* doc) {
    if (!layer.m_UWI.isEmpty())
        return layer.m_UWI;
    return doc ? logview::docx::PrimaryUwi(doc) : QString();
}

// Without a document the answer is false. Only the first six characters count, so "system01"
// matches.
bool IsSystemLog(const CKelvaneDoc* doc) {
    return doc && logview::docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"),
                                                                 Qt::CaseInsensitive) == 0;
}

int DpiScale(const DC& dc) {
    return std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
}

bool HeadingHidden(const QString& scaleDisplay) {
    return scaleDisplay.contains(QLatin1Char('N'), Qt::CaseInsensitive);
}

QString TrimmedNumber(double value, int decimals) {
    CNumberText n(value, decimals);
    n.TrimZeros();
    QString t = n.GetText();
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

void ReportDbError(const DbError& error, const QString& caption) {
    QString text = error.text();
    const QString state = error.stateNativeOrigin();
    if (!state.isEmpty())
        text += QLatin1Char('\n') + state;
    ui().messageBox(text, caption, mb::Ok | mb::IconError);
}

} // namespace kv::welldata

namespace kv::welldata {

// An interval that starts above the window may still reach into it, so drawing begins one row
// early: if row 5 is the first at or below `top`, *first is 4. If no row starts there, the last
// row above is the only candidate and both ends are that row. On false neither output is written.
bool IntervalRowRange(CBuffer& buffer, double top, double bottom, int* first, int* last) {
    const int f = buffer.FindByDepth(top, QStringLiteral(">="), 1);
    const int l = buffer.FindByDepth(bottom, QStringLiteral("<="), 1);
    if (l < 0)
        return false;
    *first = f < 0 ? l : std::max(0, f - 1);
    *last = l;
    return true;
}

ColorRef DefaultCoreColor() {
    const int stored = profile().readInt(QStringLiteral("General"), QStringLiteral("Core Color"), -1);
    // -1 stands for nothing stored; the mask keeps the 24 colour bits.
    return stored >= 0 ? ColorRef(stored & 0xFFFFFF) : RGB(200, 200, 200);
}

Font ArialFont(const DC& dc, int pointsHigh, int pointsWide, int escapement, bool bold) {
    return CreateLogFont(PointsToLogical(&dc, pointsHigh), PointsToLogical(&dc, pointsWide), escapement,
                         escapement, bold ? 700 : 400, false, false, QStringLiteral("Arial"));
}

// The background colour is put back afterwards, so a label does not change what the caller draws
// next.
void DrawCentredLabel(DC& dc, const QString& text, const Rect& box, bool vertical, ColorRef textColor,
                      ColorRef background) {
    const ColorRef oldBk = dc.setBkColor(background);
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    if (vertical)
        DrawTextBox(dc, text, cx, cy, 0x25, kOpaque, textColor);
    else
        DrawScaledText(dc, text, cx, cy, 0x25, kOpaque, textColor);
    dc.setBkColor(oldBk);
}

// The start depth travels as a QString in args.in, the type the forms' startText looks for first.
int OpenWellForm(const QString& name, CKelvaneDoc* doc, const QString& uwi, const QString& startDepth) {
    DialogArgs args;
    args.db = doc ? logview::docx::Database(doc) : nullptr;
    args.uwi = uwi;
    args.context = doc;
    args.in = startDepth;
    return OpenRegisteredDialog(name, args);
}

} // namespace kv::welldata
