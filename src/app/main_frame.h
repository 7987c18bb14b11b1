#pragma once
// The program's MDI main frame: four tool bars, the selection bar with the
// log's lists, the line bar, the status bar with its meter, the bar
// visibility kept in the settings file, and the close question.
#include "app/depth_selection.h"
#include "platform/mainframe.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class CKelvaneDoc;
class CMeterBar;
class ITrackPane;
class QComboBox;
class QToolBar;

// Status-bar indicators and bar IDs.
enum : int {
    ID_INDICATOR_USER = 6068,
    ID_INDICATOR_UPDATE = 6065,
    ID_INDICATOR_KB = 6066,
    ID_INDICATOR_6063 = 6063,
    ID_INDICATOR_VALUE = 6064,
    IDR_MAIN_TOOLBAR = 10256,
    IDR_RTF_FONT_TOOLBAR = 132,
    IDR_IMPORT_TOOLBAR = 10261,
    IDR_EXPORT_TOOLBAR = 10269,
    ID_SELECTION_BAR = 6028,
    ID_LINE_BAR = 10403,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_IMPORT_TOOLBAR = 10380,
    ID_VIEW_EXPORT_TOOLBAR = 10390,
    ID_VIEW_RTF_TOOLBAR = 10400,
    ID_VIEW_SELECTION_BAR = 10402,
    ID_VIEW_LINE_TOOLBAR = 10403,
    ID_GEOLOGY_DICTIONARY = 6030,
    ID_HELP_INDEX = 57666,
    ID_HELP_USING = 57668,
    ID_CONTEXT_HELP = 57669,
    // Selection-bar lists.
    IDC_LAYER_LIST = 10001,
    IDC_VIEW_MODE = 10002,
    IDC_LOG_SCALE = 10008,
    IDC_GOTO_DEPTH = 10009,
    IDC_DEPTH_OFFSET = 10010,
    IDC_SCREEN_ACCURACY = 10011,
    // Line-bar lists.
    IDC_LINE_SCALES = 45004,
    IDC_LINE_STYLE = 45005,
    IDC_LINE_SIZE = 45014,
};

class CMainFrame : public kv::MainFrame {
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds bars and status bar and reads their visibility; false when a bar
    // cannot be made.
    bool OnCreate();

    void SetStatusPaneText(const QString& text, int pane = 0);
    void SetStatusTextFromResource(unsigned stringId);
    void SetIndicatorText(const QString& text);
    void SetUserPaneText(const QString& text);
    QString StatusPaneText(int pane) const;
    // Refills the scale list and the line bar's lists for "M" or "I".
    void FillUnitLists(const QString& units);
    // Load (true) or save (false) the go-to-depth history ("GotoDepth0".."GotoDepth4").
    void ExchangeGotoDepthHistory(bool load);
    QStringList& GotoDepthHistory() { return m_selectionBoxes.m_recentDepths; }
    // Shows or hides a bar by its view command and writes its setting.
    void ToggleBar(int commandId);
    bool IsBarVisible(int commandId) const;

    // A list of the selection bar or the line bar by control ID (null when unknown).
    QComboBox* SelectionList(int id) const;
    // The selection bar as the log document works it.
    ISelectionBar* GetSelectionBar() { return &m_selectionBoxes; }

    // The status bar (the program's meter bar while this frame lives).
    CMeterBar* GetMeterBar() const;

    // Menus: 2 (not connected), 4 (connected), 9 (starting).
    void SetMenu(int menuId);
    int CurrentMenu() const { return m_nMenu; }

    // Starts the service other programs use to refresh a well's log ("VELMORA"
    // in the user's runtime folder, or `path`); a failure is reported and the
    // program runs without it. Stopped when the frame goes.
    bool StartDdeService(const QString& path = QString());
    class CMyServer* GetDdeServer() const { return m_pDdeServer.get(); }

    // Asks before closing (the exit dialog); tests and automated runs replace it.
    // True lets the frame close.
    std::function<bool()> m_fnConfirmClose;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The import door: an import the login could store nothing with is
    // refused before a file is chosen.
    bool commandMayRun(int id) override;

private:
    QToolBar* CreateSelectionBar();
    // The selection bar's lists: the layer, depth-mode and depth-offset boxes
    // work on the active track's pane, the scale, go-to-depth and accuracy
    // boxes on the active log's document.
    void ConnectSelectionBar();
    CKelvaneDoc* ActiveLogDocument() const;
    ITrackPane* ActiveTrackPane() const;
    QToolBar* CreateLineBar();
    static QString BarKey(int commandId);
    void AddButton(QToolBar* bar, int id, const QString& tip);
    int BarId(int commandId) const;

    CMeterBar* m_pMeterBar; // owned by the window
    std::map<int, QComboBox*> m_lists;
    CSelectionBarBoxes m_selectionBoxes;
    std::unique_ptr<class CMyServer> m_pDdeServer;
    int m_nMenu = 0;
};
