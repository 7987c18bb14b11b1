/*
 * Draws the intervals of one data group as filled bars or as a stepped outline against the layer's
 * scale, and handles the commands that change them. RefreshLayer finds the well, its cache and the
 * group's buffer; DrawLayer loads the visible window into that buffer and hands each row to
 * DrawRange, which continues from the drawing position the row before it left. Settings are
 * written to KV_LOG_LAYER through WriteLayer first and copied to m_pLayer only on success.
 * Deletions and imports mark KV_RANGE_DATA as written, and the next paint sees the new serial and
 * reloads. The scale, group and width prompts are replaceable functions shared by all layers of
 * this type.
 */
#include "layers/welldata/range_data_view.h"

#include "platform/dialog.h"
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "common/table_serials.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <utility>

using namespace kv;
using namespace kv::logview;

// ---- the scale dialog --------------------------------------------------------------

CRangedDataScaleDlg::CRangedDataScaleDlg(QWidget* parent) : QDialog(parent) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Left / Bottom"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Right / Top"), this), 0, 1);
    m_pLeft = new QLineEdit(this);
    m_pLeft->setObjectName(QStringLiteral("1138"));
    m_pRight = new QLineEdit(this);
    m_pRight->setObjectName(QStringLiteral("1139"));
    grid->addWidget(m_pLeft, 1, 0);
    grid->addWidget(m_pRight, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Curve Units:"), this), 2, 0);
    m_pUnits = new QComboBox(this);
    m_pUnits->setObjectName(QStringLiteral("1780"));
    // Editable, so a unit missing from the list can be typed, and Load can show a stored unit that
    // is not listed.
    m_pUnits->setEditable(true);
    QStringList items{QStringLiteral("ft"),      QStringLiteral("ft/hr"),     QStringLiteral("min/ft"),
                      QStringLiteral("min/2ft"), QStringLiteral("m"),         QStringLiteral("min/m"),
                      QStringLiteral("min/0.2m"), QStringLiteral("min/0.25m"), QStringLiteral("%"),
                      QStringLiteral("ppm"),     QStringLiteral("units")};
    // Sorted by character code, which puts % ahead of the letters.
    items.sort();
    m_pUnits->addItems(items);
    grid->addWidget(m_pUnits, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so the OK button reaches the override below and its check of the numbers.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 3, 0, 1, 2);
}

void CRangedDataScaleDlg::Load(const QString& caption, double left, double right, const QString& units) {
    m_strCaption = caption;
    setWindowTitle(caption);
    // The members get the values as well as the fields, so they hold the loaded scale until Read
    // succeeds.
    m_dLeft = left;
    m_dRight = right;
    m_strUnits = units;
    m_pLeft->setText(numberText(left));
    m_pRight->setText(numberText(right));
    m_pUnits->setCurrentText(units);
}

bool CRangedDataScaleDlg::Read() {
    const std::optional<double> l = parseNumber(m_pLeft->text().trimmed());
    const std::optional<double> r = parseNumber(m_pRight->text().trimmed());
    // Both numbers are parsed before any member changes, so a bad entry leaves the old values
    // whole. Whether the ends make a usable scale is left to SaveScale.
    if (!l || !r) {
        ui().messageBox(QStringLiteral("Please enter a number."), QString(), mb::Ok | mb::IconWarning);
        return false;
    }
    m_dLeft = *l;
    m_dRight = *r;
    m_strUnits = m_pUnits->currentText();
    return true;
}

void CRangedDataScaleDlg::accept() {
    // When Read fails the base is not called, and the dialog stays open for a correction.
    if (Read())
        QDialog::accept();
}

// ---- the layer ---------------------------------------------------------------------

namespace {
// Tested against m_nMenuFlags in OnCommand.
constexpr int kShiftKey = 0x4;

CRangeDataView::ScaleAsker& scaleAsker() {
    // A local static is built on first use, so SetScaleAsker works even during static
    // initialisation. The default shows the dialog and changes the caller's values only when it
    // was accepted.
    static CRangeDataView::ScaleAsker asker = [](const QString& caption, double& left, double& right,
                                                 QString& units) {
        CRangedDataScaleDlg dlg;
        dlg.Load(caption, left, right, units);
        if (kv::execDialog(dlg) != QDialog::Accepted)
            return false;
        left = dlg.m_dLeft;
        right = dlg.m_dRight;
        units = dlg.m_strUnits;
        return true;
    };
    return asker;
}
CRangeDataView::GroupChooser& groupChooser() {
    // Empty until SetGroupChooser supplies one; OnCommand tests for that before calling it. The
    // width chooser works the same way.
    static CRangeDataView::GroupChooser chooser;
    return chooser;
}
CRangeDataView::WidthChooser& widthChooser() {
    static CRangeDataView::WidthChooser chooser;
    return chooser;
}
} // namespace

CRangeDataView::ScaleAsker CRangeDataView::SetScaleAsker(ScaleAsker asker) {
    // Hands back the previous function, so a caller can put it back later.
    return std::exchange(scaleAsker(), std::move(asker));
}
CRangeDataView::GroupChooser CRangeDataView::SetGroupChooser(GroupChooser chooser) {
    return std::exchange(groupChooser(), std::move(chooser));
}
CRangeDataView::WidthChooser CRangeDataView::SetWidthChooser(WidthChooser chooser) {
    return std::exchange(widthChooser(), std::move(chooser));
}

CRangeDataView::CRangeDataView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    m_bOutline = false;
    m_bMenuEnabled = true;
    // Building the layer can therefore already write a default group to the database and open the
    // scale dialog.
    RefreshLayer();
}

// Updates this layer's own row in KV_LOG_LAYER. The assignments are spliced into the SQL as text,
// and they need exactly as many question marks as there are params. The layer object is not
// touched; the caller does that after true.
bool CRangeDataView::WriteLayer(const QString& assignments, const QVariantList& params) {
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    const QString sql = QStringLiteral("UPDATE KV_LOG_LAYER SET ") + assignments +
                        QStringLiteral(" WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?");
    QVariantList all = params;
    // The key values follow the caller's params because WHERE comes after SET; the order is that
    // of the four conditions.
    all << m_pLayer->m_PRJ_ID << m_pLayer->m_LOG_CONFIG_ID << m_pLayer->m_TRACK_ID << m_pLayer->m_ID;
    const auto error = RunInTransaction(*db, [&] { db->execute(sql, all); });
    if (error)
        welldata::ReportDbError(*error, QString());
    return !error;
}

void CRangeDataView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    // Looked up by well, so m_strUwi has to be set first, and the buffer below in turn needs the
    // cache.
    m_pCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    // Without a group the layer's own name is its group, in this configuration only.
    if (m_pLayer->m_PERCENT_ID.isEmpty() &&
        WriteLayer(QStringLiteral("PERCENT_ID = ?"), {m_pLayer->m_ID}))
        m_pLayer->m_PERCENT_ID = m_pLayer->m_ID;
    // If the default group could not be written, the name is still empty and the buffer stays
    // null, which makes DrawLayer return early.
    m_pBuffer = m_pCache && !m_pLayer->m_PERCENT_ID.isEmpty() ? m_pCache->GetRangeDataBuffer(m_pLayer->m_PERCENT_ID)
                                                            : nullptr;
    // Only missing ends bring up the question, and they do so at each refresh until a scale is
    // stored. Ends that are present but unusable are not asked about; ScaleUsable just stops the
    // drawing.
    if (m_pLayer->m_X_GRID_LEFT_SCALE.IsNull() || m_pLayer->m_X_GRID_RIGHT_SCALE.IsNull())
        AskScale();
}

bool CRangeDataView::AskScale() {
    // A missing end is offered as 0.
    double left = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
    double right = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    QString units = m_pLayer->m_X_GRID_SCALE_UNITS;
    if (!scaleAsker() || !scaleAsker()(QStringLiteral("Scale for ") + m_pLayer->m_ID, left, right, units))
        return false;
    // The result is not passed on: true from AskScale means the prompt was answered, not that the
    // scale was stored.
    SaveScale(left, right, units);
    return true;
}

// Tells whether values can be placed on the scale. A reversed scale such as 100 to 0 is fine;
// equal ends are not, as they span nothing. A logarithmic scale also needs both ends above 0, so 0
// to 100 passes as linear but fails as Log10.
bool CRangeDataView::ScaleUsable() const {
    if (m_pLayer->m_X_GRID_LEFT_SCALE.IsNull() || m_pLayer->m_X_GRID_RIGHT_SCALE.IsNull())
        return false;
    const double l = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
    const double r = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    if (l == r)
        return false;
    const ScaleType t = GetScaleType();
    return !((t == ScaleType::Ln || t == ScaleType::Log10) && (l <= 0 || r <= 0));
}

bool CRangeDataView::SaveScale(double left, double right, const QString& units) {
    // The two checks below are the rules of ScaleUsable with a message for each; keep them in
    // step, or a stored scale may draw nothing.
    const ScaleType t = GetScaleType();
    if (left == right) {
        ui().messageBox(QStringLiteral("The left and right ends of the scale must differ."), QString(),
                        mb::Ok | mb::IconWarning);
        return false;
    }
    if ((t == ScaleType::Ln || t == ScaleType::Log10) && (left <= 0 || right <= 0)) {
        ui().messageBox(QStringLiteral("A logarithmic scale needs ends greater than 0."), QString(),
                        mb::Ok | mb::IconWarning);
        return false;
    }
    // One statement sets both ends and the units, so they cannot be stored half changed.
    const bool ok = WriteLayer(QStringLiteral("X_GRID_LEFT_SCALE = ? , X_GRID_RIGHT_SCALE = ?, X_GRID_SCALE_UNITS = ?"),
                               {left, right, units});
    if (ok) {
        m_pLayer->m_X_GRID_LEFT_SCALE.SetText(numberText(left));
        m_pLayer->m_X_GRID_RIGHT_SCALE.SetText(numberText(right));
        m_pLayer->m_X_GRID_SCALE_UNITS = units;
    }
    // Runs after a failed write too.
    docx::RefreshData(m_pDoc, -1);
    return ok;
}

bool CRangeDataView::ToggleOutline() {
    const QString pattern = m_bOutline ? QString() : QStringLiteral("out");
    // An empty pattern is stored as NULL, not as an empty string.
    if (!WriteLayer(QStringLiteral("LINE_PATTERN = ?"), {pattern.isEmpty() ? QVariant() : QVariant(pattern)}))
        return false;
    m_pLayer->m_LINE_PATTERN = pattern;
    m_bOutline = !pattern.isEmpty();
    return true;
}

bool CRangeDataView::SetLineWidth(int width) {
    // The width goes into the SQL as a literal, so there are no parameters to bind ahead of the
    // key.
    if (!WriteLayer(QStringLiteral("LINE_WIDTH = ") + sqlNumber(width), {}))
        return false;
    m_pLayer->m_LINE_WIDTH.SetText(QString::number(width));
    if (m_pPane)
        m_pPane->update();
    return true;
}

bool CRangeDataView::ChangeDataGroup(const QString& group) {
    if (!WriteLayer(QStringLiteral("PERCENT_ID = ?"), {group}))
        return false;
    docx::RefreshData(m_pDoc, -1);
    // Has to be set before RefreshLayer, which picks the buffer by this name.
    m_pLayer->m_PERCENT_ID = group;
    RefreshLayer();
    docx::RedrawAllViews(m_pDoc);
    return true;
}

bool CRangeDataView::DeleteAll() {
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    // The deletion covers the group's whole depth range in this well, not just the part in view,
    // and so affects any layer that shows the same group.
    const QString text = QStringLiteral("Delete every interval of the data group '") + m_pLayer->m_PERCENT_ID +
                         QStringLiteral("' of well ") + m_strUwi + QStringLiteral("?");
    if (ui().messageBox(text, QStringLiteral("Confirmation"), mb::YesNo | mb::IconQuestion) != IdYes)
        return false;
    const auto error = RunInTransaction(*db, [&] {
        db->execute(QStringLiteral("DELETE FROM KV_RANGE_DATA WHERE UWI = ? AND ID = ?"),
                    {m_strUwi, m_pLayer->m_PERCENT_ID});
    });
    // Without this the next paint could go on drawing the deleted rows from the buffer.
    MarkTableWritten(QStringLiteral("KV_RANGE_DATA"));
    if (error)
        welldata::ReportDbError(*error, QStringLiteral("Delete All"));
    if (m_pPane)
        m_pPane->update();
    return !error;
}

// Deletes the interval that contains the depth, after asking. Both ends count as inside, and the
// one with the smallest top is taken: with 1000-1010 and 1010-1020, a depth of 1010 offers
// 1000-1010. Where no interval matches it returns false without a message.
bool CRangeDataView::DeleteAt(double depth) {
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    std::vector<QStringList> rows;
    try {
        rows = db->selectTexts(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_RANGE_DATA WHERE UWI = ? AND "
                                              "ID = ? AND TOP_DEPTH <= ? AND BASE_DEPTH >= ? ORDER BY TOP_DEPTH"),
                               {m_strUwi, m_pLayer->m_PERCENT_ID, depth, depth});
    } catch (const DbError& e) {
        welldata::ReportDbError(e, QStringLiteral("Delete"));
        return false;
    }
    if (rows.empty())
        return false;
    // An end that is empty or no number gives nothing to match in the DELETE, so the row is left
    // alone.
    const std::optional<double> top = parseNumber(rows.front().value(0));
    const std::optional<double> base = parseNumber(rows.front().value(1));
    if (!top || !base)
        return false;
    const QString text = QStringLiteral("Delete the interval ") + numberText(*top) + QLatin1Char('-') +
                         numberText(*base) + QStringLiteral(" of the data group '") + m_pLayer->m_PERCENT_ID +
                         QStringLiteral("'?");
    if (ui().messageBox(text, QStringLiteral("Confirmation"), mb::YesNo | mb::IconQuestion) != IdYes)
        return false;
    const auto error = RunInTransaction(*db, [&] {
        // Matching both ends spares other intervals that also contain the depth but have different
        // ends.
        db->execute(QStringLiteral("DELETE FROM KV_RANGE_DATA WHERE UWI = ? AND ID = ? AND TOP_DEPTH = ? AND "
                                   "BASE_DEPTH = ?"),
                    {m_strUwi, m_pLayer->m_PERCENT_ID, *top, *base});
    });
    MarkTableWritten(QStringLiteral("KV_RANGE_DATA"));
    if (error)
        welldata::ReportDbError(*error, QStringLiteral("Delete"));
    if (m_pPane)
        m_pPane->update();
    return !error;
}

void CRangeDataView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    // Cleared before the early return, so a hidden layer keeps no label positions from an earlier
    // paint.
    m_scaleLabelRows.clear();
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    m_pBuffer->m_strId = m_pLayer->m_PERCENT_ID;
    // Read before loading: a write that arrives during the load leaves a newer serial than the one
    // remembered, and the next paint reloads.
    const int writes = TableWriteSerial(QStringLiteral("KV_RANGE_DATA"));
    // A changed serial forces the reload even if the window has not moved: with 4 remembered and 5
    // read now, the rows are fetched again.
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, m_bReloadEveryPaint || writes != m_nSeenWrites);
    m_nSeenWrites = writes;
    // Holds for the bars and the repeated labels; the clip is removed at the end of the paint.
    ClipToLayer(dc);
    const double left = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
    const double right = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    const bool vertical = IsVertical();
    const Rect lr = m_rcLayer;
    bool first = true;
    const int n = m_pBuffer->GetCount();
    for (int i = 0; i < n; ++i) {
        const CRangeData* row = m_pBuffer->RowAt(i);
        // IDs compare as the database compares them: rows stored in another case are the layer's.
        if (!row || row->m_strId.compare(m_pLayer->m_PERCENT_ID, Qt::CaseInsensitive) != 0)
            continue;
        // Puts the drawing position on the zero side at the top of the first row, so DrawRange
        // finds no gap before it and starts its outline there.
        if (first) {
            first = false;
            const int t = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, row->m_strTopDepth.GetValue(0), 0));
            if (vertical)
                dc.moveTo(left <= right ? lr.left : lr.right, t);
            else
                dc.moveTo(t, left <= right ? lr.bottom : lr.top);
        }
        DrawRange(dc, *row, left, right);
    }
    // Drawn after the rows, so that the bars do not cover the labels.
    DrawRepeatedScaleLabels(dc);
    dc.selectClipRgn(nullptr);
}

// Draws one interval and leaves the drawing position for the next, so rows must come in order of
// depth. A row lacking a depth or a value is skipped and leaves the position where it was.
void CRangeDataView::DrawRange(DC& dc, const CRangeData& row, double left, double right) {
    if (!ScaleUsable() || row.m_strTopDepth.IsNull() || row.m_strBaseDepth.IsNull() || row.m_strNumData.IsNull())
        return;
    m_bOutline = m_pLayer->m_LINE_PATTERN == QLatin1String("out");
    const bool vertical = IsVertical();
    const bool increasing = right > left;
    const Rect lr = m_rcLayer;
    // An offset from the layer's left edge, or from its top edge when depth runs horizontally.
    const int vp = ValueToPixel(row.m_strNumData.GetValue(0), left, right);
    const int top = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, row.m_strTopDepth.GetValue(0), 0));
    const int base = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, row.m_strBaseDepth.GetValue(0), 0));
    Rect r;
    int zero = 0;
    if (vertical) {
        const int x = lr.left + vp;
        // The bar spans from the scale's left end to the value. In a strip from 200 to 300 with vp
        // 25, x is 225: a rising scale fills 200 to 225, a reversed one 225 to 300.
        r = increasing ? Rect(lr.left, top, x, base) : Rect(x, top, lr.right, base);
        zero = increasing ? lr.left : lr.right;
    } else {
        const int y = lr.top + vp;
        // With horizontal depth the scale's left end lies at the bottom, so a rising scale fills
        // from the value down to the bottom edge.
        r = increasing ? Rect(top, y, base, lr.bottom) : Rect(top, lr.top, base, y);
        zero = increasing ? lr.bottom : lr.top;
    }
    const ColorRef color = docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0)));
    const int width = int(std::trunc(m_pLayer->m_LINE_WIDTH.GetValue(0)));
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, width, color));
    const QPoint cur = dc.currentPosition();
    // Across a gap the line returns along the zero side.
    if (vertical && cur.y() < r.top) {
        dc.lineTo(zero, cur.y());
        dc.lineTo(zero, r.top);
    } else if (!vertical && cur.x() < r.left) {
        dc.lineTo(cur.x(), zero);
        dc.lineTo(r.left, zero);
    }
    if (m_bOutline) {
        if (vertical) {
            // Across to the value at the top, then along it to the base; the position left there
            // is what the next row compares with its own top.
            dc.lineTo(lr.left + vp, top);
            dc.lineTo(lr.left + vp, base);
        } else {
            dc.lineTo(top, lr.top + vp);
            dc.lineTo(base, lr.top + vp);
        }
    } else {
        dc.fillSolidRect(r, color);
    }
    dc.selectPen(oldPen);
}

void CRangeDataView::DrawRepeatedScaleLabels(DC& dc) {
    if (m_pLayer->m_SCALE_INTERVAL.IsNull() || !ScaleUsable())
        return;
    const double scale = docx::LogScale(m_pDoc);
    // The interval is scaled by scale / 240: at 1200 an interval of 20 gives 5 * 20 = 100 depth
    // units. The minimum of 1 keeps small results, such as 0.6 cut to 0, from dividing by zero in
    // the loop.
    const long long step = std::max(1LL, (long long)std::trunc(scale / 240.0 * m_pLayer->m_SCALE_INTERVAL.GetValue(0)));
    long long start = (long long)std::trunc(m_pLayer->m_SCALE_START.GetValue(0));
    // A start below the bottom of the window means no labels at all.
    if (m_pLayer->m_SCALE_START.GetValue(0) > m_dMdBottom)
        return;
    // Reduced to a remainder, since the loop compares remainders: start 250 with step 100 becomes
    // 50, which matches 150, 250 and 350.
    if (start >= step)
        start %= step;
    const long long from = (long long)std::trunc(m_dViewTop);
    const long long to = (long long)std::trunc(m_dViewBottom);
    for (long long d = from; d <= to; ++d) {
        if (d % step != start)
            continue;
        // The loop already runs over view depths, so unlike the rows' measured depths they need no
        // MdToViewDepth.
        const int pos = DepthToPixel(double(d));
        m_scaleLabelRows.push_back(pos);
        DrawScaleLabels(dc, pos, true, 0, IsVertical() ? 0 : 0, false);
    }
}

void CRangeDataView::DrawHeading(DC& dc, int flag, int* line) {
    if (welldata::HeadingHidden(m_pLayer->m_X_SCALE_DISPLAY))
        return;
    // Kept because DrawTextCell can advance the line, while the labels belong to the row the name
    // started on.
    const int row = *line;
    const QString text = m_pLayer->m_ID + QStringLiteral(" (") + m_pLayer->m_X_GRID_SCALE_UNITS + QLatin1Char(')');
    DrawTextCell(dc, flag, line, &text);
    // The scale labels take a row of their own (a name written across the
    // strip takes none).
    *line = std::max(*line, row + 1);
    if (GetScaleType() == ScaleType::Linear && ScaleUsable() && HeadingRowsFit(dc, row, 1)) {
        const int H = HeadingStripLength(dc);
        // The centre of a quarter-inch row, measured back from the strip's end: row 2 lies 0.5 +
        // 0.125 = 0.625 inch from it.
        const int mid = H - InchesToPixels(&dc, IsVertical() ? 'y' : 'x', 0.25 * row + 0.125);
        DrawScaleLabels(dc, mid, true, 0, 0, false);
    }
}

void CRangeDataView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (welldata::HeadingHidden(m_pLayer->m_X_SCALE_DISPLAY))
        return;
    const int row = *line;
    const QString text = m_pLayer->m_ID + QStringLiteral(" (") + m_pLayer->m_X_GRID_SCALE_UNITS + QLatin1Char(')');
    DrawHeadingCell(dc, flag, line, &text);
    *line = std::max(*line, row + 1);
    // The labels are drawn only for print output, and under the same conditions as in DrawHeading:
    // a linear, usable scale and room for the row.
    if ((!dc.isPrinting() && !m_bPrintPass) || GetScaleType() != ScaleType::Linear || !ScaleUsable() ||
        !HeadingRowsFit(dc, row, 1))
        return;
    // On paper the rows stack outward from the layer's far edge; the labels sit
    // in the middle of this layer's row, against its outer side.
    const char axis = IsVertical() ? 'y' : 'x';
    const int edge = IsVertical() ? m_rcLayer.bottom : m_rcLayer.right;
    // Added to the edge where DrawHeading subtracts: row 0 is centred 0.125 inch beyond it, row 1
    // at 0.375 inch.
    DrawScaleLabels(dc, edge + InchesToPixels(&dc, axis, 0.25 * row + 0.125), true, 0, 0, true);
}

double CRangeDataView::GetValueAt(int pos) {
    return PixelToScaleValue(pos);
}

void CRangeDataView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    // The ids must match the cases in OnCommand and the range 270 to 276 in its return.
    menu.push_back({270, QStringLiteral("Import Range Data"), false, {}});
    menu.push_back({271, m_pLayer->m_ID + QStringLiteral(" Scale"), false, {}});
    menu.push_back({272, QStringLiteral("Change Data Group - ") + m_pLayer->m_PERCENT_ID, false, {}});
    // The flag follows the stored pattern that ToggleOutline switches, so it is right each time
    // the menu is built.
    menu.push_back({273, QStringLiteral("Point to Point"), m_pLayer->m_LINE_PATTERN == QLatin1String("out"), {}});
    menu.push_back({274, QStringLiteral("Line Width"), false, {}});
    menu.push_back({});
    menu.push_back({275, QStringLiteral("Delete All"), false, {}});
    menu.push_back({276, QStringLiteral("Delete "), false, {}});
}

bool CRangeDataView::ShowContextMenu(int flags, int x, int y) {
    // The depth of the click goes with the menu, whatever the mouse does next.
    if (m_pDoc)
        m_dMenuDepth = m_pDoc->PixelToDepth(IsVertical() ? y : x, docx::AccuracyStep(m_pDoc));
    // Called last, because command 276 deletes at m_dMenuDepth and the depth must be set before
    // the menu can send it.
    return CLayerView::ShowContextMenu(flags, x, y);
}

bool CRangeDataView::OnCommand(int id, long long extra) {
    // Refuses the command before any case runs if the upper 16 bits of extra are set, as in
    // 0x10000, or if the menu flags contain kShiftKey.
    if (((extra >> 16) & 0xFFFF) != 0 || (m_nMenuFlags & kShiftKey))
        return false;
    switch (id) {
    case 201:
        // Claimed without any action, and the base class does not get to see it.
        return true;
    case 270: {
        DialogArgs args;
        args.db = Database();
        args.uwi = m_strUwi;
        args.key = m_pLayer->m_PERCENT_ID;
        args.in = m_pLayer->m_PRJ_ID;
        args.context = m_pDoc;
        OpenRegisteredDialog(kv::dialogs::kRangeImport, args);
        // The dialog's outcome is not examined, so the table counts as written even after a
        // cancel; that costs one reload.
        MarkTableWritten(QStringLiteral("KV_RANGE_DATA"));
        if (m_pPane)
            m_pPane->update();
        break;
    }
    case 271:
        // An answered prompt returns here; a cancelled one goes on to the common return, which
        // also offers the command to the base class.
        if (AskScale())
            return true;
        break;
    case 272: {
        // A copy for the chooser to change, so a cancelled choice leaves the layer's group as it
        // was.
        QString group = m_pLayer->m_PERCENT_ID;
        if (!groupChooser())
            ui().statusText(QStringLiteral("The data group chooser is not available."));
        else if (groupChooser()(m_pLayer->m_ID + QStringLiteral(" Data Group"), m_strUwi, group))
            ChangeDataGroup(group);
        break;
    }
    case 273:
        if (ToggleOutline() && m_pPane)
            m_pPane->update();
        break;
    case 274: {
        // A fractional stored width is cut, not rounded: 1.9 is offered as 1.
        int width = int(std::trunc(m_pLayer->m_LINE_WIDTH.GetValue(0)));
        if (!widthChooser())
            ui().statusText(QStringLiteral("The line width chooser is not available."));
        else if (widthChooser()(width))
            SetLineWidth(width);
        break;
    }
    case 275:
        DeleteAll();
        break;
    case 276:
        // Uses the depth saved when the menu was opened, not the present mouse position.
        DeleteAt(m_dMenuDepth);
        break;
    default:
        break;
    }
    // The base class is called first even for commands handled above. Those ids then return true
    // whether or not the action succeeded; a new id beyond 276 needs the range extended.
    return CLayerView::OnCommand(id, extra) || (id >= 270 && id <= 276);
}

void CRangeDataView::OnLayerDoubleClick(int, int, int) {
    DialogArgs args;
    args.db = Database();
    args.uwi = m_strUwi;
    args.key = m_pLayer->m_PERCENT_ID;
    args.in = 1;
    args.context = m_pDoc;
    OpenRegisteredDialog(kv::dialogs::kRangeDataList, args);
    // Redraws whatever the dialog returned. Edits made through CRangeDataList mark the table
    // themselves, so the paint picks them up without a mark here.
    docx::RedrawAllViews(m_pDoc);
}

bool CRangeDataView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#aj"));
}
