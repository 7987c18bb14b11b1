#pragma once
// The one edit routine of the texture and category builders: a builder keeps
// a copy of the selected bed, changes the rows of one family under its
// whole-bed component (grain or matrix grain sizes, carbonate textures,
// porosity grade, framework, rounding, sorting), and the editor writes that
// family's rows in one transaction, replaces the cached bed and records one
// undo action. On any failure the copy goes back to how it was.
#include "data/lith_interval_data.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CKelvaneDoc;
class CLithIntervalBuffer;

namespace kv::texture {

struct SubIntervalFamily {
    LithTable table = LithTable::GrainSize;
    QString category;          // CATEGORY of the category tables ("por", "fwk", "rnd", "srt")
    const char* modeColumn = nullptr; // "PREFIX_CMT" (grain size) or "MATRIX" (carbonate)
    bool matrix = false;       // the mode edited, by the mode column's "y"
    bool split = true;         // a row inside an old one splits it; else the old one stays

    static SubIntervalFamily GrainSize(bool matrix);
    static SubIntervalFamily CarbTexture(bool matrix);
    static SubIntervalFamily Category(const QString& category, bool split);
    // Category-type entries (porosity types): one row per type with its marks.
    static SubIntervalFamily CategoryTypes(const QString& category);
};

// The rows of the family's list in a component, and whether a row is of the edited mode.
std::vector<LithSubRow>& FamilyRows(LithComponent& c, const SubIntervalFamily& f);
bool IsFamilyRow(const LithSubRow& r, const SubIntervalFamily& f);
// The first row of the family whose sub top and base are the bed's.
LithSubRow* FindEntireRow(LithComponent& c, const SubIntervalFamily& f, double top, double base);

// Places the new row s .. e among the family's rows of `rows`, other than the
// entire-interval row: rows wholly above or below stay, a row holding the new
// one is split around it (split families) or left alone, a row reaching into
// it is trimmed, and rows left without thickness go. The list stays in
// sub-top order.
void PlaceSubInterval(std::vector<LithSubRow>& rows, const SubIntervalFamily& f, double bedTop,
                      double bedBase, const LithSubRow& newRow);

class CSubIntervalEditor {
public:
    CSubIntervalEditor(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, SubIntervalFamily family);
    ~CSubIntervalEditor();

    SubIntervalFamily m_family;
    QString m_strErrorTitle = QStringLiteral("System Message");
    // Text of the last database or cache failure (also shown to the user).
    QString m_strLastError;

    // The working copy: top 0 and base -1 while nothing is selected.
    CLithIntervalData& Bed() { return *m_bed; }
    bool HasBed() const;
    // Makes a copy of the bed holding the depth (its base excluded) the working copy; -1 when none.
    int SelectInterval(double depth);
    LithComponent* Component();
    LithSubRow* EntireRow();

    // The row filled for a new sub-interval or entire interval.
    using RowFiller = std::function<void(LithSubRow&)>;
    // Adds the sub-interval from `a` to `b` (either order), cut at the bed's base;
    // one covering the whole bed is saved as the entire-interval row.
    bool AddSubInterval(double a, double b, const RowFiller& fill, const QString& undoLabel,
                        const QString& entireLabel);
    bool SaveEntire(const RowFiller& fill, const QString& undoLabel);
    bool DeleteSubAt(double depth, const QString& undoLabel);
    bool DeleteEntire(const QString& undoLabel);
    // Changes the sub-interval row at the depth in place (a sequence, say).
    bool UpdateSubAt(double depth, const RowFiller& change, const QString& undoLabel);

    // Porosity-type marks: a mark of `type` at the depth (one entry per type);
    // the last mark `hit` accepts goes (its entry too when no mark and no
    // distribution is left). Both record one undo action.
    bool AddMark(double depth, const QString& type, const QString& undoLabel);
    bool DeleteMark(double depth, const std::function<bool(double markDepth)>& hit,
                    const QString& undoLabel);

    // Writes the family's rows of the working copy and takes them into the
    // cache with one undo action; on failure restores the copy from `before`.
    bool Commit(const CLithIntervalData& before, const QString& undoLabel);

    // The sub-interval row (not the entire one) holding the depth, its base excluded.
    LithSubRow* subRowAt(double depth);

private:
    bool fail(const CLithIntervalData& before, const QString& text);
    CKelvaneDoc* m_pDoc;
    CLithIntervalBuffer* m_pBuffer;
    std::unique_ptr<CLithIntervalData> m_bed;
    // The bed as taken from the log (or as this editor last wrote it): a
    // colleague's change since is asked about before a write.
    std::unique_ptr<CLithIntervalData> m_asRead;
};

} // namespace kv::texture
