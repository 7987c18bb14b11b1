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
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ClampToRect(screen->availableGeometry(), x, y);
    window->move(x, y);
}

void StoreToolPosition(const QWidget* window, const QString& name) {
    if (!window)
        return;
    profile().writeInt(kPositions, name + QLatin1Char('X'), std::max(1, window->x()));
    profile().writeInt(kPositions, name + QLatin1Char('Y'), std::max(1, window->y()));
}

void ReleaseToolSlot(CKelvaneDoc* doc, QWidget* tool, int kind) {
    if (doc && doc->m_pModelessDialog == tool && doc->m_modelessKind == kind) {
        doc->m_pModelessDialog = nullptr;
        doc->m_modelessKind = 0;
        doc->m_pModelessOwnerView = nullptr;
        doc->m_modelessUndoHook = nullptr;
    }
    RedrawDocument(doc);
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

void DrawGenCatLabel(const CLayerView& view, DC& dc, const QString& text, const Rect& box) {
    Font font;
    const ColorRef color = view.CreateRtfFont(dc, QStringLiteral("RTF GenCat Font"), 0, 0, font, 0);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColor = dc.setTextColor(color);
    const int oldMode = dc.setBkMode(kTransparent);
    Rect r = box;
    dc.drawText(text, r, dt::Center | dt::VCenter | dt::SingleLine);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
    dc.selectFont(oldFont);
}

} // namespace kv::core
