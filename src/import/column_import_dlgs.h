#pragma once
// The dialogs of the column-mapping imports: the delimiter dialog, the base
// of the mapping dialogs with its two lists (data columns, fields), the core
// plug and core photo imports on it, and the ASCII curve import. The work is
// done by the import engines (ascii_curve_import.h, core_imports.h); the
// dialogs show their state and pass the user's choices on.
#include "import/ascii_curve_import.h"
#include "import/core_imports.h"
#include "platform/dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QPoint>

#include <functional>
#include <memory>

class CDynaDatabase;
class IKelvaneDoc;

// An edit class of the delimiter dialog with no behaviour of its own.
class CDirSurveyDelimEditBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
};

class CDirSurveyImportDelimDlg : public kv::Dialog {
public:
    enum : int { IDD = 10245, IdExample = 10979, IdComma = 10980, IdTab = 10975, IdSpace = 10976 };
    explicit CDirSurveyImportDelimDlg(QWidget* parent = nullptr);

    int m_nDelimiter = -1;
    QString m_strExample;
    QString m_strSample;

    // The sample with every delimiter of the code shown as "<column-break>".
    static QString ExampleFor(const QString& sample, int code);

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void UpdateExample();
};

// The mapping imports' drag and drop: a row of a list of data columns is
// dragged with the left button onto a row of a target list. While dragging,
// the target row under the cursor is highlighted and the cursor shows whether
// it takes the drop; a right click in either list asks for the context menu.
class CListDragDrop : public QObject {
public:
    std::function<bool(int row)> canDrag;           // a column row may start a drag
    std::function<bool(int row)> canDrop;           // a target row takes a drop
    std::function<void(int row, int target)> drop;  // target -1: dropped beside the rows
    std::function<void(const QPoint& global)> contextMenu;

    void Attach(QTreeWidget* source, QTreeWidget* target);
    bool Dragging() const { return m_bDragging; }
    int DropTarget() const { return m_nDropTarget; }
    // The row of a list under a point of the screen, or -1.
    static int RowAt(const QTreeWidget* list, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The dragged row's picture, which follows the pointer while it drags.
    void ShowDragImage(const QPoint& global);
    void HideDragImage();

    QTreeWidget* m_source = nullptr;
    QTreeWidget* m_target = nullptr;
    QPointer<QLabel> m_pDragImage;
    bool m_bDragging = false;
    int m_nDragItem = -1;
    int m_nDropTarget = -1;
};

// Asks for the delimiter with a sample line; true and the code on OK. Tests
// replace it.
using DelimiterQuestion = std::function<bool(const QString& sample, int& code)>;
DelimiterQuestion DefaultDelimiterQuestion();

class CDragDropImportDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10258,
        IdColumns = 11015,
        IdFields = 11016,
        IdGroup = 11013,
        IdGroupLabel = 11017,
        IdImport = 5015,
        IdPreview = 10982,
        IdOpenFile = 3,
        IdOpenMapping = 11018,
        IdSaveMapping = 11019,
        IdClearAll = 10854,
        IdEditFile = 11021,
        IdReload = 10714,
        IdOrientLabel = 11237,
        IdOrient = 11213,
        IdSleeveUnitLabel = 11238,
        IdSleeveUnit = 11214,
    };
    // Marks of list rows, kept as the rows' item data.
    enum Mark : int { kFree = 6, kMappedField = 2, kMappedColumn = 1 };

    explicit CDragDropImportDlg(QWidget* parent = nullptr);

    QString m_strDataFile;
    QString m_strMappingFile;
    CDynaDatabase* m_pDatabase = nullptr;
    IKelvaneDoc* m_pDoc = nullptr;
    QString m_strUwi;
    QString m_strGroup;
    QString m_strOrientation;
    int m_nDelimiter = 2;
    int m_nColumnCount = -1;
    QStringList m_columnNames; // the header's, when the file has one
    int m_nReload = 0;
    int m_nImported = 0; // set once an import stored rows (the caller reads it)
    DelimiterQuestion m_askDelimiter = DefaultDelimiterQuestion();

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    virtual void ResetMapping(const QString& path);
    virtual QString CheckMandatoryFields() { return QString(); }
    virtual int IsSurveyPointValid() { return 0; }
    virtual int IsRowValid() { return 0; }
    virtual void FillFieldList() {}
    virtual void ImportData() {}
    virtual void OpenDataFile() {}
    virtual void LoadMappingFile() {}
    virtual void ScanDataFile() {}
    virtual void WriteMappingSection() {}
    virtual void SaveMappingFile() {}
    virtual void FillGroupList() {}

    void ReadPreview();
    // Whether the first data line names the columns; its names then stand
    // for "Column n" in the lists (the mapping keeps "Column n").
    virtual bool IsHeaderLine(const QStringList& /*fields*/) const { return false; }
    // The name the lists show for "Column n", and back.
    QString ColumnShown(const QString& column) const;
    QString ColumnKey(const QString& shown) const;
    void AddField(const QString& caption, int index);
    // Marks a list row (its item data) and shows the mark: the row's picture
    // and, on the column list, the check box of a mapped column.
    void SetMark(int listId, int row, Mark mark);
    QString FieldForColumn(int n) const;
    void ApplyFieldMapping(const QString& caption, const QString& column);
    void ClearAllMapping();
    void ClearMapping(int fieldRow);
    // The drop of a dragged column row on a field row; false when refused.
    bool DropColumn(int columnRow, int fieldRow);
    void OnImport();
    void OnEditDataFile();
    void OnReloadDataFile();
    // The mapping of the field list (caption -> column) for an engine.
    CFieldMapping CurrentMapping() const;
    // The row of a list under a point of the screen, or -1.
    int RowAt(int listId, const QPoint& globalPos) const;
    // "Clear Mapping" of the context menu opened at a point of the screen.
    void ClearMappingAt(const QPoint& globalPos);

    // Columns are dragged onto fields with the mouse; right clicks open the context menu.
    CListDragDrop m_drag;
    QPoint m_ptContext;

protected:
    void ShowContextMenu(const QPoint& globalPos);
    // Menu 10244: "&File" with Open, Open Mapping file and Save Mapping file.
    void AddFileMenu();
    // The common steps after a data file was chosen.
    void TakeDataFile(const QString& path, const QString& titlePrefix);
    // Asks for the delimiter over the first lines that survive `skip`, counts
    // columns over at most 101 of them and takes a header's names.
    void ScanColumns(const std::function<bool(const QString&)>& skip);
    void ShowResult(const CColumnImportResult& r);
    // The common steps of reading and writing a mapping file around the
    // engine's own reader and writer.
    using MappingLoader = std::function<bool(const QString& path, CFieldMapping& mapping, QString* why)>;
    using MappingSaver = std::function<bool(const QString& path, const CFieldMapping& mapping, QString* why)>;
    void LoadMappingWith(const QString& title, const QString& filter, const MappingLoader& load);
    void WriteMappingWith(const MappingSaver& save);
    void SaveMappingWith(const QString& title, const QString& filter, const QString& extension);
};

class CDragDropCoreImportDlg : public CDragDropImportDlg {
public:
    explicit CDragDropCoreImportDlg(QWidget* parent = nullptr);
    bool onInitDialog() override;
    QString CheckMandatoryFields() override;
    void FillFieldList() override;
    void ImportData() override;
    void OpenDataFile() override;
    void LoadMappingFile() override;
    void ScanDataFile() override;
    void WriteMappingSection() override;
    void SaveMappingFile() override;
};

class CDragDropCorePhotoImportDlg : public CDragDropImportDlg {
public:
    explicit CDragDropCorePhotoImportDlg(QWidget* parent = nullptr);
    bool m_bMetric = true;
    // The unit of the sleeve lengths of a list whose header names none.
    QString m_strSleeveUnit;
    // The user picked an orientation: it holds for every photograph; until
    // then each photograph is laid upright.
    bool m_bOrientationChosen = false;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    QString CheckMandatoryFields() override;
    void FillFieldList() override;
    void FillGroupList() override;
    void ImportData() override;
    void OpenDataFile() override;
    void LoadMappingFile() override;
    void ScanDataFile() override;
    void WriteMappingSection() override;
    void SaveMappingFile() override;
    bool IsHeaderLine(const QStringList& fields) const override { return CCorePhotoImport::IsHeaderLine(fields); }
};

class CDragDropASCII_ImportDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10260,
        IdColumns = 11023,
        IdCurves = 11024,
        IdOpenFile = 3,
        IdOpenMapping = 11018,
        IdClearAll = 10854,
        IdImport = 5015,
        IdSaveMapping = 11019,
        IdDepth = 10636,
        IdAppend = 11031,
        IdPreview = 10982,
        IdEditFile = 11021,
        IdReload = 10714,
    };
    explicit CDragDropASCII_ImportDlg(QWidget* parent = nullptr);

    CDynaDatabase* m_pDatabase = nullptr;
    IKelvaneDoc* m_pDoc = nullptr;
    QString m_strUwi;
    QString m_strProjectId;
    int m_nAppend = 1;
    int m_nReload = 0;
    CAsciiCurveMapping m_map;
    DelimiterQuestion m_askDelimiter = DefaultDelimiterQuestion();

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void OnOpenFile();
    void ReadDataFile();
    void OnOpenMappingFile();
    void OnSaveMappingFile();
    void OnImport();
    void OnSelchangeDepthColumn();
    // The drop of a column row on a curve row.
    bool DropColumn(int columnRow, int curveRow);
    // The lists from the mapping, each row with its mark: free, mapped, or the depth column.
    void ShowLists();
    // The popup of menu 10259 at a point of the screen; its commands act on the
    // curve row under that point.
    void ShowContextMenu(const QPoint& globalPos);
    void OnClearMapping();
    void OnSwitchAction();

    CListDragDrop m_drag;
    QPoint m_ptContext;
};

// Opens a data file with the desktop's handler; false when none could.
bool OpenWithDesktop(const QString& path);
