// The texture layers' older per-piece drawing: each piece built its own
// fining or coarsening polygon from the row's class extent. Nothing in the
// program draws with it; the live drawing goes through the layer base's
// profile routines.
#include "data/lith_interval_data.h"
#include "layers/lithology/lithology_rules.h"
#include "layers/texture/grain_size_view.h"
#include "logview/bed_frame.h"
#include "schema/log_sets.h"

using namespace kv;
using kv::logview::BedFrame;

// Turns one table row into a filled four-cornered shape. DrawProfilePieceOld gets the row's class
// extent, converts it to pane pixels and passes the trimmed sequence here, where the match is
// exact. With low 10, high 40 and finer 25, "F" spans 10 to 25 at the top and 10 to 40 at the
// base; "C" swaps the two ends.
std::vector<QPoint> CGrainSizeView::ProfilePiecePolygon(bool vertical, int top, int base, int low, int high,
                                                        int finer, const QString& sequence) {
    const BedFrame f(vertical, true);
    if (sequence == QLatin1String("F"))
        return {f.pt(top, low), f.pt(top, finer), f.pt(base, high), f.pt(base, low)};
    if (sequence == QLatin1String("C"))
        return {f.pt(top, low), f.pt(top, high), f.pt(base, finer), f.pt(base, low)};
    return {f.pt(top, low), f.pt(top, high), f.pt(base, high), f.pt(base, low)};
}

bool CGrainSizeView::DrawProfilePieceOld(DC& dc, LithSubRow& row, const Rect& pieceIn, const Brush& brush,
                                         Region* drawn) {
    const CLogLayerSet& l = *m_pLayer;
    if (!IsRowOfMode(row) || l.m_X_GRID_LEFT_SCALE.IsNull() || l.m_X_GRID_RIGHT_SCALE.IsNull())
        return false;
    CCommonDataObject data;
    FillPieceData(row, data);
    double lowValue = 0, highValue = 0, toLow = 0, toHigh = 0;
    // The values come back in scale units, but the returned finer end is already a pixel offset;
    // toLow and toHigh only satisfy the signature.
    int finer = IsTextureKind() ? GetTextureExtent(&data, &lowValue, &highValue, &toLow, &toHigh)
                                : GetGrainSizeExtent(&data, &lowValue, &highValue, &toLow, &toHigh);
    const double lo = l.m_X_GRID_LEFT_SCALE.GetValue(0), hi = l.m_X_GRID_RIGHT_SCALE.GetValue(0);
    const bool vertical = IsVertical();
    const BedFrame f(vertical, true);
    const int origin = f.v0(m_rcLayer);
    const int low = origin + ValueToPixel(lowValue, lo, hi), high = origin + ValueToPixel(highValue, lo, hi);
    // A negative result means no finer end, so high stands in and even "F" or "C" gives a
    // rectangle. With origin 50, a finer of 30 becomes 80.
    finer = finer >= 0 ? origin + finer : high;
    const Rect piece = pieceIn.normalized();
    if (f.dLen(piece) <= 0)
        return false;
    const Region region = Region::polygon(
        ProfilePiecePolygon(vertical, f.d0(piece), f.d1(piece), low, high, finer, data.m_strSequence.trimmed()),
        fill::Winding);
    dc.fillRgn(region, brush);
    // Adding to the region keeps earlier pieces, so one region can gather a whole bed; null skips
    // this.
    if (drawn)
        drawn->combine(*drawn, region, rgn::Or);
    return true;
}

bool CGrainSizeView::GetContactAbbreviation(const QString& name, QString* out) {
    return kv::lithology::GetContactAbbreviation(name, out);
}
