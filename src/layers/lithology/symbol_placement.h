#pragma once
// Accessory symbols inside a lithology bed: a scattered layout over a grid of
// cells (as many of each kind as its percentage and the bed's thickness call
// for, like symbols kept apart), or each symbol at its stored depth and offset
// with contact symbols as rows across the layer.
#include "layers/lithology/contact_symbols.h"
#include "platform/dc.h"

#include <QString>

#include <memory>
#include <vector>

class CDBDictionary;
class CKelvaneDoc;
class CLayerView;
struct LithComponent;
namespace kv {
class CSymbol;
}

namespace kv::lithology {

struct PlacementEntry {
    QString m_strName;
    QString m_strKind;
    int m_nPercent = 0;
    int m_nCount = 0;
    int m_nWidth = 0, m_nHeight = 0;
    QString m_strCategory;
    kv::CSymbol* m_pSymbol = nullptr; // the dictionary's, not owned
    int m_nBlockCols = 1, m_nBlockRows = 1;
};

struct PlacementCell {
    int x = 0, y = 0;
    kv::CSymbol* drawn = nullptr;
    kv::CSymbol* covered = nullptr;
    bool isFree() const { return !drawn && !covered; }
};

class CSymbolPlacement {
public:
    static constexpr int kMaxColumns = 30;

    // Reads the accessory layout values (section "General": "Acc Spacing Pct",
    // "Acc Cell Width", "Acc Cell Height") and clamps them.
    CSymbolPlacement();
    ~CSymbolPlacement();
    CSymbolPlacement(const CSymbolPlacement&) = delete;
    CSymbolPlacement& operator=(const CSymbolPlacement&) = delete;

    // ---- inputs -----------------------------------------------------------------
    CKelvaneDoc* m_pDoc = nullptr;
    const std::vector<LithComponent>* m_pComponents = nullptr;
    const LithComponent* m_pBed = nullptr;
    kv::Rect m_rcBed;
    kv::Rect m_rcLayer;
    int m_nScale = 240;
    const CDBDictionary* m_pDict = nullptr;
    QString m_strUWI;
    bool m_bVertical = true;
    CLayerView* m_pView = nullptr; // depth to pixel; the document's when null
    int m_nDrawingMode = 0;
    int m_nColourMode = 0;

    int m_nSpacingPct = 50;
    int m_nCellWidth = 40;
    int m_nCellHeight = 20;
    int m_nMinRefScale = 160, m_nMaxRefScale = 240;

    // ---- state -------------------------------------------------------------------
    std::vector<PlacementEntry> m_arrEntries;
    int m_nRows = 0, m_nColumns = 0;
    std::vector<PlacementCell> m_pGrid; // m_nRows x kMaxColumns
    // Where the last SetBed drew symbols (top-left corners; tests read them).
    std::vector<QPoint> m_drawnAt;
    int m_nContactRows = 0;

    // Display format 2: scattered; 3 and 4: nothing; else positioned.
    void SetBed(kv::DC& dc, int displayFormat);

    // ---- scattered layout ---------------------------------------------------------
    void CollectEntries();
    void AddEntry(PlacementEntry entry);
    void ResolveSymbols(kv::DC& dc);
    void LayoutEntries(kv::DC& dc);
    void BuildGrid(kv::DC& dc);
    void AssignCells();
    void DrawGrid(kv::DC& dc);
    QSize GetCellSize(const kv::DC& dc, int width, int height) const;
    int CountForPercent(int percent) const;
    void ClearEntries() { m_arrEntries.clear(); }
    void RemoveLastEntry() {
        if (!m_arrEntries.empty())
            m_arrEntries.pop_back();
    }
    void FreeGrid() {
        m_pGrid.clear();
        m_nRows = m_nColumns = 0;
    }
    // The colours of a shale-like component ("gy", "blk", "cold").
    static std::vector<QString> CollectShaleColors(const LithComponent& c, const QString& code);

    // ---- positioned drawing -------------------------------------------------------
    void PlaceBedSymbols(kv::DC& dc, QString category, QString name, int x, int y);
    void DrawAtDepth(kv::DC& dc, const QString& category, const QString& name, double inches,
                     double depth);
    void DrawContactRow(kv::DC& dc, const QString& category, QString contact, double inches,
                        double depth);

private:
    PlacementCell& cell(int row, int col) { return m_pGrid[size_t(row * kMaxColumns + col)]; }
    bool findPlace(int startRow, int startCol, const PlacementEntry& e, int* row, int* col);
    bool placeFits(int r, int c, const PlacementEntry& e, int rule);
    void mark(int r, int c, const PlacementEntry& e);
    bool toPoint(double inches, double depth, QPoint* out);
    QSize cellPx_;
    kv::DC* m_pDc = nullptr;
    ContactSymbolCache m_contacts;
};

} // namespace kv::lithology
