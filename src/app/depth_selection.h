#pragma once
// The selection bar as the log document sees it: the scale, depth, accuracy
// and depth-mode boxes (editable combo boxes owned by the main frame), the
// list of recently typed depths, and the parsing rules of the typed texts.
// The main frame registers its boxes in a CSelectionBarBoxes (or implements
// ISelectionBar itself); the document only calls the functions below.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QComboBox;

// Control IDs of the selection bar.
namespace SelectionBarId {
constexpr int kDepthMode = 10002;
constexpr int kLayerName = 10001;
constexpr int kScale = 10008;
constexpr int kDepth = 10009;
constexpr int kAccuracy = 10011;
} // namespace SelectionBarId

class ISelectionBar {
public:
    virtual ~ISelectionBar() = default;
    // The box's edit text (or its current text when it has no edit field).
    virtual QString EditText(int id) const = 0;
    virtual void SetEditText(int id, const QString& text) = 0;
    // Selects the whole edit text, so the user can correct a refused entry.
    virtual void SelectEditText(int id) = 0;
    // -1 when nothing is selected.
    virtual int CurrentIndex(int id) const = 0;
    virtual void SetCurrentIndex(int id, int index) = 0; // -1 clears the selection
    virtual int Count(int id) const = 0;
    virtual QString ItemText(int id, int index) const = 0;
    virtual void InsertItem(int id, int index, const QString& text) = 0;
    virtual void RemoveItem(int id, int index) = 0;
    virtual void Clear(int id) = 0;
    virtual void EnableControl(int id, bool on) = 0;
    // The main frame refills its scale and accuracy boxes for the units ("M"/"I").
    virtual void FillScaleBoxes(const QString& units) = 0;
    // The 5 most recently typed depths, newest first.
    virtual QStringList& RecentDepths() = 0;
    virtual void SetStatusPaneText(int pane, const QString& text) = 0;

    // The selected item, or the edit text when nothing is selected.
    QString ChosenText(int id) const;
    // The first item equal to the text (or beginning with it), -1 when none.
    int FindItem(int id, const QString& text, bool prefix = false) const;
};

// An ISelectionBar over combo boxes registered by ID. Boxes not registered
// read as empty and ignore changes. FillScaleBoxes calls the installed filler.
class CSelectionBarBoxes : public ISelectionBar {
public:
    void SetBox(int id, QComboBox* box) { m_boxes[id] = box; }
    QComboBox* Box(int id) const;
    // Called by FillScaleBoxes (the main frame installs its own).
    void SetScaleFiller(std::function<void(const QString&)> filler) { m_filler = std::move(filler); }
    void SetStatusPaneSink(std::function<void(int, const QString&)> sink) { m_status = std::move(sink); }

    QString EditText(int id) const override;
    void SetEditText(int id, const QString& text) override;
    void SelectEditText(int id) override;
    int CurrentIndex(int id) const override;
    void SetCurrentIndex(int id, int index) override;
    int Count(int id) const override;
    QString ItemText(int id, int index) const override;
    void InsertItem(int id, int index, const QString& text) override;
    void RemoveItem(int id, int index) override;
    void Clear(int id) override;
    void EnableControl(int id, bool on) override;
    void FillScaleBoxes(const QString& units) override;
    QStringList& RecentDepths() override { return m_recentDepths; }
    void SetStatusPaneText(int pane, const QString& text) override;

    QStringList m_recentDepths;

private:
    std::map<int, QComboBox*> m_boxes;
    std::function<void(const QString&)> m_filler;
    std::function<void(int, const QString&)> m_status;
};

// ---- Parsing rules of the boxes --------------------------------------------
// Ratio text "1:N" (or "N"): N in 1 .. 5000.
bool ParseRatioScaleText(const QString& text, int& scale);
// Inch text `n"`: n in 0.25 .. 50 inches per 100 feet; N = 1200 / n truncated.
bool ParseInchScaleText(const QString& text, int& scale);
// The scale box text of a log: "1:N" with ratio scales, else the inch text.
QString ScaleBoxText(int scale, bool ratioScales);
// The inch text of an inch count ("5\"", "0.5\"").
QString InchText(double inches);
// An inch item of the imperial accuracy list replaced by its value in feet;
// any other text unchanged.
QString AccuracyTextInFeet(const QString& text);
// The imperial accuracy list in its order.
QStringList ImperialAccuracyItems();
// The screen accuracy list of a metric log, and the list of a log's units.
QStringList MetricAccuracyItems();
QStringList AccuracyItems(bool imperial);
// A step 0.01 .. 5 (after inch texts were turned into feet).
bool ParseAccuracyText(const QString& text, double& step);
// A depth: any finite number.
bool ParseDepthText(const QString& text, double& depth);
// LOG_INC text read back: repeating fractions of a foot made exact.
double AccuracyFromStoredText(const QString& logInc, bool imperial, QString* stepText = nullptr);
// The depth-mode name shown in the box ("MD", "TVD", "SSL", "VS", "OH", "RSD") and back (0 unknown).
QString DepthModeName(int mode);
int DepthModeFromName(const QString& name);
