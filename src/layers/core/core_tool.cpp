#include "layers/core/core_tool.h"

#include "app/kelvane_doc.h"
#include "common/window_helpers.h"
#include "logview/doc_access.h"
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
    }
    RedrawDocument(doc);
    if (tool)
        tool->deleteLater();
}

void RedrawDocument(CKelvaneDoc* doc) {
    kv::logview::docx::RedrawAllViews(doc);
}

} // namespace kv::core
