// The curve layer's popup menu and commands, the display row, the dialogs it
// opens and the curve-average tool.
#include "layers/curves/curve_view.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/window_helpers.h"
#include "common/number_text.h"
#include "common/xy_binary.h"
#include "data/curve_buffers.h"
#include "layers/curves/add_curve.h"
#include "layers/curves/curve_average.h"
#include "layers/curves/curve_text.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/digital_curve_sets.h"
#include "schema/log_sets.h"

using namespace kv;
using namespace kv::curves;
using namespace kv::logview;

namespace {
// The profile section that the display settings in this file are read from and written to.
const QString kGeneral = QStringLiteral("General");

// Ties a menu command to a colour name. The name serves as the menu text and as the key for
// finding the colour's number in the dictionary. Dark red is 267 but stands fifth, so an id has to
// be searched for; it can't be turned into an index.
struct ColorItem {
    int id;
    const char* name;
};
// Menu order.
const ColorItem kColors[] = {{251, "black"},      {252, "blue"},          {253, "brown"},       {254, "dark green"},
                             {267, "dark red"},   {255, "gray"},          {256, "green"},       {257, "greenly brown"},
                             {258, "light blue"}, {259, "light gray"},    {260, "light yellow"}, {261, "orange"},
                             {262, "purple"},     {263, "red"},           {264, "violet"},      {265, "white"},
                             {266, "yellow"}};
// Indexed by command id minus 231, so this order is tied to ids 231 to 237 and not to the order
// shown in the menu. Insert nothing in the middle.
const char* const kPatterns[] = {"PtoP", "PtoP2", "Box", "Box2", "Track Fill", "Point only", "Histogram"};
// Indexed by command id minus 241. The same text is shown in the menu and stored as LINE_STYLE.
const char* const kStyles[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
// Indexed by command id minus 281. Small and large of one shape are neighbours: 281 is "SSS" and
// 282 is "SLS", the solid square small and large. The last entry, "NONE", belongs to id 295.
const char* const kPointCodes[] = {"SSS", "SLS", "SSH", "SLH", "CSS", "CLS", "CSH", "CLH",
                                   "XS",  "XL",  "TSS", "TLS", "TSH", "TLH", "NONE"};

// The stored pattern of a menu item (its text cut to five characters; "Point only" stores "Point").
QString storedPattern(int id) {
    // Holds only for ids 231 to 237. "Track Fill" becomes "Track" and "Histogram" becomes "Histo",
    // while "PtoP" and "PtoP2" fit whole and stay distinct.
    return QString::fromLatin1(kPatterns[id - 231]).left(5);
}
// Falls back to number 8 when no dictionary is loaded.
int colorNumberOf(const QString& name) {
    CDBDictionary* d = docx::Dictionary();
    return d ? d->m_colors.GetIdByName(name) : 8;
}
// Gives an empty name when no dictionary is loaded, so the menu then ticks no colour.
QString colorNameOf(int number) {
    CDBDictionary* d = docx::Dictionary();
    return d ? d->m_colors.GetNameById(number) : QString();
}
LayerMenuItem item(int id, const QString& text, bool checked = false) {
    return {id, text, checked, {}};
}
// A popup carries id 0, which lies outside the ranges OnCommand acts on; only its children are
// commands.
LayerMenuItem popup(const QString& text, std::vector<LayerMenuItem> children) {
    return {0, text, false, std::move(children)};
}
} // namespace

// Builds the menu from the layer record and view flags as they stand in memory, so the ticks
// follow what OnCommand last set. The ids here and the ranges in OnCommand have to be changed
// together.
void CCurveView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    const CLogLayerSet& l = *m_pLayer;
    menu.push_back(item(210, l.m_ID));
    menu.push_back({});
    std::vector<LayerMenuItem> widths;
    // Widths are compared as text, so a stored "2" ticks the second entry, while a width such as
    // "2.5" ticks none.
    for (int i = 1; i <= 5; ++i)
        widths.push_back(item(220 + i, QString::number(i), l.m_LINE_WIDTH.GetText() == QString::number(i)));
    menu.push_back(popup(QStringLiteral("Line Width"), widths));
    std::vector<LayerMenuItem> patterns;
    // Menu order: Track Fill, Histogram, Point only after the four lines.
    for (int id : {231, 232, 233, 234, 235, 237, 236}) {
        const QString text = QString::fromLatin1(kPatterns[id - 231]);
        // Either form of the pattern ticks the item: a layer holding "Track" and one holding
        // "Track Fill" both mark Track Fill.
        patterns.push_back(item(id, text, l.m_LINE_PATTERN.compare(storedPattern(id), Qt::CaseInsensitive) == 0 ||
                                              l.m_LINE_PATTERN.compare(text, Qt::CaseInsensitive) == 0));
    }
    menu.push_back(popup(QStringLiteral("Line Pattern"), patterns));
    std::vector<LayerMenuItem> styles;
    for (int i = 0; i < 5; ++i)
        styles.push_back(item(241 + i, QString::fromLatin1(kStyles[i]),
                              l.m_LINE_STYLE.compare(QLatin1String(kStyles[i]), Qt::CaseInsensitive) == 0));
    menu.push_back(popup(QStringLiteral("Line Style"), styles));
    // The layer stores a colour number but the menu table holds names, so the number is translated
    // once here and compared by name below.
    const QString colorName = colorNameOf(int(l.m_LINE_COLOR.GetValue(0)));
    std::vector<LayerMenuItem> colors;
    for (const ColorItem& c : kColors)
        colors.push_back(item(c.id, QString::fromLatin1(c.name),
                              colorName.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0));
    menu.push_back(popup(QStringLiteral("Line Color"), colors));
    menu.push_back(item(211, QStringLiteral("Scale")));
    menu.push_back(item(509, QStringLiteral("Show Values")));
    // This column holds the orientation letter of the shown values. OnCommand stores it in lower
    // case, hence the upper-casing. Whatever is neither R nor C, an empty text included, is ticked
    // as Left.
    const QString align = l.m_PPDM_DIGITAL_CURVE_ID.toUpper();
    menu.push_back(popup(QStringLiteral("Value orientation"),
                         {item(511, QStringLiteral("Left"), align != QLatin1String("R") && align != QLatin1String("C")),
                          item(512, QStringLiteral("Right"), align == QLatin1String("R")),
                          item(513, QStringLiteral("Center"), align == QLatin1String("C"))}));
    menu.push_back(popup(QStringLiteral("Import"), {item(271, QStringLiteral("ASCII")), item(272, QStringLiteral("LAS"))}));
    // Takes the id of the small size and uses the next one for large, which relies on the pairing
    // in kPointCodes.
    auto sizes = [](int small) {
        return std::vector<LayerMenuItem>{item(small, QStringLiteral("small")), item(small + 1, QStringLiteral("large"))};
    };
    menu.push_back(popup(
        QStringLiteral("Point Indicators"),
        {popup(QStringLiteral("Square"), {popup(QStringLiteral("solid"), sizes(281)), popup(QStringLiteral("hollow"), sizes(283))}),
         popup(QStringLiteral("Circle"), {popup(QStringLiteral("solid"), sizes(285)), popup(QStringLiteral("hollow"), sizes(287))}),
         popup(QStringLiteral("X"), sizes(289)),
         popup(QStringLiteral("Triangle"), {popup(QStringLiteral("solid"), sizes(291)), popup(QStringLiteral("hollow"), sizes(293))}),
         item(295, QStringLiteral("None"))}));
    menu.push_back(item(298, QStringLiteral("Offscale Numerics"), m_bOffscaleNumeric));
    menu.push_back({});
    menu.push_back(item(296, QStringLiteral("Edit Curve")));
    menu.push_back({});
    menu.push_back(item(297, QStringLiteral("Open Curve Average Window")));
    menu.push_back({});
    menu.push_back(item(310, QStringLiteral("Scale Change Line Color")));
    std::vector<LayerMenuItem> thick;
    for (int i = 1; i <= 5; ++i)
        thick.push_back(item(310 + i, QString::number(i), m_nScaleLineWidth == i));
    menu.push_back(popup(QStringLiteral("Scale Change Line Thickness"), thick));
    menu.push_back({});
    menu.push_back(popup(QStringLiteral("Scale Text Orientation"),
                         {item(316, QStringLiteral("V"), m_bScaleTextVertical),
                          item(317, QStringLiteral("H"), !m_bScaleTextVertical)}));
    // The setting is worded the other way round from the menu: "n" for DISABLE FILL, which is also
    // the default, means the fill is on and the item is ticked.
    menu.push_back(item(299, QStringLiteral("Backup Fill"),
                        GetProfileString(kGeneral, QStringLiteral("DISABLE FILL"), QStringLiteral("n")) == QLatin1String("n")));
}

// Stores the scale-change line's colour and width, and on request the text orientation, in the
// layer's row of KV_LAYER_DISPLAY. The row is inserted when missing and updated otherwise. Returns
// false without an open database, or after an error that was rolled back and shown to the user.
bool CCurveView::WriteDisplayRow(bool withOrientation) {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return false;
    // The four key values follow the order of the placeholders. They come first in the INSERT but
    // last in the UPDATE statements, which is why the lists below are joined in different orders.
    const QVariantList key = {m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID, m_pLayer->m_ID};
    const QString orientation = m_bScaleTextVertical ? QStringLiteral("V") : QStringLiteral("H");
    try {
        db->beginTransaction();
        const auto rows = db->selectTexts(QStringLiteral("SELECT ID FROM KV_LAYER_DISPLAY WHERE PRJ_ID = ? AND "
                                                         "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                                          key);
        if (rows.empty()) {
            // A new row gets a null TXT1 unless the orientation was the thing changed, so an
            // orientation the user never picked is not recorded.
            db->execute(QStringLiteral("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, "
                                       "NUM1, NUM2, TXT1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        key + QVariantList{m_pLayer->m_OBJ_TYPE.GetText(), double(m_crScaleLine),
                                           double(m_nScaleLineWidth),
                                           withOrientation ? QVariant(orientation) : QVariant()});
        } else if (withOrientation) {
            db->execute(QStringLiteral("UPDATE KV_LAYER_DISPLAY SET NUM1 = ?, NUM2 = ?, TXT1 = ? WHERE PRJ_ID = ? "
                                       "AND LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                        QVariantList{double(m_crScaleLine), double(m_nScaleLineWidth), orientation} + key);
        } else {
            // TXT1 is left out so that a change of colour or width keeps the orientation already
            // stored.
            db->execute(QStringLiteral("UPDATE KV_LAYER_DISPLAY SET NUM1 = ?, NUM2 = ? WHERE PRJ_ID = ? "
                                       "AND LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                        QVariantList{double(m_crScaleLine), double(m_nScaleLineWidth)} + key);
        }
        db->commit();
        return true;
    } catch (const DbError& e) {
        // The error can also come from starting the transaction, when there is nothing to roll
        // back.
        if (db->inTransaction())
            db->rollback();
        ui().messageBox(e.text() + QStringLiteral("3"), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
}

// The database is written first: if that throws, the layer in memory keeps its old code. The
// caller has to run ParsePointIndicator afterwards, as OnCommand does.
void CCurveView::SetPointIndicator(const QString& code) {
    UpdateLayerValue(QStringLiteral("POINT_INDICATOR"), code);
    m_pLayer->m_POINT_INDICATOR = code;
}

// Returns the present colour when the user cancels, so the caller can assign the result without
// testing it.
ColorRef CCurveView::ChooseColor() {
    ColorRef c = m_crScaleLine;
    return ui().chooseColor(c, QStringLiteral("Scale Change Line Color")) ? c : m_crScaleLine;
}

// Remembers the choice under a profile key made of the document's primary well and the layer ID,
// so the same layer can differ from well to well.
void CCurveView::ToggleDigits() {
    m_bShowDigits = !m_bShowDigits;
    if (m_pPane)
        m_pPane->update();
    WriteProfileString(kGeneral, QStringLiteral("Display Digits ") + docx::PrimaryUwi(m_pDoc) + m_pLayer->m_ID,
                       m_bShowDigits ? QStringLiteral("y") : QStringLiteral("n"));
}

// Flips the same flag as ToggleDigits, but its key holds the layer ID alone, so the remembered
// choice is shared by all wells.
void CCurveView::ToggleDigits2() {
    m_bShowDigits = !m_bShowDigits;
    if (m_pPane)
        m_pPane->update();
    WriteProfileString(kGeneral, QStringLiteral("Display Digits ") + m_pLayer->m_ID,
                       m_bShowDigits ? QStringLiteral("y") : QStringLiteral("n"));
}

// Changes the view only; nothing is written to the profile or the database.
void CCurveView::ToggleCurveShown() {
    m_bShowCurve = !m_bShowCurve;
    if (m_pPane)
        m_pPane->update();
}

// Runs a menu command on this layer. Line and value settings go to the database first and then to
// the layer record, followed by a repaint. Scale-line settings change members and are stored
// together at the end through WriteDisplayRow. A database error is shown here and does not leave
// the method.
bool CCurveView::OnCommand(int id, long long extra) {
    // Refused before anything else, so the base class does not see such a call either.
    if (extra > 0xffff)
        return false;
    CDynaDatabase* db = Database();
    bool displayRow = false, orientation = false;
    auto repaint = [this] {
        if (m_pPane)
            m_pPane->update();
    };
    try {
        if (id >= 221 && id <= 225) {
            // The width is the distance from 220: command 223 stores 3.
            UpdateLayerValue(QStringLiteral("LINE_WIDTH"), double(id - 220));
            m_pLayer->m_LINE_WIDTH.SetText(QString::number(id - 220));
            repaint();
        } else if (id >= 231 && id <= 237) {
            const QString p = storedPattern(id);
            UpdateLayerValue(QStringLiteral("LINE_PATTERN"), p);
            m_pLayer->m_LINE_PATTERN = p;
            repaint();
        } else if (id >= 241 && id <= 245) {
            const QString s = QString::fromLatin1(kStyles[id - 241]);
            UpdateLayerValue(QStringLiteral("LINE_STYLE"), s);
            m_pLayer->m_LINE_STYLE = s;
            repaint();
        } else if (id >= 251 && id <= 267) {
            // The ids are not in table order, so the entry is searched for. The name is then
            // turned into the number that the layer stores.
            for (const ColorItem& c : kColors)
                if (c.id == id) {
                    const int n = colorNumberOf(QString::fromLatin1(c.name));
                    UpdateLayerValue(QStringLiteral("LINE_COLOR"), double(n));
                    m_pLayer->m_LINE_COLOR.SetText(QString::number(n));
                }
            repaint();
        } else if (id >= 511 && id <= 513) {
            const QString code = id == 511 ? QStringLiteral("l") : (id == 512 ? QStringLiteral("r") : QStringLiteral("c"));
            UpdateLayerValue(QStringLiteral("PPDM_DIGITAL_CURVE_ID"), code);
            m_pLayer->m_PPDM_DIGITAL_CURVE_ID = code;
            repaint();
        } else if (id >= 281 && id <= 295) {
            SetPointIndicator(QString::fromLatin1(kPointCodes[id - 281]));
            // Takes no argument, so the new code has to be in the layer record before this call.
            ParsePointIndicator();
            repaint();
        } else {
            switch (id) {
            case 211: {
                DialogArgs a;
                a.parent = m_pPane;
                a.db = db;
                a.uwi = CurveWell();
                a.key = CurveName();
                OpenRegisteredDialog(dialogs::kCurveScales, a);
                // The cast gives null when the dialog left no bool behind, so a dialog closed
                // without a result does not count as a change.
                const bool* changed = std::any_cast<bool>(&a.out);
                if (changed && *changed && m_pWellCache) {
                    m_pWellCache->ReloadCurve(CurveWell(), CurveName(), false);
                    repaint();
                }
                break;
            }
            case 271:
            case 272: {
                // Either import needs the layer's curve record (a V-shale layer's is its own ID).
                const int type = ObjectType();
                // Layers of these three types may import without a linked curve record.
                const bool ownCurve = type == 77 || type == 78 || type == 79;
                if (!ownCurve && m_pLayer->m_KV_DIGITAL_CURVE_ID.isEmpty()) {
                    ui().messageBox(QStringLiteral("No curve associated with this layer"),
                                    QStringLiteral("System Information"), mb::Ok | mb::IconInformation);
                    // Offers to create the curve instead. The import does not follow by itself;
                    // the user picks it again once the curve exists.
                    AddCurve();
                    break;
                }
                DialogArgs a;
                a.parent = m_pPane;
                a.db = db;
                a.uwi = CurveWell();
                a.key = CurveName();
                a.context = m_pDoc;
                OpenRegisteredDialog(id == 271 ? dialogs::kAsciiCurveImport : dialogs::kLasCurveImport, a);
                break;
            }
            case 296: {
                DialogArgs a;
                a.db = db;
                // The editor opens on the document's primary well, whereas the scale and import
                // dialogs above use CurveWell().
                a.uwi = docx::PrimaryUwi(m_pDoc);
                a.key = CurveName();
                OpenRegisteredDialog(dialogs::kCurves, a);
                // Runs whatever the dialog returned. The curve data is refreshed first, then this
                // layer, and the redraw comes last so that it draws the refreshed state.
                docx::RefreshData(m_pDoc, ReloadMask::kCurves);
                RefreshLayer();
                docx::RedrawAllViews(m_pDoc);
                break;
            }
            case 297:
                OpenCurveAverage();
                break;
            case 298:
                // Written before the flag is flipped, so the texts look reversed: a flag that is
                // true now is about to become false and stores "n".
                WriteProfileString(kGeneral, QStringLiteral("Offscale Numeric"),
                                   m_bOffscaleNumeric ? QStringLiteral("n") : QStringLiteral("y"));
                m_bOffscaleNumeric = !m_bOffscaleNumeric;
                docx::RedrawAllViews(m_pDoc);
                break;
            case 299: {
                // True when the fill is on at present, which means this command turns it off and
                // stores "y".
                const bool off = GetProfileString(kGeneral, QStringLiteral("DISABLE FILL"), QStringLiteral("n")) ==
                                 QLatin1String("n");
                WriteProfileString(kGeneral, QStringLiteral("DISABLE FILL"), off ? QStringLiteral("y") : QStringLiteral("n"));
                repaint();
                break;
            }
            case 310:
                m_crScaleLine = ChooseColor();
                displayRow = true;
                break;
            case 311: case 312: case 313: case 314: case 315:
                // Command 313 gives a width of 3.
                m_nScaleLineWidth = id - 310;
                displayRow = true;
                break;
            case 316:
            case 317:
                m_bScaleTextVertical = id == 316;
                // The second flag makes WriteDisplayRow store the orientation along with the
                // colour and width.
                displayRow = orientation = true;
                break;
            case 509:
                ToggleDigits();
                break;
            default:
                break;
            }
        }
    } catch (const DbError& e) {
        // There may be no database at all here, so the pointer is tested before its transaction.
        if (db && db->inTransaction())
            db->rollback();
        ui().messageBox(e.text() + QStringLiteral("3"), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    }
    // The display row is written only by the commands that change it.
    if (displayRow) {
        // The buffer is reloaded only once the row is stored. The redraw does not depend on it,
        // because the members already hold the new values.
        if (WriteDisplayRow(orientation))
            ReloadLayerBuffer(m_pWellCache);
        docx::RedrawAllViews(m_pDoc);
    }
    // Decided by the id's range and not by what was done: 210, the layer's own name at the top of
    // the menu, counts as handled although no branch acts on it.
    const bool handled = (id >= 210 && id <= 299) || (id >= 310 && id <= 317) || (id >= 509 && id <= 513);
    // Called on its own line because "handled || CLayerView::OnCommand(...)" would skip the base
    // class for each id handled here.
    const bool base = CLayerView::OnCommand(id, extra);
    return handled || base;
}

// ---- dialogs and tools ---------------------------------------------------------------

namespace {
// Gathers the proposal that the Add Curve dialog opens with. The well, name and backup scale come
// from the caller, and the cycles and grid scale from the layer.
AddCurveValues addCurveDefaults(const CCurveView& v, const QString& uwi, const QString& name, const QString& backup) {
    AddCurveValues a;
    a.uwi = uwi;
    a.curveName = name;
    a.depthUnits = QStringLiteral("m");
    a.backupScale = backup;
    a.wellUnits = docx::Units(v.m_pDoc);
    a.incCycle = int(v.m_pLayer->m_X_INC_CYCLE.GetValue(0));
    a.majorCycle = int(v.m_pLayer->m_X_MAJOR_CYCLE.GetValue(0));
    a.minorCycle = int(v.m_pLayer->m_X_MINOR_CYCLE.GetValue(0));
    a.gridCycle = int(v.m_pLayer->m_X_GRID_CYCLE.GetValue(0));
    // The scale the layer carries is the first proposal; the curve-name rules
    // of the dialog take precedence.
    const CLogLayerSet& l = *v.m_pLayer;
    // The layer's scale is proposed only when both ends are present and differ. A layer with 0 and
    // 150 passes them on; one with 0 and 0 leaves the proposal's own defaults in place.
    if (!l.m_X_GRID_LEFT_SCALE.IsNull() && !l.m_X_GRID_RIGHT_SCALE.IsNull() &&
        l.m_X_GRID_LEFT_SCALE.GetValue(0) != l.m_X_GRID_RIGHT_SCALE.GetValue(0)) {
        a.leftScale.SetValue(l.m_X_GRID_LEFT_SCALE.GetValue(0));
        a.rightScale.SetValue(l.m_X_GRID_RIGHT_SCALE.GetValue(0));
        a.leftScale.TrimZeros();
        a.rightScale.TrimZeros();
        a.gridType = l.m_X_GRID_TYPE.isEmpty() ? QStringLiteral("Linear") : l.m_X_GRID_TYPE;
        a.units = l.m_X_GRID_SCALE_UNITS;
    }
    return a;
}
// Shows the dialog on the values in "a" and replaces them with the user's on OK. On any other
// outcome it returns false and leaves them untouched.
bool runAddCurve(CCurveView& v, AddCurveValues& a) {
    DialogArgs args;
    // Over the main window: while a log opens its panes are not placed yet,
    // and a box over them would open at the screen's top left corner.
    args.parent = ::MainWindow() ? ::MainWindow() : static_cast<QWidget*>(v.m_pPane);
    args.db = docx::Database(v.m_pDoc);
    args.in = a;
    if (OpenRegisteredDialog(dialogs::kAddCurve, args) != IdOk)
        return false;
    // If the dialog returns OK without values, the proposal stands as the answer.
    if (const AddCurveValues* out = std::any_cast<AddCurveValues>(&args.out))
        a = *out;
    return true;
}
} // namespace

// Called for a layer whose curve the well lacks. Returns true only when the user agreed and
// WriteNewCurve succeeded. A template log returns at once.
bool CCurveView::CreateCurveRecord() {
    if (IsTemplateLog())
        return false;
    const QString name = CurveName();
    // The name is matched in three spellings with case observed, so "WELL PATH" is not among them.
    // A well path is proposed with backup "x 1", other curves with the straight shift.
    const bool wellPath = name.contains(QLatin1String("Well Path")) || name.contains(QLatin1String("well path")) ||
                          name.contains(QLatin1String("Well path"));
    AddCurveValues a = addCurveDefaults(*this, CurveWell(), name, wellPath ? QStringLiteral("x 1") : QString::fromLatin1(kStraightShift));
    // The core plug layer has only a scale, no curve to list or export: once
    // the well has plugs to draw, they are drawn on the first scale held in
    // memory. Opening a log writes no scale into the shared well; the user
    // stores one through the layer's scales when wanted.
    if (ObjectType() == 60) {
        // Without a database or a single plug row for the primary well there is nothing to draw,
        // and no scale is held.
        CDynaDatabase* db = Database();
        if (!db || db->selectTexts(QStringLiteral("SELECT TOP_DEPTH FROM KV_CORE_PLUG_DATA WHERE UWI = ?"),
                                   {docx::PrimaryUwi(m_pDoc)})
                       .empty())
            return false;
        if (a.units.isEmpty())
            a.units = m_pLayer->m_X_GRID_SCALE_UNITS;
        // Filled from the proposal, so it carries the layer's own scale when that passed the test
        // in addCurveDefaults.
        CurveScaleRow held;
        held.top = a.topDepth.GetValue(0.0);
        held.bottom = a.bottomDepth.GetValue(0.0);
        held.backup = a.backupScale;
        held.left = a.leftScale.GetValue(0.0);
        held.right = a.rightScale.GetValue(0.0);
        m_heldScale = held;
        // These set the layer record in memory only; no database write goes with them.
        m_pLayer->m_X_GRID_TYPE = a.gridType;
        m_pLayer->m_X_GRID_CYCLE.SetText(QString::number(a.gridCycle));
        m_pLayer->m_X_MAJOR_CYCLE.SetText(QString::number(a.majorCycle));
        m_pLayer->m_X_MINOR_CYCLE.SetText(QString::number(a.minorCycle));
        m_pLayer->m_X_INC_CYCLE.SetText(QString::number(a.incCycle));
        // False although a scale is now in place, because no curve record was created.
        return false;
    }
    // Asked once: a reload (Refresh Data, an import) does not ask again, nor
    // a later opening once the user declined.
    if (!docx::FirstAddCurveOffer(m_pDoc, CurveWell(), name))
        return false;
    // Both texts are filled in by one arg call, so a percent sign within the layer's ID is not
    // taken for a place marker.
    a.purpose = QStringLiteral("The layer %1 draws the curve %2, which this well does not have yet. Create the "
                               "curve here with its units and first scale, or Cancel: the layer stays empty until "
                               "the curve is imported (LAS import, or right-click on the layer > Import); "
                               "this is not asked again for this curve of the well.")
                    .arg(m_pLayer->m_ID, name);
    if (!runAddCurve(*this, a)) {
        // Records the refusal under well and curve name, which is what keeps later openings from
        // asking.
        docx::AddCurveDeclined(CurveWell(), name);
        return false;
    }
    return WriteNewCurve(Database(), *m_pLayer, a);
}

// The user's own request for a curve, so it skips the asked-once test of CreateCurveRecord. It
// proposes the layer ID as the name, in the primary well. Returns false when the user cancels or
// the curve can't be written.
bool CCurveView::AddCurve() {
    AddCurveValues a = addCurveDefaults(*this, docx::PrimaryUwi(m_pDoc), m_pLayer->m_ID, QString::fromLatin1(kStraightShift));
    if (!runAddCurve(*this, a))
        return false;
    if (!WriteNewCurve(Database(), *m_pLayer, a))
        return false;
    if (m_pWellCache) {
        // Looked up by the name the dialog returned, which the user may have changed from the
        // layer ID. The scales are fetched only when the curve itself is found.
        m_pCurveBuffer = m_pWellCache->GetKVCurveBuffer(a.curveName);
        m_pScaleBuffer = m_pCurveBuffer ? m_pWellCache->GetCurveScaleBuffer(a.curveName) : nullptr;
        m_bDataAvailable = m_pCurveBuffer != nullptr;
    }
    docx::RefreshData(m_pDoc, ReloadMask::kCurves);
    return true;
}

// Unlike the Scale command of the menu, this reloads only the scale buffer and leaves the samples
// in the well cache alone.
void CCurveView::EditCurveScales() {
    DialogArgs a;
    a.db = Database();
    a.uwi = CurveWell();
    a.key = CurveName();
    OpenRegisteredDialog(dialogs::kCurveScales, a);
    const bool* changed = std::any_cast<bool>(&a.out);
    if (changed && *changed && m_pScaleBuffer) {
        m_pScaleBuffer->Unload();
        m_pScaleBuffer->LoadWindow(0, 0, true, true);
        if (m_pPane)
            m_pPane->update();
    }
}

// Moves the samples between m_dShiftTop and m_dShiftBase so that the interval starts at
// m_dShiftNewTop, for example 1000 to 1100 with a new top of 1005. Returns true only when the
// shifted samples were stored and committed.
bool CCurveView::ShiftCurveDepth() {
    // A new top equal to the old one, or a top below the base, is turned away before the database
    // is touched.
    if (DoubleEqual(m_dShiftNewTop, m_dShiftTop) || m_dShiftTop > m_dShiftBase)
        return false;
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    // The depths pass through CNumberText with two places, the form in which the average tool also
    // shows depths.
    const double top = CNumberText(m_dShiftTop, 2).GetValue(0), base = CNumberText(m_dShiftBase, 2).GetValue(0),
                 newTop = CNumberText(m_dShiftNewTop, 2).GetValue(0);
    // A connection that names no dialect is treated as Jet.
    const QString dialect = db->m_dialect.isEmpty() ? QString::fromLatin1(kDialectJet) : db->m_dialect;
    // Reading and writing share this filter, so the samples go back to the row they came from. The
    // names are quoted because they become part of the filter text.
    const QString filter = QStringLiteral("UWI = %1 AND ID = %2").arg(sqlQuote(CurveWell()), sqlQuote(CurveName()));
    // The stored samples are read, shifted and written back in one transaction
    // (no stored procedure: the same on every engine).
    bool shifted = false;
    try {
        db->beginTransaction();
        CDigitalCurveSet set(db);
        set.m_filter = filter;
        CXYBinary samples;
        bool found = false;
        // A set that is at its beginning and its end at once holds no row.
        if (set.Open(CDynaRecordset::snapshot) && !(set.IsBOF() && set.IsEOF())) {
            found = true;
            // On Sybase the samples are loaded by a call of their own; elsewhere their bytes
            // arrive with the row and are unpacked from m_DIGITS.
            if (dialect == QLatin1String(kDialectSybase)) {
                found = set.LoadDigits();
                samples = set.m_Samples;
            } else {
                samples.SetBytes(set.m_DIGITS);
            }
        }
        // The reading set is closed before a second one writes the same row.
        set.Close();
        if (found && samples.ShiftRange(top, base, newTop)) {
            CDigitalCurveSet out(db);
            out.m_filter = filter;
            shifted = out.StoreDigits(dialect, samples);
        }
        // A missing row, a refused shift and a failed store all end in the rollback, so the
        // transaction is not left open.
        if (shifted)
            db->commit();
        else
            db->rollback();
    } catch (const DbError& e) {
        if (db->inTransaction())
            db->rollback();
        ui().messageBox(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
    if (!shifted)
        return false;
    // Reloaded after the commit, so the cache takes up the shifted samples.
    if (m_pWellCache)
        m_pWellCache->ReloadCurve(CurveWell(), CurveName(), false);
    if (m_pPane)
        m_pPane->update();
    return true;
}

// Opens the digit editor on the curve. It works only in measured depth, on a layer that may be
// edited and that has samples loaded.
void CCurveView::OnLayerDoubleClick(int, int x, int y) {
    if (docx::DepthMode(m_pDoc) != DepthMode::kMd)
        return;
    if (!CanEdit(false))
        return;
    if (!m_pCurveBuffer || m_pCurveBuffer->GetCount() <= 0)
        return;
    DialogArgs a;
    a.db = Database();
    a.context = this;
    a.in = docx::CursorDepth(m_pDoc);
    {
        // While the digits are edited the log's depth line marks the depth in red.
        struct EditState {
            CCurveView& v;
            QPoint at;
            // Sets the state and passes the frame a mouse move at the clicked point, without
            // buttons, so that the frame learns of it before the real mouse moves.
            void show(int state) {
                if (!v.m_pDoc)
                    return;
                v.m_pDoc->m_curveEditState = state;
                if (v.m_pPane)
                    v.m_pPane->ForwardMouseMoveToFrame(0, at.x(), at.y());
            }
            // Puts the state back however the block is left, also when the dialog throws.
            ~EditState() { show(-1); }
        } editing{*this, QPoint(x, y)};
        editing.show(1);
        OpenRegisteredDialog(dialogs::kCurveDigits, a);
    }
    if (m_pScaleBuffer) {
        double top = 0, base = 0;
        // Without a well cache both ends stay 0 and are passed on like that.
        if (m_pWellCache)
            m_pWellCache->WindowInMd(top, base);
        m_pScaleBuffer->LoadWindow(top, base, true, true);
    }
    if (m_pPane)
        m_pPane->update();
}

// Opens the average tool on this layer. The document has one place for a modeless tool, so what is
// there is either reused or asked to leave first.
void CCurveView::OpenCurveAverage() {
    if (!m_pDoc)
        return;
    // Open on this layer already: it comes to the front as it is, typing and all.
    if (auto* open = dynamic_cast<CCurveAverageDlg*>(m_pDoc->m_pModelessDialog.data());
        open && m_pDoc->m_modelessKind == kCurveAverageToolKind && m_pLayer &&
        open->m_strLayerId == m_pLayer->m_ID && open->m_strTrackId == m_pLayer->m_TRACK_ID) {
        PresentToolWindow(open);
        return;
    }
    // Another tool gives way only as its user answers; Cancel keeps it.
    if (!m_pDoc->MakeWayForTool())
        return;
    auto* dlg = new CCurveAverageDlg(nullptr);
    if (m_pLayer) {
        dlg->m_strTrackId = m_pLayer->m_TRACK_ID;
        dlg->m_strLayerId = m_pLayer->m_ID;
    }
    dlg->m_pDoc = m_pDoc;
    dlg->create();
    dlg->show();
    dlg->SetTitle(QStringLiteral("Curve Average"));
    // The loaded curve's own ID is preferred; without a buffer the name the layer asks for is
    // shown.
    dlg->SetCurveId(m_pCurveBuffer ? m_pCurveBuffer->m_strCurveId : CurveName());
    m_pDoc->SetModelessDialog(dlg, kCurveAverageToolKind, this);
    // It holds its layer's key: a rebuild of the panes leaves it open on the
    // layer's new view.
    m_pDoc->m_modelessRebind = [tool = QPointer<CCurveAverageDlg>(dlg)]() -> CLayerView* {
        return tool ? tool->Rebind() : nullptr;
    };
}

// Updates the average while the user drags over the log with the tool open.
void CCurveView::OnLayerMouseMove(int flags, int, int) {
    if (!m_pDoc || !m_pDoc->m_pModelessDialog || m_pDoc->m_modelessKind != kCurveAverageToolKind)
        return;
    if (flags & 0x1) { // left button
        // The user may drag either way, so the depths are put in order: a drag from 1500 up to
        // 1450 is computed as 1450 to 1500. The 0 passed as method gives way to the dialog's
        // choice when its fields can be read.
        const double a = m_pDoc->m_pressDepth.GetValue(0), b = m_pDoc->m_dragDepth.GetValue(0);
        ComputeAverage(std::min(a, b), std::max(a, b), 0);
    }
}

void CCurveView::CalculateAverage(double top, double base, int method) {
    ComputeAverage(top, base, method);
}

// Computes the statistic over the interval and shows it in the open tool. It does nothing when the
// document's tool is of another kind or the layer has no samples.
void CCurveView::ComputeAverage(double top, double base, int method) {
    auto* dlg = m_pDoc ? dynamic_cast<CCurveAverageDlg*>(m_pDoc->m_pModelessDialog.data()) : nullptr;
    if (!dlg || m_pDoc->m_modelessKind != kCurveAverageToolKind)
        return;
    if (!m_pCurveBuffer || m_pCurveBuffer->GetCount() <= 0)
        return;
    // Reads the dialog's fields into its members. The method chosen there wins; the argument
    // counts only when the fields can't be read.
    if (dlg->updateData(true))
        method = dlg->m_nMethod;
    const AverageResult r = ComputeCurveStatistic(m_pCurveBuffer->RowAt(0)->m_Samples, m_dNullValue, top, base, method);
    // Nothing to show for this interval, so the dialog and m_pLastAverage keep the previous
    // result.
    if (!r.computed)
        return;
    m_pLastAverage = std::make_unique<AverageResult>(r);
    dlg->SetCurveId(m_pCurveBuffer->m_strCurveId);
    dlg->SetResults(CNumberText(r.value, 5), CNumberText(top, 2), CNumberText(base, 2));
    // The count has a meaning only for the mode, so the other methods leave that field alone.
    if (method == 2)
        dlg->SetModeCount(r.modeCount);
}
