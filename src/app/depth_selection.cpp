/*
 * Connects the selection bar's boxes to the scales, steps, depths and depth modes that their texts
 * stand for. Box calls look the combo box up by control ID through Box, so an ID without a box
 * reads as empty and ignores changes. Several setters save the edit text and put it back, because
 * Qt changes it when the selection or the list changes. The parsers and text builders share no
 * state with the boxes; the accuracy functions share one table of inch steps, whose wording and
 * order they depend on.
 */
#include "app/depth_selection.h"

#include "common/text_validation.h"
#include "common/units.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace {

// A number with up to `decimals` decimals, trailing zeros stripped.
QString Stripped(double value, int decimals) {
    // With two decimals 5 becomes "5.00" and then "5", and 0.5 becomes "0.5". The test for a point
    // keeps the zeros of a whole number such as "50" when no decimals are asked for.
    QString t = QString::number(value, 'f', decimals);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

// The feet are kept as text with more digits than a double holds, since AccuracyFromStoredText
// hands that text out. Keep the order: that function picks entries 2, 3 and 4 by index, and the
// imperial list shows the entries in this order.
struct InchStep {
    double inches;
    const char* feet;
};
constexpr InchStep kInchSteps[] = {
    {6, "0.5"},
    {3, "0.25"},
    {2, "0.16666666666666666666666667"},
    {1, "0.083333333333333333333333"},
    {0.5, "0.0416666666666666666666666666"},
};

} // namespace

QString ISelectionBar::ChosenText(int id) const {
    const int sel = CurrentIndex(id);
    return sel >= 0 ? ItemText(id, sel) : EditText(id);
}

// The comparison is case-sensitive and the first hit wins: with `prefix`, "1:10" also finds
// "1:100" if that item comes earlier.
int ISelectionBar::FindItem(int id, const QString& text, bool prefix) const {
    for (int i = 0; i < Count(id); ++i) {
        const QString item = ItemText(id, i);
        if (prefix ? item.startsWith(text) : item == text)
            return i;
    }
    return -1;
}

QComboBox* CSelectionBarBoxes::Box(int id) const {
    auto it = m_boxes.find(id);
    return it == m_boxes.end() ? nullptr : it->second;
}

QString CSelectionBarBoxes::EditText(int id) const {
    QComboBox* b = Box(id);
    return b ? b->currentText() : QString();
}

void CSelectionBarBoxes::SetEditText(int id, const QString& text) {
    if (QComboBox* b = Box(id)) {
        // A box without an edit field can only show its own items; a text that is not among them
        // gives index -1 and clears the selection.
        if (b->isEditable())
            b->setEditText(text);
        else
            b->setCurrentIndex(b->findText(text, Qt::MatchExactly));
    }
}

void CSelectionBarBoxes::SelectEditText(int id) {
    if (QComboBox* b = Box(id); b && b->lineEdit())
        b->lineEdit()->selectAll();
}

// ChosenText relies on the -1 for an edited text: it then returns what was typed instead of the
// item selected before.
int CSelectionBarBoxes::CurrentIndex(int id) const {
    QComboBox* b = Box(id);
    if (!b)
        return -1;
    // An edited text that differs from the selected item counts as no selection.
    const int i = b->currentIndex();
    if (i >= 0 && b->isEditable() && b->itemText(i) != b->currentText())
        return -1;
    return i;
}

void CSelectionBarBoxes::SetCurrentIndex(int id, int index) {
    if (QComboBox* b = Box(id)) {
        // Qt empties the edit field when the index becomes -1, so the text is saved first and
        // restored after clearing.
        const QString text = b->currentText();
        b->setCurrentIndex(index);
        if (index < 0 && b->isEditable())
            b->setEditText(text);
    }
}

int CSelectionBarBoxes::Count(int id) const {
    QComboBox* b = Box(id);
    return b ? b->count() : 0;
}

QString CSelectionBarBoxes::ItemText(int id, int index) const {
    QComboBox* b = Box(id);
    return b ? b->itemText(index) : QString();
}

void CSelectionBarBoxes::InsertItem(int id, int index, const QString& text) {
    if (QComboBox* b = Box(id)) {
        const QString edit = b->currentText();
        const int current = b->currentIndex();
        b->insertItem(index < 0 ? b->count() : index, text);
        // Inserting must not change what the box shows.
        if (current < 0 && b->isEditable()) {
            // Qt selects the first item put into an empty box. The index is cleared before the
            // text is set, because clearing it wipes the edit field.
            b->setCurrentIndex(-1);
            b->setEditText(edit);
        }
    }
}

// Removing the selected item makes Qt show another one. An editable box gets its earlier text
// back; an index out of range changes nothing.
void CSelectionBarBoxes::RemoveItem(int id, int index) {
    if (QComboBox* b = Box(id); b && index >= 0 && index < b->count()) {
        const QString edit = b->currentText();
        const bool editable = b->isEditable();
        b->removeItem(index);
        if (editable)
            b->setEditText(edit);
    }
}

void CSelectionBarBoxes::Clear(int id) {
    if (QComboBox* b = Box(id))
        b->clear();
}

void CSelectionBarBoxes::EnableControl(int id, bool on) {
    if (QComboBox* b = Box(id))
        b->setEnabled(on);
}

void CSelectionBarBoxes::FillScaleBoxes(const QString& units) {
    // Calling an empty std::function throws, so without an installed filler the request is
    // dropped.
    if (m_filler)
        m_filler(units);
}

void CSelectionBarBoxes::SetStatusPaneText(int pane, const QString& text) {
    if (m_status)
        m_status(pane, text);
}

// The part up to the first colon is dropped: "1:500" and "500" both give 500.
bool ParseRatioScaleText(const QString& text, int& scale) {
    const int colon = text.indexOf(u':');
    const QString number = colon < 0 ? text : text.mid(colon + 1);
    return ParseIntInRange(number, scale, 1, 5000);
}

// The text is cut at the inch mark, so `5"` and "5" both give 1200 / 5 = 240. `scale` is written
// only once a ratio of at least 1 is found.
bool ParseInchScaleText(const QString& text, int& scale) {
    const int mark = text.indexOf(u'"');
    double inches = 0.0;
    if (!ParseDoubleInRange(mark < 0 ? text : text.left(mark), inches, 2, 0.25, 50.0))
        return false;
    const int n = ScaleRatioFromText(QString::number(inches, 'g', 10), false);
    if (n < 1)
        return false;
    scale = n;
    return true;
}

QString InchText(double inches) { return Stripped(inches, 2) + u'"'; }

// Scale 240 gives 1200 / 240, shown as `5"`. A scale below 1 takes the ratio form even with inch
// scales, which also avoids dividing by zero.
QString ScaleBoxText(int scale, bool ratioScales) {
    if (ratioScales || scale < 1)
        return QStringLiteral("1:") + QString::number(scale);
    return InchText(1200.0 / scale);
}

// The match is on the exact text: `6"` becomes "0.5", while "6" stays 6 feet and ParseAccuracyText
// then refuses it as above 5.
QString AccuracyTextInFeet(const QString& text) {
    for (const InchStep& s : kInchSteps)
        if (text == InchText(s.inches))
            return QString::fromLatin1(s.feet);
    return text;
}

QStringList ImperialAccuracyItems() {
    QStringList items{QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("1")};
    for (const InchStep& s : kInchSteps)
        items << InchText(s.inches);
    return items;
}

QStringList MetricAccuracyItems() {
    return {QStringLiteral("5"),    QStringLiteral("2"),    QStringLiteral("1"),    QStringLiteral("0.5"),
            QStringLiteral("0.25"), QStringLiteral("0.2"),  QStringLiteral("0.1"),  QStringLiteral("0.05"),
            QStringLiteral("0.02"), QStringLiteral("0.01")};
}

QStringList AccuracyItems(bool imperial) {
    return imperial ? ImperialAccuracyItems() : MetricAccuracyItems();
}

bool ParseAccuracyText(const QString& text, double& step) {
    return ParseDoubleInRange(AccuracyTextInFeet(text), step, 10, 0.01, 5.0);
}

bool ParseDepthText(const QString& text, double& depth) { return ParseDoubleInRange(text, depth, 2, 0, 0); }

// A blank or unreadable text gives a step of 1. A stored "0.1667" is written as "0.1667000000",
// matches "0.166" and becomes a sixth of a foot in full precision.
double AccuracyFromStoredText(const QString& logInc, bool imperial, QString* stepText) {
    double value = 0.0;
    const bool has = !logInc.trimmed().isEmpty() && ParseDoubleInRange(logInc, value, 10, 0, 0);
    double step = has ? value : 1.0;
    QString text = QString::number(has ? value : 1.0, 'f', 10);
    double exact = step;
    if (text.startsWith(QLatin1String("0.04166")))
        text = QString::fromLatin1(kInchSteps[4].feet);
    else if (text.startsWith(QLatin1String("0.166")))
        text = QString::fromLatin1(kInchSteps[2].feet);
    else if (text.startsWith(QLatin1String("0.083")))
        text = QString::fromLatin1(kInchSteps[3].feet);
    ParseDoubleInRange(text, exact, 10, 0, 0);
    // Only an imperial log takes the exact fraction as its step; a metric one keeps the number as
    // stored, although `stepText` receives the matched text in both cases.
    if (imperial && has && value < 1.0)
        step = exact;
    if (stepText)
        *stepText = text;
    return step;
}

QString DepthModeName(int mode) {
    switch (mode) {
    case 3: return QStringLiteral("TVD");
    case 4: return QStringLiteral("SSL");
    case 5: return QStringLiteral("VS");
    case 6: return QStringLiteral("OH");
    case 7: return QStringLiteral("RSD");
    default: return QStringLiteral("MD");
    }
}

// The index plus 2 is the mode, so "TVD" at index 1 gives 3, matching DepthModeName. An unknown
// name gives 0, which DepthModeName shows as "MD".
int DepthModeFromName(const QString& name) {
    static const char* const kNames[] = {"MD", "TVD", "SSL", "VS", "OH", "RSD"};
    for (int i = 0; i < 6; ++i)
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return i + 2;
    return 0;
}
