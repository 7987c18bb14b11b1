/*
 * Turns a contact's file name into a prepared CSymbol and remembers the outcome, good or bad,
 * under that name. Load builds the symbol from the colour and monochrome symbol folders on the
 * first request; later requests only prepare it again for the current scale and modes. The cache
 * owns the symbols, so a returned pointer is valid only as long as the cache.
 */
#include "layers/lithology/contact_symbols.h"

#include "logview/deferred_report.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QFileInfo>

namespace kv::lithology {

CSymbol* ContactSymbolCache::Load(DC& dc, const QString& fileName, const ContactSymbolStyle& style,
                                  int logScale, int drawingMode, int colourMode) {
    auto it = symbols_.find(fileName);
    if (it != symbols_.end()) {
        // Scale and modes can differ between calls, so a hit is prepared again. The style is not
        // part of the key: the one given at the first load stays in force.
        if (it->second)
            it->second->Prepare(dc, logScale, drawingMode, colourMode);
        return it->second.get();
    }
    // The null entry is made before anything can fail. A failed name is then found by the lookup
    // above and returns null without a second attempt or a second report.
    std::unique_ptr<CSymbol>& slot = symbols_[fileName];
    const QString home = profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory"));
    if (home.trimmed().isEmpty()) {
        logview::ReportAfterPaint(QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"),
                                  mb::Ok | mb::IconError);
        return nullptr;
    }
    const QString root = mapStoredPath(home);
    // The name comes from the data: one plain file name inside the symbol folders.
    const bool single = isSingleFileName(fileName);
    const QString colour = single ? fileInFolder(root + QStringLiteral("/symbol"), fileName) : QString();
    const QString mono = single ? fileInFolder(root + QStringLiteral("/symbolm"), fileName) : QString();
    // Path for the error message only; it names the expected place when no colour file was found.
    const QString shown = colour.isEmpty() ? root + QStringLiteral("/symbol/") + fileName : colour;
    ++loads_;
    auto symbol = std::make_unique<CSymbol>();
    bool ok = !colour.isEmpty() && QFileInfo::exists(colour);
    if (ok) {
        // Without a monochrome copy the colour file serves both.
        const QString monoFile = QFileInfo::exists(mono) ? mono : colour;
        symbol->SetProperties(&dc, -1, colour, monoFile, 240, 20, 10, false, style.minScale,
                              style.minScale, ' ', false, false, false, kWhite, QString(), QString(),
                              QString());
        symbol->m_bClipToContacts = style.clipToContacts;
        symbol->m_bPrintPass = style.printPass;
        ok = symbol->RenderMetafile(dc, 2, 2) && symbol->m_hMetafile.has_value();
        if (ok)
            ok = symbol->Prepare(dc, logScale, drawingMode, colourMode) &&
                 !symbol->m_strColorFile.isEmpty();
    }
    if (!ok) {
        logview::ReportAfterPaint(QStringLiteral("Failed to create symbol \n") + shown, QString(), mb::Ok);
        return nullptr;
    }
    // Only a fully prepared symbol reaches the slot. The reference is still good here because
    // std::map does not move its elements.
    slot = std::move(symbol);
    return slot.get();
}

} // namespace kv::lithology
