#pragma once
// The contacts between the beds of a lithology log, drawn for one paint of a
// layer: nine line shapes drawn with pen strokes ("Sharp", "Hardgrounds" ...)
// and symbol contacts whose metafile outline repeats across the layer, with
// the short labels of surfaces. Vertical logs only.
#include "common/number_text.h"
#include "layers/lithology/contact_symbols.h"
#include "platform/dc.h"

#include <QString>

#include <vector>

class CKelvaneDoc;
class CLayerView;
class CLithIntervalBuffer;
struct LithComponent;

namespace kv::lithology {

struct ContactEntry {
    CNumberText m_dDepth;
    QString m_strName;
};

// The contacts of a bed as the rock type builder keeps them.
struct BedContactRecord {
    CNumberText m_strTopDepth;
    CNumberText m_strBaseDepth;
    QString m_strTopContact;
    QString m_strBaseContact;
    kv::Region m_rgnTop, m_rgnBase, m_rgnBed;
    std::vector<QPoint> m_ptsTop, m_ptsBase;
};

class CLithologyBoundary {
public:
    static constexpr int kMaxOutlinePoints = 5000;

    CLithologyBoundary(kv::DC& dc, CKelvaneDoc* doc, CLayerView* view, CLithIntervalBuffer* buffer,
                       int firstRow, int lastRow);
    CLithologyBoundary(const CLithologyBoundary&) = delete;
    CLithologyBoundary& operator=(const CLithologyBoundary&) = delete;

    CKelvaneDoc* m_pDoc;
    CLayerView* m_pView;
    kv::DC* m_pDC;
    CLithIntervalBuffer* m_pBuffer;
    int m_nFirstRow, m_nLastRow;
    bool m_bPrintPass = false;
    int m_nUnit = 1;
    kv::Rect m_rcLayer;
    kv::Rect m_rcBand;
    const LithComponent* m_pBed = nullptr;
    std::vector<ContactEntry> m_contacts;
    QString m_strPendingContact;
    double m_dPendingDepth = 0.0;
    kv::CSymbol* m_pSymbol = nullptr; // from the per-draw cache
    // Enter the contact still pending after the list walk (no caller needs it:
    // a buffer sorted by top holds no earlier bed starting at the last base).
    bool m_bEnterPendingContact = false;

    void InitDeviceMetrics();
    void DrawBedContacts();
    void BuildContactList();
    int FindContact(double depth) const;
    void DrawContactAt(int topPixel, int bottomPixel, const QString& name);
    bool DrawContactShape(const QString& name, bool explicitBand);
    void DrawBaseContact(int topPixel, int basePixel, const QString& name);
    bool HasFollowingBed(double baseDepth) const;
    bool LoadContactSymbol(const QString& fileName);
    void ExtractContactOutline(int x, int y);
    int GetOutlinePhase(int width) const;
    void DrawSurfaceLabel(kv::Rect box, const QString& label);
    static bool IsSymbolContact(const QString& name);
    static bool GetSurfaceAbbreviation(const QString& name, QString* label);
    void GetLabelFontSize(int* height, int* width) const;

    // The scale factor s and a length of k units (k x c / s pixels).
    double ScaleFactor() const;
    int Units(double k) const;
    // The layer's horizontal place in the log in device pixels.
    int LayerOffset() const;
    // The start of a pattern of period p (pixels) at the band's left edge.
    int PatternStart(int left, double period) const;
    // Contacts drawn in the last DrawBedContacts (name and top pixel; tests read it).
    std::vector<std::pair<QString, int>> m_drawn;
    ContactSymbolCache m_symbols;

private:
    int headerHeight() const;
    kv::ColorRef foreground() const;
    void selectBandClip(const kv::Rect& band);
};

} // namespace kv::lithology
