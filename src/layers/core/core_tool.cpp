/*
 * Keeps a tool window's position in the profile between uses, gives back the document's tool slot
 * when the window goes, and draws one-line labels. The document has a single slot, a window
 * pointer with a kind number, and the functions here compare the kind before they treat the slot's
 * window as theirs.
 */
#include "layers/core/core_tool.h"

#include "app/kelvane_doc.h"
#include "common/window_helpers.h"
#include "logview/doc_access.h"
#include "logview/layer_view.h"
#include "platform/dc.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kv::core {

namespace {
const QString kPositions = QStringLiteral("Dialog positions");
}

void PlaceToolWindow(QWidget* window, const QString& name) {
    if (!window)
        return;
    int x = profile().readInt(kPositions, name + QLatin1Char('X'), 10);
    int y = profile().readInt(kPositions, name + QLatin1Char('Y'), 10);
    if (x < 1)
        x = 10;
    if (y < 1)
        y = 10;
    // Done after the defaults, so that a position stored on a larger desktop is also brought into
    // the present screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ClampToRect(screen->availableGeometry(), x, y);
    window->move(x, y);
}

void StoreToolPosition(const QWidget* window, const QString& name) {
    if (!window)
        return;
    // Stored as at least 1, because PlaceToolWindow takes anything lower as missing and would put
    // the window at 10.
    profile().writeInt(kPositions, name + QLatin1Char('X'), std::max(1, window->x()));
    profile().writeInt(kPositions, name + QLatin1Char('Y'), std::max(1, window->y()));
}

void ReleaseToolSlot(CKelvaneDoc* doc, QWidget* tool, int kind) {
    // Both window and kind must match, or a tool that has since taken the slot would be released
    // in place of this one.
    if (doc && doc->m_pModelessDialog == tool && doc->m_modelessKind == kind) {
        doc->ReleaseModelessDialog(tool);
        return;
    }
    RedrawDocument(doc);
    // Deferred, because a tool calls this from its own onDestroy and still runs code after it
    // returns.
    if (tool)
        tool->deleteLater();
}

void RedrawDocument(CKelvaneDoc* doc) {
    kv::logview::docx::RedrawAllViews(doc);
}

QWidget* ToolOfKind(const CKelvaneDoc* doc, int kind) {
    if (!doc || doc->m_modelessKind != kind)
        return nullptr;
    return doc->m_pModelessDialog.data();
}

void ShowCommitError(const QString& error) {
    ui().messageBox(error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
}

Rect DrawGenCatLabel(const CLayerView& view, DC& dc, const QString& text, const Rect& box,
                     bool takeRoom) {
    Font font;
    const ColorRef color = view.CreateRtfFont(dc, QStringLiteral("RTF GenCat Font"), 0, 0, font, 0);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColor = dc.setTextColor(color);
    const int oldMode = dc.setBkMode(kTransparent);
    Rect r = box;
    if (takeRoom && !text.isEmpty()) {
        // CalcRect only measures the text into size; nothing is drawn yet.
        Rect size(0, 0, 0, 0);
        dc.drawText(text, size, dt::CalcRect | dt::SingleLine);
        const Rect n = box.normalized();
        const int cx = (n.left + n.right) / 2, cy = (n.top + n.bottom) / 2;
        // The odd pixel goes right and down, so the size is kept: width 7 around 50 gives 47 to
        // 54.
        r = Rect(cx - size.width() / 2, cy - size.height() / 2, cx + (size.width() + 1) / 2,
                 cy + (size.height() + 1) / 2);
        r.offset(view.TakeLabelRoomAcross(dc, r), 0); // at the depth of what it names
    }
    dc.drawText(text, r, dt::Center | dt::VCenter | dt::SingleLine);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
    // The old font goes back before the local one is destroyed at the end of the function.
    dc.selectFont(oldFont);
    return r;
}

} // namespace kv::core
