#include "layers/symbol_layers/symbol_layer_base.h"

#include "layers/symbol_layers/symbol_kinds.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "symbols/menu_picture.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace docx = kv::logview::docx;

namespace kv::symlayers {

CSymbolLayerBase::CSymbolLayerBase(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, const char* helpTopic)
    : CLayerView(pane, doc, row), m_helpTopic(helpTopic) {
    m_bMenuEnabled = true;
}

void CSymbolLayerBase::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

void CSymbolLayerBase::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

bool CSymbolLayerBase::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QLatin1String(m_helpTopic));
}

int CSymbolLayerBase::PixelOfDepth(double md) const {
    return DepthToPixel(ToDisplayDepth(md, 0));
}

CSymbolLayerBase::Paint CSymbolLayerBase::PaintSettings() const {
    Paint p;
    p.scale = docx::LogScale(m_pDoc);
    p.colourMode = docx::ColorMode(m_pDoc);
    p.arrowed = ArrowedSubintervals(m_pDictionary);
    p.step = RepeatStep(m_pDictionary, docx::Units(m_pDoc) == QLatin1String("M"), p.scale, docx::PixelsPerUnit(m_pDoc));
    return p;
}

Rect CSymbolLayerBase::SymbolBand(const Rect& clip, const Rect& box) const {
    Rect band = clip.intersected(box);
    const Rect layer = GetLayerRect();
    if (IsVertical()) {
        band.left = layer.left;
        band.right = layer.right;
    } else {
        band.top = layer.top;
        band.bottom = layer.bottom;
    }
    return band;
}

void CSymbolLayerBase::PaintSymbol(DC& dc, CSymbol& symbol, const Rect& box, const Rect& band, bool whole,
                                   int abundance, bool boxFill, const Paint& p) {
    symbol.Prepare(dc, p.scale, 0, p.colourMode);
    if (p.arrowed) {
        SymbolDrawSettings& settings = symbolDrawSettings();
        settings.abundance = abundance;
        symbol.DrawCentered(dc, box, band, whole, HeaderHeight(), p.scale, IsVertical(), 0, p.colourMode);
        settings.abundance = 0;
    } else {
        if (boxFill) {
            ColorRef fill = 0;
            if (AbundanceBoxColor(abundance, &fill))
                dc.fillSolidRect(box.intersected(band), fill);
        } else if (abundance != 0) {
            symbol.RenderColored(dc, 0, p.colourMode, AbundanceSymbolColor(abundance), false);
        }
        symbol.DrawRepeated(dc, box, band, p.scale, p.step, IsVertical(), 0, p.colourMode, false, true);
    }
    // The picture carries this symbol's colour: the next one renders its own.
    if (!dc.isPrinting())
        symbol.ReleaseScreenBitmap();
}

void CSymbolLayerBase::AddSymbolMenuItems(std::vector<LayerMenuItem>& menu, const QString& title,
                                          const QStringList& favourites, int type, int base) const {
    constexpr int kMenuScale = 240;
    LayerMenuItem popup{0, title, false, {}};
    for (int i = 0; i < favourites.size() && base + i < kAbundanceCommand; ++i) {
        const QString& e = favourites[i];
        // The items after one without a symbol keep their numbers.
        CSymbol* symbol = FavouriteMenuSymbol(m_pDictionary, type, e);
        if (!symbol)
            continue;
        LayerMenuItem item{base + i, e.mid(e.indexOf(QLatin1Char(':')) + 1), false, {}};
        item.picture = kv::SymbolMenuPicture(*symbol, kMenuScale);
        popup.children.push_back(std::move(item));
    }
    if (!popup.children.empty())
        menu.push_back(popup);
    LayerMenuItem abundance{0, QStringLiteral("Abundance"), false, {}};
    abundance.children.push_back({kAbundanceCommand, QStringLiteral("None"), false, {}});
    for (int i = 0; i < AbundanceWords().size(); ++i)
        abundance.children.push_back({kAbundanceCommand + 1 + i, AbundanceWords().at(i), false, {}});
    menu.push_back(abundance);
    menu.push_back({210, QStringLiteral("Delete"), false, {}});
}

int CSymbolLayerBase::RowOffsetAt(int y) const {
    constexpr int kRow = 20;
    const int height = m_rcLayer.bottom - m_rcLayer.top;
    int row = ((std::max(m_rcLayer.bottom - y, 1) - 1) / kRow) * kRow;
    if (row + kRow > height)
        row = std::max(0, ((height - kRow) / kRow) * kRow);
    return row;
}

} // namespace kv::symlayers
