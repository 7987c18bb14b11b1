#pragma once
// "Annotation Builder": the modeless tool that creates, edits and deletes the
// free annotations of one group (plain rows of KV_RTF_ANNOTATION) with undo.
// The log frame places text boxes and lines with the mouse and calls the
// builder through kv::annotations::IAnnotationBuilder; the document keeps it
// as its modeless dialog of kind 2 while annotation mode is on.
#include "annotations/log_annotations.h"
#include "platform/dialog.h"
#include "platform/doc_handle.h"

#include <QString>
#include <QStringList>

#include <functional>

class CKelvaneDoc;
class CRTFAnnoBuffer;
class CRTFAnnoData;

// A text box and a leader line in depths and cross-track inches; -1 not set.
struct AnnoBox {
    double depth = -1, x = -1, width = -1, height = -1;
    friend bool operator==(const AnnoBox&, const AnnoBox&) = default;
};
struct AnnoLine {
    double headDepth = -1, headX = -1, tailDepth = -1, tailX = -1;
    friend bool operator==(const AnnoLine&, const AnnoLine&) = default;
};

class CRTFListDlg;

// The font size new annotations start with: the system options' (the
// application's dictionary), 10 without one.
int DefaultAnnotationFontSize();

class CAnnoBuilderDlg : public kv::Dialog, public kv::annotations::IAnnotationBuilder {
public:
    enum : int {
        IDD = 10465,
        IDD_NARROW = 10425,
        IdSave = 10432,
        IdNew = 10532,
        IdDel = 10433,
        IdList = 10434,
        IdHelp = 10435,
        IdTextMode = 10534,
        IdLineMode = 10535,
        IdText = 10528,
        IdLine = 10529,
        IdBox = 10530,
        IdEditing = 10533,
        IdAlign = 1609,
        IdFontSize = 1610,
        IdHeadInd = 1599,
        IdHeadColor = 1615,
        IdHeadBold = 1268,
        IdHeadItalic = 1597,
        IdHeadUnderline = 1598,
        IdTextColor = 1611,
        IdTextBold = 1614,
        IdTextItalic = 1595,
        IdTextUnderline = 1596,
        IdDisplayScale = 1188,
        IdLineThickness = 10973,
        IdLineStyle = 10636,
        IdShowSelect = 10541,
        IdTextEdit = 1594,
    };

    // `narrow`: the second, vertical layout (template 10425) that no command uses.
    CAnnoBuilderDlg(QWidget* parent, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer, bool narrow = false);
    ~CAnnoBuilderDlg() override;

    // ---- the frame's interface --------------------------------------------
    kv::annotations::BuilderMode Mode() const override;
    void SetMode(kv::annotations::BuilderMode mode) override;
    bool EditChecked() const override;
    bool TextShown() const override { return m_bTextShown; }
    bool LineShown() const override { return m_bLineShown; }
    bool BoxShown() const override { return m_bBoxShown; }
    bool HasSelection() const override { return m_bEditing; }
    bool TakeFreshSelection() override;
    void SetTextBox(double depth, double x, double width, double height) override;
    void SetLine(double depth1, double x1, double depth2, double x2) override;
    bool SaveAnnotation() override;
    void ClearSelection() override;
    void OnDelete() override;
    void ToggleText() override;
    void ToggleLine() override;
    void ToggleBox() override;
    void SetAlignment(const QString& word) override;

    // ---- further operations -------------------------------------------------
    bool CreateModeless();
    bool IsEditing(const CRTFAnnoData& row) const;
    QString GetAlignmentText() const;
    // The text to save (an in-place editor's), shown in the controls.
    void SetText(const QString& text);
    void ToggleSelectBox();
    void ToggleMode();
    void Reset();
    void UpdateTitle();
    void Redraw(double depth1, double depth2);
    void GetBufferKeys(QString* well, QString* group) const;
    // Loads a row as a pick does (the drawer's pick and the builder's own).
    void LoadRow(const CRTFAnnoData& row, bool convertScale);
    // The builder's own hit test over the buffer: text boxes, then a band of
    // 5 pixels around each shown line. Returns the row index or -1.
    int PickAt(CRTFAnnoBuffer* buffer, double depth, int x, int y);
    // Moves the box anchor to (depth, x) after a pick at the pick point.
    int SetBoxAnchor(double pickDepth, int pickX, int pickY, double depth, double x);
    // The row the builder would write now.
    void FillRecord(CRTFAnnoData& row) const;
    // The operations nothing calls: clear and save; the colour combos' texts.
    bool ClearAndSave();
    QString GetHeadingColorText() const;
    QString GetTextColorText() const;

    // Buttons.
    void OnSave();
    void OnNew();
    void OnList();
    // Closing (Cancel or the close box): settings written, window destroyed,
    // annotation mode ended.
    void onCancel() override;
    void onDestroy() override;

    void ReadSettings();
    void WriteSettings() const;
    // Display Scale entries of a metric or another well.
    static QStringList DisplayScaleItems(bool metric);
    // The text of a stored scale for the list: whole numbers, 0.25 and 0.5.
    static QString DisplayScaleText(double value);
    // The band of the builder's hit test around a line from a to b.
    static bool InLineBand(QPoint a, QPoint b, QPoint p);

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    QWidget* createControl(const kv::ControlEntry& entry) override;

    // ---- state ----------------------------------------------------------------
    // Guarded: the builder may be taken down after its log has closed.
    kv::DocHandle<CKelvaneDoc> m_pDoc;
    CRTFAnnoBuffer* m_pBuffer;
    bool m_bLogLayer = false;
    bool m_bNarrow = false;
    bool m_bEditing = false;
    bool m_bFresh = false;
    int m_nEditedId = 0;
    QString m_strText, m_strAlignment, m_strHeadingInd;
    QString m_strReadText; // the edited row's text when it was loaded
    bool m_bTextShown = true, m_bLineShown = false, m_bBoxShown = false;
    bool m_bTextBold = false, m_bTextItalic = false, m_bTextUnderline = false;
    bool m_bHeadingBold = false, m_bHeadingItalic = false, m_bHeadingUnderline = false;
    int m_nTextColor = 8, m_nHeadingColor = 8;
    int m_nMode = 0; // 0 text, 1 line
    bool m_bShowSelectBox = false;
    QString m_strLineThickness = QStringLiteral("1");
    QString m_strFontSize = QStringLiteral("10");
    QString m_strDisplayScale = QStringLiteral("0");
    QString m_strLineStyle = QStringLiteral("straight");
    AnnoBox m_savedBox, m_box;
    AnnoLine m_savedLine, m_line;
    bool m_bClosing = false;
    // Why the last SaveAnnotation wrote nothing where it said nothing itself
    // (a gesture that placed nothing): the Save button tells it.
    QString m_strNotSaved;

private:
    bool Metric() const;
    bool RatioScales() const;
    void ShowValues();
    void SavePosition() const;
    void Toggle(int id, bool& flag);
    // The edited row as the cached copy, with the status of the change.
    CRTFAnnoData EditedRow(char status) const;
    bool m_bInitialised = false;
};
