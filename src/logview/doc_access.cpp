/*
 * Gives callers one set of free functions for the log document and the application. Nearly all of
 * them take a document that may be null: a read then gives a fixed fallback and a write does
 * nothing. The state lives in the document, apart from the dictionary override kept here and the
 * declined curves kept in the user's profile. Colour lookups go through Dictionary(), where the
 * override comes before the application's dictionary. Reload marks are set by one function and
 * used up by another, bit by bit.
 */
#include "logview/doc_access.h"

#include "annotations/db_dictionary.h"
#include "annotations/rich_edit_ctrl.h"
#include "platform/db_error.h"
#include "platform/profile.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "common/number_text.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv::logview::docx {

// Without a document the answer is true, unlike the other yes/no reads of plain document flags
// here, which answer false.
bool IsVertical(const CKelvaneDoc* doc) {
    return !doc || doc->m_isVertical;
}
double TopDepth(const CKelvaneDoc* doc) {
    return doc ? doc->m_topDepth : 0.0;
}
double BottomDepth(const CKelvaneDoc* doc) {
    return doc ? doc->m_bottomDepth : 0.0;
}
double PixelsPerUnit(const CKelvaneDoc* doc) {
    return doc ? doc->m_pixelsPerUnit : 0.0;
}
int HeaderHeight(const CKelvaneDoc* doc) {
    return doc ? doc->m_headerHeight : 0;
}
int Direction(const CKelvaneDoc* doc) {
    return doc ? doc->GetDepthDirection() : 1;
}
int DepthMode(const CKelvaneDoc* doc) {
    return doc ? doc->m_depthMode : 2;
}
QString Units(const CKelvaneDoc* doc) {
    return doc ? doc->m_units : QStringLiteral("M");
}
int LogScale(const CKelvaneDoc* doc) {
    return doc ? doc->m_logScale : 0;
}
double AccuracyStep(const CKelvaneDoc* doc) {
    return doc ? doc->m_accuracyStep : 0.0;
}

int DepthToPixel(const CKelvaneDoc* doc, double depth, QString* tooFar) {
    return doc ? doc->DepthToPixel(depth, tooFar) : 0;
}

double PixelToDepth(CKelvaneDoc* doc, int pixel, double step) {
    return doc ? doc->PixelToDepth(pixel, step) : 0.0;
}

double ViewDepthToMd(CKelvaneDoc* doc, const QString& uwi, double depth, int flag) {
    if (!doc)
        return depth;
    // In this mode the view's depth is already the value asked for, so it passes through unchanged
    // and neither the well nor the flag matters.
    if (doc->m_depthMode == DepthMode::kMd)
        return depth;
    return doc->ViewDepthToMd(uwi, depth, flag);
}

double MdToViewDepth(CKelvaneDoc* doc, const QString& uwi, double md, int flag) {
    if (!doc)
        return md;
    // The same pass-through as in ViewDepthToMd; the two must agree, or a depth converted there
    // and back would change in this mode.
    if (doc->m_depthMode == DepthMode::kMd)
        return md;
    return doc->MdToViewDepth(uwi, md, flag);
}

CDynaDatabase* Database(const CKelvaneDoc* doc) {
    return doc ? doc->GetDatabase() : nullptr;
}
// The project set can be missing even with a document. The empty result then looks the same as an
// empty field.
QString PrimaryUwi(const CKelvaneDoc* doc) {
    return doc && doc->m_pProjectSet ? doc->m_pProjectSet->m_PRIMARY_UWI : QString();
}
QString ProjectId(const CKelvaneDoc* doc) {
    return doc && doc->m_pProjectSet ? doc->m_pProjectSet->m_ID : QString();
}
// Looks for the project row by the ID held in memory. No database or an empty ID also answers
// false, so false does not prove that the row is there.
bool LogGoneFromDatabase(const CKelvaneDoc* doc) {
    CDynaDatabase* db = Database(doc);
    const QString log = ProjectId(doc);
    if (!db || log.isEmpty())
        return false;
    try {
        return db->selectTexts(QStringLiteral("SELECT ID FROM KV_PROJECT WHERE ID = ?"), {log}).empty();
    } catch (const kv::DbError&) {
        return false;
    }
}
QString LogGoneText(const CKelvaneDoc* doc, const QString& what) {
    // The two-argument arg() fills both places in one pass, so a log name that itself contains
    // "%2" stays as typed; two chained calls would replace it.
    return QStringLiteral("Another user has deleted or renamed the log %1: %2 is not saved under it.")
        .arg(ProjectId(doc), what);
}
QString ProjectUnits(const CKelvaneDoc* doc) {
    return doc && doc->m_pProjectSet ? doc->m_pProjectSet->m_MEASURE_UNITS : QString();
}
CLogConfigSet* Config(const CKelvaneDoc* doc) {
    return doc ? doc->m_pConfigSet : nullptr;
}
double MajorGridInterval(CKelvaneDoc* doc) {
    return doc ? doc->GetMajorGridInterval() : 0.0;
}
double GridIntervals(CKelvaneDoc* doc, double value, double* minorOut) {
    // The document's method needs a reference while callers may pass null, so the minor interval
    // goes through a local. Without a document both results are 0.
    double minor = 0;
    const double r = doc ? doc->GetGridIntervals(value, minor) : 0.0;
    if (minorOut)
        *minorOut = minor;
    return r;
}
void ComputeHeaderHeight(CKelvaneDoc* doc, DC* dc) {
    if (doc)
        doc->ComputeHeaderHeight(dc);
}
void CalibrateScreen(CKelvaneDoc* doc, DC* dc) {
    if (doc)
        doc->CalibrateScreen(dc);
}
int ColorMode(const CKelvaneDoc* doc) {
    return doc ? doc->m_colorOption : 0;
}
bool PrimaryAccess(const CKelvaneDoc* doc) {
    return doc && doc->m_hasAccess;
}
namespace {
const QString kDeclinedSection = QStringLiteral("Add Curve Declined");
// Trims and upper-cases both parts, so " w1 " and "gr" give "W1|GR". The write in AddCurveDeclined
// and the read in FirstAddCurveOffer must both build their key here to meet.
QString DeclinedKey(const QString& uwi, const QString& curve) {
    return (uwi.trimmed() + u'|' + curve.trimmed()).toUpper();
}
} // namespace
bool FirstAddCurveOffer(CKelvaneDoc* doc, const QString& uwi, const QString& curve) {
    if (!doc)
        return false;
    // The separator keeps pairs apart that would otherwise join to the same text, such as "AB"
    // with "C" and "A" with "BC".
    const QString key = uwi.toUpper() + QChar(0x1f) + curve.toUpper();
    if (doc->m_addCurveOffered.contains(key))
        return false;
    // Noted before the profile is read, so a declined curve is noted too and later calls return
    // without reading the profile again.
    doc->m_addCurveOffered << key;
    return kv::profile().readString(kDeclinedSection, DeclinedKey(uwi, curve)).isEmpty();
}
void AddCurveDeclined(const QString& uwi, const QString& curve) {
    // The reader only tests for an empty value, so the text itself does not matter as long as
    // there is some.
    kv::profile().writeString(kDeclinedSection, DeclinedKey(uwi, curve), QStringLiteral("y"));
}
bool RedrawSuppressed(const CKelvaneDoc* doc) {
    return doc && doc->m_redrawSuppressed;
}
bool TakePendingReload(CKelvaneDoc* doc, const QString& uwi, const QString& lithLogId, int bits, bool clear) {
    if (!doc || doc->m_reloadUwi != uwi || doc->m_reloadLithLogId != lithLogId)
        return false;
    // This way out comes before the clearing, so a call with no bits leaves the mark in place even
    // when `clear` is set.
    if (bits == 0)
        return true;
    // One shared bit is enough; the mark need not hold all the bits asked for.
    if ((doc->m_reloadFlags & bits) == 0)
        return false;
    // With flags 6, taking bit 2 leaves 4 and the names stay; taking bit 4 next leaves 0 and the
    // names go as well.
    if (clear)
        doc->m_reloadFlags &= ~bits;
    // Served: the layers that reload on any mark of their well and log stop too.
    if (doc->m_reloadFlags == 0) {
        doc->m_reloadUwi.clear();
        doc->m_reloadLithLogId.clear();
    }
    return true;
}
void MarkPendingReload(CKelvaneDoc* doc, const QString& uwi, const QString& lithLogId, int bits) {
    if (doc)
        doc->MarkPendingReload(uwi, lithLogId, bits);
}
QString TakeWarnings(CKelvaneDoc* doc) {
    // An empty text does not set the shown flag, so warnings that arrive later are still given.
    // After that the flag blocks further calls, although the text stays in the document.
    if (!doc || doc->m_warningsShown || doc->m_pendingWarnings.isEmpty())
        return {};
    doc->m_warningsShown = true;
    return doc->m_pendingWarnings;
}
void SetCurrentLayer(CKelvaneDoc* doc, CLayerView* layer) {
    if (doc)
        doc->m_pCurrentLayerView = layer;
}
void ForgetLayer(CKelvaneDoc* doc, const CLayerView* layer) {
    if (!doc || !layer)
        return;
    // One view can hold several of these roles, so all three pointers are checked. Only addresses
    // are compared, so the view may already be partly destroyed.
    for (CLayerView** kept : {&doc->m_pCurrentLayerView, &doc->m_pModelessOwnerView, &doc->m_pEditToolOwner})
        if (*kept == layer)
            *kept = nullptr;
}
void SetTitle(CKelvaneDoc* doc, const QString& title) {
    if (doc)
        doc->setTitle(title);
}
bool FrameDrawingMode(const CKelvaneDoc* doc) {
    return doc && doc->m_annotationMode;
}

int SymbolDrawingMode(const CKelvaneDoc* doc, bool printing) {
    // Both the caller's pass and the document must be printing; a stored method outside 0 to 2 is
    // then pulled to the nearest end, so 5 gives 2.
    if (!doc || !printing || !doc->m_bPrinting)
        return 0;
    return std::clamp(doc->m_printMethod, 0, 2);
}

void UpdateCursorDepth(CKelvaneDoc* doc, int pixel) {
    if (!doc)
        return;
    doc->UpdateCursorDepth(pixel);
}
double CursorDepth(const CKelvaneDoc* doc) {
    return doc ? doc->m_cursorDepth.GetValue(0) : 0.0;
}
QString CursorDepthText(const CKelvaneDoc* doc) {
    return doc ? doc->m_cursorDepth.GetText() : QString();
}
void SetPressPoint(CKelvaneDoc* doc, QPoint press, QPoint drag) {
    if (!doc)
        return;
    doc->m_pressPoint = press;
    doc->m_dragPoint = drag;
}
void SetDragPoint(CKelvaneDoc* doc, QPoint drag) {
    if (doc)
        doc->m_dragPoint = drag;
}
QPoint DragPoint(const CKelvaneDoc* doc) {
    return doc ? doc->m_dragPoint : QPoint();
}
void SetPressDepth(CKelvaneDoc* doc, double depth) {
    if (doc)
        doc->m_pressDepth.SetValue(depth);
}
double PressDepth(const CKelvaneDoc* doc) {
    return doc ? doc->m_pressDepth.GetValue(0) : 0.0;
}
void SetDragDepth(CKelvaneDoc* doc, double depth) {
    if (doc)
        doc->m_dragDepth.SetValue(depth);
}
double DragDepth(const CKelvaneDoc* doc) {
    return doc ? doc->m_dragDepth.GetValue(0) : 0.0;
}
void SetPressValue(CKelvaneDoc* doc, double value) {
    if (doc)
        doc->m_pressValue.SetValue(value);
}
void SetDragValue(CKelvaneDoc* doc, double value) {
    if (doc)
        doc->m_dragValue.SetValue(value);
}
void SetStatusText1(CKelvaneDoc* doc, const QString& text) {
    if (doc)
        doc->m_readOutText = text;
}
void SetStatusText2(CKelvaneDoc* doc, const QString& text) {
    if (doc)
        doc->m_readOutText2 = text;
}
QString StatusText1(const CKelvaneDoc* doc) {
    return doc ? doc->m_readOutText : QString();
}
QString StatusText2(const CKelvaneDoc* doc) {
    return doc ? doc->m_readOutText2 : QString();
}
bool StatusHold(const CKelvaneDoc* doc) {
    return doc && doc->m_statusHold;
}
void SetStatusHold(CKelvaneDoc* doc, bool on) {
    if (doc)
        doc->m_statusHold = on;
}
bool DragFeedback(const CKelvaneDoc* doc) {
    return doc && doc->m_dragFeedback;
}
void SetDragFeedback(CKelvaneDoc* doc, bool on) {
    if (doc)
        doc->m_dragFeedback = on;
}
bool SetDepthMode(CKelvaneDoc* doc, int mode) {
    return doc && doc->SetDepthMode(mode);
}
void RefreshData(CKelvaneDoc* doc, int mask) {
    if (doc)
        doc->RefreshData(mask);
}
void RedrawAllViews(CKelvaneDoc* doc) {
    if (doc)
        doc->RedrawAllViews();
}

// The application's setting wins over the document's units, which count only when there is no
// application. With neither, the answer is metric.
bool IsMetric(const CKelvaneDoc* doc) {
    if (CKelvaneApp* app = CKelvaneApp::instance())
        return app->IsMetric() != 0;
    return !doc || doc->m_units == QLatin1String("M");
}
namespace {
// Held but not owned: nothing here deletes it, so it must be replaced before its dictionary goes
// away.
CDBDictionary* g_dictionaryOverride = nullptr;
}
CDBDictionary* SetDictionaryOverride(CDBDictionary* dictionary) {
    // Passing the returned pointer back later restores the former state; null brings the
    // application's dictionary back.
    return std::exchange(g_dictionaryOverride, dictionary);
}
CDBDictionary* Dictionary() {
    if (g_dictionaryOverride)
        return g_dictionaryOverride;
    CKelvaneApp* app = CKelvaneApp::instance();
    return app ? app->GetDictionary() : nullptr;
}
// The document's own user comes first when it is not empty, then the application's; without either
// the result is empty.
QString UserId(const CKelvaneDoc* doc) {
    if (doc && !doc->m_userId.isEmpty())
        return doc->m_userId;
    CKelvaneApp* app = CKelvaneApp::instance();
    return app ? app->m_strUserID : QString();
}

// Searches in row order, so the first of several equal numbers wins. Gives -1 both for an unknown
// number and for no dictionary.
static int colorIndex(int number) {
    CDBDictionary* d = Dictionary();
    if (!d)
        return -1;
    for (int i = 0; i < d->m_colors.GetCount(); ++i)
        if (DoubleEqual(d->m_colors.RowAt(i)->m_strId.GetValue(0), number))
            return i;
    return -1;
}

ColorRef ColorOf(int number) {
    const int i = colorIndex(number);
    // An index of 0 or more proves that a dictionary was found, which is why the second
    // Dictionary() call is not tested.
    return i < 0 ? kBlack : ColorRef(Dictionary()->m_colors.GetColorAt(i));
}

ColorRef BackgroundColorOf(int number) {
    CDBDictionary* d = Dictionary();
    // The empty table must be ruled out first, because an unknown number falls back to row 0
    // below.
    if (!d || d->m_colors.GetCount() == 0)
        return kWhite;
    const int i = colorIndex(number);
    return ColorRef(d->m_colors.GetColorAt(i < 0 ? 0 : i));
}

RichCharFormat DescriptionFont(const CKelvaneDoc* doc) {
    annotations::FontRecordScope scope;
    if (doc) {
        scope.db = doc->GetDatabase();
        scope.uwi = PrimaryUwi(doc);
    }
    // Set with or without a document, since IsMetric has its own fallback; the database and well
    // are filled in only from a document.
    scope.metric = IsMetric(doc);
    try {
        return annotations::ProfileFontFormat(scope, QStringLiteral("RTF Font"));
    } catch (const DbError&) {
        return annotations::BuiltInFontFormat(QStringLiteral("RTF Font"));
    }
}

} // namespace kv::logview::docx
