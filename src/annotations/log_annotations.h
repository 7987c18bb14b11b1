#pragma once
// What the log frame asks of the log's free annotations: a drawer that draws
// and picks the rich-text annotation rows of the log's group, and the modeless
// "Annotation Builder" that edits one annotation. The annotations subsystem
// installs the real ones at start-up; until then the frame draws no
// annotations and annotation mode says the builder is not available.
// The links dialog and the font dialog open by name through the dialog
// registry (kv::dialogs::kLinks, kv::dialogs::kAnnotationFonts).
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class CKelvaneDoc;
class CLayerView;
class CRTFAnnoBuffer;
class QWidget;
namespace kv {
class DC;
}

namespace kv::annotations {

// Annotations and links of a log are grouped by its ID cut to 30 characters.
QString LogGroupId(const QString& logId);

class IAnnotationDrawer {
public:
    virtual ~IAnnotationDrawer() = default;
    // Binds the drawer to a device context, the frame window, the document
    // and the annotation buffer of the log's group.
    virtual void Attach(kv::DC* dc, QWidget* frame, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer) = 0;
    // The pane origin on the track axis (pixels) and the depth window at binding.
    virtual void SetOrigin(int crossOrigin, double topDepth, double bottomDepth) = 0;
    // Draws the bound buffer's annotations of the depth window.
    virtual void Draw() = 0;
    // The annotation whose text box holds the point: loads it into the builder
    // and returns its index, or -1.
    virtual int PickAt(double depth, int x, int y) = 0;
    // The selected annotation's box in frame pixels (empty when none), for the
    // selection tracker.
    virtual QRect TrackerRect() const = 0;
};

enum class BuilderMode { Text, Line };

// Implemented by the builder's dialog window, which the document keeps as its
// modeless dialog of kind 2.
class IAnnotationBuilder {
public:
    virtual ~IAnnotationBuilder() = default;
    virtual BuilderMode Mode() const = 0;
    virtual void SetMode(BuilderMode mode) = 0;
    // The edit switch (check box 10533).
    virtual bool EditChecked() const = 0;
    virtual bool TextShown() const = 0;
    virtual bool LineShown() const = 0;
    virtual bool BoxShown() const = 0;
    virtual bool HasSelection() const = 0;
    // True once after a pick that selected an annotation afresh (the mark is cleared).
    virtual bool TakeFreshSelection() = 0;
    // Depth, cross-track position, width and height in inches.
    virtual void SetTextBox(double depth, double crossInches, double widthInches, double heightInches) = 0;
    // Both ends: depth and cross-track inches.
    virtual void SetLine(double depth1, double cross1, double depth2, double cross2) = 0;
    // False (with the builder's own message) when the annotation is incomplete.
    virtual bool SaveAnnotation() = 0;
    virtual void ClearSelection() = 0;
    // Asks "Do you really want to DELETE?" first.
    virtual void OnDelete() = 0;
    virtual void ToggleText() = 0;
    virtual void ToggleLine() = 0;
    virtual void ToggleBox() = 0;
    virtual void SetAlignment(const QString& word) = 0;
};

// Ends in-place editing on the layer view that owns the document's modeless
// dialog (Go to Depth, a click elsewhere); the annotations subsystem installs it.
using AnnotationEditEnder = std::function<void(CLayerView* view)>;
AnnotationEditEnder SetAnnotationEditEnder(AnnotationEditEnder ender);
void EndAnnotationEdit(CLayerView* view);

using DrawerMaker = std::function<std::unique_ptr<IAnnotationDrawer>()>;
// Creates the builder modeless under `parent` for the document and buffer;
// the returned window implements IAnnotationBuilder. Null when it failed.
using BuilderMaker = std::function<QWidget*(QWidget* parent, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer)>;

// Install (or, empty, remove) the makers; each returns the one it replaced.
DrawerMaker SetAnnotationDrawerMaker(DrawerMaker maker);
BuilderMaker SetAnnotationBuilderMaker(BuilderMaker maker);
std::unique_ptr<IAnnotationDrawer> MakeAnnotationDrawer();
QWidget* MakeAnnotationBuilder(QWidget* parent, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer);
bool HasAnnotationBuilder();

// What the links dialog (kv::dialogs::kLinks) is opened on: an existing link
// of the log, found by its depth and cross-track position as stored, or a new
// one prepared at a depth (two decimals) and a cross-track position in inches.
struct LinkTarget {
    bool existing = false;
    QString depthText;
    QString crossText;
    double depth = 0.0;
    double crossInches = 0.0;
};

} // namespace kv::annotations
