/*
 * Builds the main window's bars, lists and status bar, sends what the user does in them to the
 * active log, and decides whether the window may close. The constructor maps the view commands;
 * OnCreate must then run to make the bars, fill the lists and read the saved settings. The lists
 * are kept by control ID in m_lists, which the selection bar's helper object, SelectionList and
 * the destructor share. A choice or an entry in a list goes through small wrappers that look up
 * the active pane or document at that moment, so the lists hold no pointer to a log. On closing,
 * the questions come first, and no log closes until the user has agreed to all of them.
 */
#include "app/main_frame.h"
#include "app/tool_bars.h"

#include "app/dde_server.h"
#include "platform/local_service.h"

#include "app/app_settings.h"
#include "app/command_table.h"
#include "app/depth_selection.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/log_windows.h"
#include "common/message_box.h"
#include "common/meter_bar.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QFocusEvent>
#include <QFont>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

namespace {
// The settings section that holds the go-to-depth history, GotoDepth0 and on.
const QString kGeneral = QStringLiteral("General");

using kv::CommandItem;

// The box's object name is its control ID in decimals ("10008" for the scale list). The order of
// the calls matters: a completer needs the line edit that setEditable makes, and the number of
// rows is worked out from the font set just before.
QComboBox* MakeList(QToolBar* bar, int id, int width, bool editable, const QString& tip, const QFont& font,
                    int dropHeight) {
    auto* combo = new QComboBox(bar);
    combo->setObjectName(QString::number(id));
    combo->setEditable(editable);
    if (editable) {
        // What is typed stays as typed: the handlers decide what the list keeps.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // An editable combo box completes typed text by itself unless told otherwise: with the
        // scales listed, a typed "1:2" could turn into "1:20" before Enter is pressed.
        combo->setCompleter(nullptr);
    }
    combo->setFixedWidth(width);
    combo->setToolTip(tip);
    combo->setFont(font);
    // Turns a height in pixels into a number of rows: with a font 15 high a row takes 17, so 200
    // gives 11 rows and 100 gives 5. The inner limit prevents a division by zero, the outer one
    // keeps at least one row in view.
    combo->setMaxVisibleItems(std::max(1, dropHeight / std::max(1, combo->fontMetrics().height() + 2)));
    bar->addWidget(combo);
    return combo;
}

// A short caption before a list of a bar, with the list's tip.
void AddBarLabel(QToolBar* bar, const QString& text, const QString& tip) {
    auto* label = new QLabel(text, bar);
    label->setToolTip(tip);
    label->setContentsMargins(2, 0, 3, 0);
    bar->addWidget(label);
}

// The bold list font of the selection bar and the line bar.
QFont BarFont() {
    // The size is in pixels, like the fixed widths handed to MakeList, so text and box keep their
    // proportion.
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(13);
    return font;
}

// The pictures of the selection bar's buttons (16 x 16): the bar keeps to one
// row with its lists in sight, the names are the buttons' tips.
QIcon SelectionButtonIcon(int id) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    // A one-pixel pen makes the 11 x 3 rectangle cover 12 x 4 pixels. Drawn at 2, 7 and 12, three
    // bars fill the rows 2-5, 7-10 and 12-15: one free row between them, and the last ends on the
    // bottom row of the picture.
    auto bar = [&](int y, bool filled) {
        p.setBrush(filled ? QBrush(QColor(40, 90, 200)) : Qt::NoBrush);
        p.drawRect(2, y, 11, 3);
    };
    switch (id) {
    case 10000: // the layer's editing tool: a pencil
        p.setBrush(QColor(230, 180, 40));
        p.drawPolygon(QPolygon({QPoint(3, 13), QPoint(5, 9), QPoint(12, 2), QPoint(14, 4), QPoint(7, 11)}));
        p.drawLine(3, 13, 5, 12);
        break;
    case 6058: // organizer: layers and an arrow moving one
        bar(2, true), bar(7, false), bar(12, false);
        p.drawLine(14, 4, 14, 12);
        p.drawLine(12, 10, 14, 12), p.drawLine(15, 11, 14, 12);
        break;
    case 6057: // all layers shown
        bar(2, true), bar(7, true), bar(12, true);
        break;
    case 6056: // the active layer alone
        bar(2, false), bar(7, true), bar(12, false);
        break;
    case 10206: { // curve digits
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("12"));
        break;
    }
    case 6055: // the log's header
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 13, 13);
        p.fillRect(2, 2, 12, 4, QColor(40, 90, 200));
        break;
    // An ID without a picture gets a fully transparent one, so a new button of the bar needs a
    // case here or an icon of its own.
    default:
        break;
    }
    return QIcon(pm);
}

// Runs a handler of a bar's list; a failure is reported, never thrown into Qt.
template <class F>
void Safely(F&& f) {
    try {
        f();
    } catch (...) {
        kv::reportCurrentException();
    }
}

// The focus arriving at and leaving a list of a bar. The list's own drop-down
// takes the focus for a moment: that is neither.
class ListFocusWatch : public QObject {
public:
    // The watch is a child of the box, so it goes with the box and nobody else has to keep it.
    // Either function may be empty; that side is then passed over.
    ListFocusWatch(QComboBox* box, std::function<void()> in, std::function<void()> out)
        : QObject(box), in_(std::move(in)), out_(std::move(out)) {
        box->installEventFilter(this);
    }
    // Keeps its own idea of the focus, so that in_ and out_ are called strictly in turn. Take a
    // list entered with Tab: in_ runs. Its drop-down opens: the loss is skipped and focused_ stays
    // true. If the focus then returns with some other reason, it matches focused_ and in_ does not
    // run a second time.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
            return false;
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason)
            return false;
        const bool in = e->type() == QEvent::FocusIn;
        if (in != focused_) {
            focused_ = in;
            if (in && in_)
                in_();
            else if (!in && out_)
                out_();
        }
        // The watch only looks on: returning false lets the list handle its focus events as usual.
        return false;
    }

private:
    std::function<void()> in_, out_;
    bool focused_ = false;
};

void AddSpacer(QToolBar* bar, int width) {
    auto* w = new QWidget(bar);
    w->setFixedWidth(width);
    bar->addWidget(w);
}
} // namespace

// The meter bar is made in the initializer list because the command handlers below use
// m_pMeterBar. It takes the place of the frame's status bar and is also published through
// SetMeterBar, which the destructor takes back.
CMainFrame::CMainFrame(QWidget* parent) : kv::MainFrame(parent), m_pMeterBar(new CMeterBar(this)) {
    replaceStatusBar(m_pMeterBar);
    setWindowTitle(QStringLiteral("Korvelan"));
    setObjectName(QStringLiteral("mainFrame"));
    SetMeterBar(m_pMeterBar);

    const struct {
        int command;
    } bars[] = {{ID_VIEW_TOOLBAR},       {ID_VIEW_IMPORT_TOOLBAR}, {ID_VIEW_EXPORT_TOOLBAR},
                {ID_VIEW_RTF_TOOLBAR},   {ID_VIEW_SELECTION_BAR},  {ID_VIEW_LINE_TOOLBAR}};
    for (const auto& b : bars) {
        // The handlers run long after this loop, so each keeps its own copy of the command number.
        const int cmd = b.command;
        mapCommand(cmd, [this, cmd] { ToggleBar(cmd); });
        mapUpdate(cmd, [this, cmd](kv::CmdUI& ui) { ui.setCheck(IsBarVisible(cmd) ? 1 : 0); });
    }
    mapCommand(ID_VIEW_STATUS_BAR, [this] {
        // Asks isHidden and not isVisible: a child of a window that is itself not on screen counts
        // as not visible although nobody hid it, and the switch would then be written the wrong
        // way round.
        const bool visible = !m_pMeterBar->isHidden();
        WriteProfileSwitch(QStringLiteral("Show Status Bar"), !visible);
        showStatusBar(!visible);
    });
    mapUpdate(ID_VIEW_STATUS_BAR, [this](kv::CmdUI& ui) { ui.setCheck(m_pMeterBar->isHidden() ? 0 : 1); });
    // This command has the same number as the bar itself (6028). IsBarVisible knows view commands
    // only, so it is asked with ID_VIEW_SELECTION_BAR; with 6028 it would answer false whatever
    // the bar shows. The key written is the one OnCreate reads.
    mapCommand(ID_SELECTION_BAR, [this] {
        const bool visible = IsBarVisible(ID_VIEW_SELECTION_BAR);
        WriteProfileSwitch(QStringLiteral("Show Selection Bar"), !visible);
        showToolBar(ID_SELECTION_BAR, !visible);
    });
}

CMainFrame::~CMainFrame() {
    // The lists lose their focus while the frame's widgets are torn down, after
    // this part of the frame is gone: their watches must not call into it.
    for (const auto& [id, box] : m_lists)
        for (QObject* child : QObjectList(box->children()))
            if (auto* watch = dynamic_cast<ListFocusWatch*>(child))
                delete watch;
    // The history lives in m_selectionBoxes, a member, so it is still whole here and can be
    // written out.
    ExchangeGotoDepthHistory(false);
    // A meter bar that someone else has set in the meantime is left in place.
    if (MeterBar() == m_pMeterBar)
        SetMeterBar(nullptr);
}

// The selection bar has to come before the line bar: it hands the whole of m_lists to the
// selection boxes, which at that moment holds its own six lists and nothing else. A bar that
// cannot be made ends the setup at once, before the status bar and the settings are dealt with.
bool CMainFrame::OnCreate() {
    const struct {
        int id;
        const char* title;
    } bars[] = {{IDR_MAIN_TOOLBAR, "Main Toolbar"},
                {IDR_RTF_FONT_TOOLBAR, "RTF Font ToolBar"},
                {IDR_IMPORT_TOOLBAR, "Import Toolbar"},
                {IDR_EXPORT_TOOLBAR, "Export Toolbar"}};
    for (const auto& b : bars)
        if (!addToolBar(kv::ToolBarSpec(b.id, QString::fromUtf8(b.title), kv::commands::ToolBarButtons(b.id))))
            return false;
    if (!CreateSelectionBar() || !CreateLineBar())
        return false;
    // A row for each bar rather than all in one row behind overflow arrows (a
    // saved bar state may move them later). The two rich-text bars, shown
    // while a text is edited, share a row below the logs: above them they
    // would push the log down a row each time they come and go.
    for (int id : {int(IDR_MAIN_TOOLBAR), 0, int(ID_SELECTION_BAR), 0, int(IDR_IMPORT_TOOLBAR), 0,
                   int(IDR_EXPORT_TOOLBAR)}) {
        // The bars are already in the window; adding one again only moves it to the area named. A
        // 0 in the list stands for a row break, which gives four rows here. The call names
        // QMainWindow because the frame's own addToolBar takes a bar description instead.
        if (id)
            QMainWindow::addToolBar(Qt::TopToolBarArea, toolBar(id));
        else
            addToolBarBreak(Qt::TopToolBarArea);
    }
    for (int id : {int(IDR_RTF_FONT_TOOLBAR), int(ID_LINE_BAR)})
        QMainWindow::addToolBar(Qt::BottomToolBarArea, toolBar(id));

    m_pMeterBar->setIndicators({{ID_INDICATOR_USER, QStringLiteral("KORVELAN")},
                               {ID_INDICATOR_UPDATE, QStringLiteral("UPDATE")},
                               {ID_INDICATOR_KB, QStringLiteral("KB: 00000.00")},
                               {ID_INDICATOR_6063, QStringLiteral(" "), 220},
                               {ID_INDICATOR_VALUE, QStringLiteral(" ")}});

    showToolBar(ID_SELECTION_BAR, GetProfileSwitch(QStringLiteral("Show Selection Bar")));
    showStatusBar(GetProfileSwitch(QStringLiteral("Show Status Bar")));
    showToolBar(IDR_MAIN_TOOLBAR, GetProfileSwitch(QStringLiteral("Show Main Tool Bar")));
    showToolBar(IDR_IMPORT_TOOLBAR, GetProfileSwitch(QStringLiteral("Show Import Tool Bar")));
    showToolBar(IDR_EXPORT_TOOLBAR, GetProfileSwitch(QStringLiteral("Show Export Tool Bar")));

    // Read after the default rows and the switches above, so that what the saved state sets has
    // the last word.
    loadBarState(kv::profile().path());
    // Needs the go-to-depth list to exist already: without it the depths would enter the history
    // but not the list.
    ExchangeGotoDepthHistory(true);
    return true;
}

QToolBar* CMainFrame::CreateSelectionBar() {
    // The cast relies on addToolBar giving back the very bar passed to it, or null.
    auto* bar = static_cast<CSelectionBar*>(
        addToolBar(kv::ToolBarSpec(ID_SELECTION_BAR, QStringLiteral("Selection"), {}), new CSelectionBar(this)));
    if (!bar)
        return nullptr;
    const QFont font = BarFont();
    auto button = [&](int id, const QString& tip) {
        AddButton(bar, id, tip);
        // A picture the action already has is kept; only a button without one gets a drawn
        // picture.
        if (QAction* a = action(id); a && a->icon().isNull())
            a->setIcon(SelectionButtonIcon(id));
    };
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_lists[IDC_LAYER_LIST] = MakeList(bar, IDC_LAYER_LIST, 180, false, QStringLiteral("Layer Selection List"), font, 200);
    AddSpacer(bar, 9);
    button(10000, QStringLiteral("Data Editing Tool of Active Layer"));
    bar->addSeparator();
    button(6058, QStringLiteral("Layers Organizer"));
    button(6057, QStringLiteral("Show All Layers"));
    button(6056, QStringLiteral("Show Active Layer Only"));
    button(10206, QStringLiteral("Show/Hide Curve Digits"));
    button(6055, QStringLiteral("Show/Hide Log Header"));
    AddSpacer(bar, 9);
    m_lists[IDC_VIEW_MODE] = MakeList(bar, IDC_VIEW_MODE, 60, false, QStringLiteral("Current Log View Mode"), font, 200);
    AddSpacer(bar, 9);
    m_lists[IDC_LOG_SCALE] = MakeList(bar, IDC_LOG_SCALE, 75, true, QStringLiteral("Log Scales"), font, 200);
    AddSpacer(bar, 9);
    // The two editable depth lists look alike: each gets a word beside it.
    AddBarLabel(bar, QStringLiteral("Go to:"), QStringLiteral("Go to Depth"));
    m_lists[IDC_GOTO_DEPTH] = MakeList(bar, IDC_GOTO_DEPTH, 75, true, QStringLiteral("Go to Depth"), font, 100);
    AddSpacer(bar, 9);
    AddBarLabel(bar, QStringLiteral("Layer offset:"), QStringLiteral("Depth Offset of Active Layer"));
    m_lists[IDC_DEPTH_OFFSET] =
        MakeList(bar, IDC_DEPTH_OFFSET, 60, true, QStringLiteral("Depth Offset of Active Layer"), font, 100);
    AddSpacer(bar, 9);
    m_lists[IDC_SCREEN_ACCURACY] =
        MakeList(bar, IDC_SCREEN_ACCURACY, 60, false, QStringLiteral("Screen Accuracy"), font, 200);
    AddSpacer(bar, 9);
    bar->SetCombos(m_lists[IDC_LAYER_LIST], m_lists[IDC_VIEW_MODE], m_lists[IDC_LOG_SCALE], m_lists[IDC_GOTO_DEPTH],
                   m_lists[IDC_DEPTH_OFFSET], m_lists[IDC_SCREEN_ACCURACY]);

    // Only the selection bar's lists are in m_lists now; the line bar adds its three later.
    for (const auto& [id, box] : m_lists)
        m_selectionBoxes.SetBox(id, box);
    // The boxes are a member of the frame, so these two callbacks cannot outlive the frame they
    // point to. Through them the boxes can ask for lists in other units and write to the status
    // bar without knowing the frame.
    m_selectionBoxes.SetScaleFiller([this](const QString& units) { FillUnitLists(units); });
    m_selectionBoxes.SetStatusPaneSink([this](int pane, const QString& text) { SetStatusPaneText(text, pane); });

    m_lists[IDC_LAYER_LIST]->addItems({QStringLiteral("Layer1"), QStringLiteral("Layer2"), QStringLiteral("Layer3"),
                                       QStringLiteral("Layer4")});
    m_lists[IDC_VIEW_MODE]->addItems({QStringLiteral("MD"), QStringLiteral("TVD"), QStringLiteral("SSL")});
    // Without an application object the metric accuracies are listed.
    const bool metric = theApp() ? theApp()->IsMetric() != 0 : true;
    m_lists[IDC_SCREEN_ACCURACY]->addItems(AccuracyItems(!metric));
    // Has to follow the making of all six lists: it reads them with operator[], which would put a
    // null entry in the map for a missing one.
    ConnectSelectionBar();
    // The bar of the log's lists starts a row of its own, so none of them
    // hides in another bar's overflow.
    insertToolBarBreak(bar);
    return bar;
}

// Null when no document is active or the active one is of another kind; callers have to test it.
CKelvaneDoc* CMainFrame::ActiveLogDocument() const {
    return dynamic_cast<CKelvaneDoc*>(activeDocument());
}

// The view class and ITrackPane may be unrelated by type, so the cast looks at the actual object.
// A view that is no track pane gives null.
ITrackPane* CMainFrame::ActiveTrackPane() const {
    return dynamic_cast<ITrackPane*>(activeView());
}

// Links the lists by the activated signal, which Qt sends only for a choice of the user, even when
// the same item is picked again. Filling a list or setting its current item from the program, as
// FillUnitLists does, therefore never starts a handler.
void CMainFrame::ConnectSelectionBar() {
    // The active track's lists go to its pane, the log's to its document.
    auto pane = [this](auto f) {
        // The result is a function without arguments that finds the pane anew at each call. A
        // change of the active log needs no new connection, and with no track pane active nothing
        // happens.
        return [this, f] {
            Safely([&] {
                if (ITrackPane* p = ActiveTrackPane())
                    f(*p);
            });
        };
    };
    // The same for a document handler given as a member pointer. As the result takes no argument,
    // it fits activated too: Qt drops the index the signal carries.
    auto doc = [this](void (CKelvaneDoc::*handler)()) {
        return [this, handler] {
            Safely([&] {
                if (CKelvaneDoc* d = ActiveLogDocument())
                    (d->*handler)();
            });
        };
    };
    QComboBox* layers = m_lists[IDC_LAYER_LIST];
    QObject::connect(layers, &QComboBox::activated, this, [layers, pane](int) {
        // The wrapper is built and called on the spot. The signal's index is ignored, since the
        // list itself is read.
        pane([layers](ITrackPane& p) { p.OnActiveLayerChange(layers->currentIndex()); })();
    });
    QComboBox* mode = m_lists[IDC_VIEW_MODE];
    QObject::connect(mode, &QComboBox::activated, this, [mode, pane](int) {
        pane([mode](ITrackPane& p) { p.OnDepthModeChange(mode->currentText()); })();
    });
    QComboBox* offset = m_lists[IDC_DEPTH_OFFSET];
    // One function serves both Enter and leaving the list. Pressing Enter and then leaving calls
    // the pane twice with the same text, so OnDepthOffsetKillFocus has to bear a repeat.
    const auto offsetLeft = pane([offset](ITrackPane& p) { p.OnDepthOffsetKillFocus(offset->currentText()); });
    new ListFocusWatch(offset, {}, offsetLeft);
    QObject::connect(offset->lineEdit(), &QLineEdit::returnPressed, this, offsetLeft);

    QComboBox* scale = m_lists[IDC_LOG_SCALE];
    // The document hears of arriving and leaving separately from a choice or Enter, so one visit
    // to the list can reach it through several of its handlers.
    new ListFocusWatch(scale, doc(&CKelvaneDoc::OnScaleComboSetFocus), doc(&CKelvaneDoc::OnScaleComboKillFocus));
    QObject::connect(scale, &QComboBox::activated, this, doc(&CKelvaneDoc::OnScaleComboSelChange));
    // A typed scale is applied, not added to the list (a refused one would stay there).
    scale->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(scale->lineEdit(), &QLineEdit::returnPressed, this, doc(&CKelvaneDoc::OnScaleComboEnter));

    QComboBox* depth = m_lists[IDC_GOTO_DEPTH];
    new ListFocusWatch(depth, doc(&CKelvaneDoc::OnDepthComboSetFocus), doc(&CKelvaneDoc::OnDepthComboKillFocus));
    QObject::connect(depth, &QComboBox::activated, this, doc(&CKelvaneDoc::ApplyDepthCombo));
    QObject::connect(depth->lineEdit(), &QLineEdit::returnPressed, this, doc(&CKelvaneDoc::OnDepthComboEnter));

    QObject::connect(m_lists[IDC_SCREEN_ACCURACY], &QComboBox::activated, this,
                     doc(&CKelvaneDoc::OnAccuracyComboSelChange));
}

// Makes the line bar and its three lists but leaves the lists empty: FillUnitLists puts the items
// in. The control ID of a list doubles as the command it sends.
QToolBar* CMainFrame::CreateLineBar() {
    auto* bar = static_cast<CRTFLineBar*>(addToolBar(
        kv::ToolBarSpec(ID_LINE_BAR, QStringLiteral("RTF Lines and Boxes"), {}), new CRTFLineBar(this)));
    if (!bar)
        return nullptr;
    const QFont font = BarFont();
    auto button = [&](int id, const QString& tip) { AddButton(bar, id, tip); };
    button(45001, QStringLiteral("Align Box Left"));
    button(45002, QStringLiteral("Align Box Center"));
    button(45003, QStringLiteral("Align Box Right"));
    bar->addSeparator();
    m_lists[IDC_LINE_SCALES] = MakeList(bar, IDC_LINE_SCALES, 90, false, QString(), font, 200);
    AddSpacer(bar, 9);
    m_lists[IDC_LINE_STYLE] = MakeList(bar, IDC_LINE_STYLE, 100, false, QString(), font, 200);
    AddSpacer(bar, 9);
    m_lists[IDC_LINE_SIZE] = MakeList(bar, IDC_LINE_SIZE, 50, false, QString(), font, 200);
    AddSpacer(bar, 9);
    bar->SetCombos(m_lists[IDC_LINE_SCALES], m_lists[IDC_LINE_STYLE], m_lists[IDC_LINE_SIZE]);
    // A choice in a list is the list's command: the active track pane hands it
    // to a rich-text layer, which reads the list.
    for (int id : {int(IDC_LINE_SCALES), int(IDC_LINE_STYLE), int(IDC_LINE_SIZE)})
        QObject::connect(m_lists[id], &QComboBox::activated, this, [this, id] { executeCommand(id); });
    button(45006, QStringLiteral("Show Text"));
    button(45007, QStringLiteral("Show Line"));
    button(45008, QStringLiteral("Show Box"));
    bar->addSeparator();
    bar->addSeparator();
    button(45010, QStringLiteral("Heading Arrow"));
    button(45011, QStringLiteral("Tail Arrow"));
    button(45013, QStringLiteral("Heading End"));
    button(45012, QStringLiteral("Tail End"));
    return bar;
}

// Remembers the number for CurrentMenu and replaces all the menus with the set built for it.
void CMainFrame::SetMenu(int menuId) {
    m_nMenu = menuId;
    setMenus(kv::commands::BuildMenus(menuId));
}

void CMainFrame::SetStatusPaneText(const QString& text, int pane) {
    m_pMeterBar->setPaneText(pane, text);
}

void CMainFrame::SetStatusTextFromResource(unsigned stringId) {
    // A string that is missing or empty leaves the last message standing instead of blanking pane
    // 0.
    const QString text = LoadResString(stringId);
    if (!text.isEmpty())
        SetStatusPaneText(text, 0);
}

void CMainFrame::SetIndicatorText(const QString& text) {
    const int index = m_pMeterBar->paneIndex(ID_INDICATOR_VALUE);
    // Pane 0 carries the messages, so an index of 0 is passed over just like a negative one.
    if (index > 0)
        m_pMeterBar->setPaneText(index, text);
}

void CMainFrame::SetUserPaneText(const QString& text) {
    const int index = m_pMeterBar->paneIndex(ID_INDICATOR_USER);
    if (index > 0)
        m_pMeterBar->setPaneText(index, text);
}

QString CMainFrame::StatusPaneText(int pane) const {
    return m_pMeterBar->paneText(pane);
}

// Chooses the scales by unit, then refills four lists from scratch; lists not made yet are
// skipped. "M" gives the 17 ratios and "I" the 12 inch scales, unless the application is set to
// metric-style scales: then "I" gives the ratios too. Any other unit without that setting leaves
// the scale list empty.
void CMainFrame::FillUnitLists(const QString& units) {
    const QStringList ratio = {QStringLiteral("1:1"),   QStringLiteral("1:5"),   QStringLiteral("1:10"),
                               QStringLiteral("1:15"),  QStringLiteral("1:20"),  QStringLiteral("1:48"),
                               QStringLiteral("1:96"),  QStringLiteral("1:120"), QStringLiteral("1:160"),
                               QStringLiteral("1:180"), QStringLiteral("1:200"), QStringLiteral("1:240"),
                               QStringLiteral("1:360"), QStringLiteral("1:480"), QStringLiteral("1:500"),
                               QStringLiteral("1:600"), QStringLiteral("1:1200")};
    const QStringList inch = {QStringLiteral("0.25\""), QStringLiteral("0.5\""), QStringLiteral("1\""),
                              QStringLiteral("2\""),    QStringLiteral("5\""),   QStringLiteral("10\""),
                              QStringLiteral("15\""),   QStringLiteral("20\""),  QStringLiteral("25\""),
                              QStringLiteral("30\""),   QStringLiteral("40\""),  QStringLiteral("50\"")};
    const bool ratioScales = theApp() ? theApp()->m_bMetricStyleScales != 0 : false;
    QStringList scales;
    if (units == QLatin1String("M") || ratioScales)
        scales = ratio;
    else if (units == QLatin1String("I"))
        scales = inch;
    if (QComboBox* list = SelectionList(IDC_LOG_SCALE)) {
        list->clear();
        list->addItems(scales);
    }
    if (QComboBox* list = SelectionList(IDC_LINE_SCALES)) {
        list->clear();
        list->addItem(QStringLiteral("All Scales"));
        // The line bar's list starts with "All Scales" and leaves out "1:1". With ratios, "1:5" is
        // thus at index 1 in both lists; with inches nothing is left out, so "0.25"" is at index 0
        // in the scale list and at 1 here.
        list->addItems(scales == ratio ? ratio.mid(1) : scales);
    }
    if (QComboBox* list = SelectionList(IDC_LINE_STYLE)) {
        list->clear();
        list->addItems({QStringLiteral("Wavy"), QStringLiteral("Sine Wave"), QStringLiteral("Straight")});
    }
    if (QComboBox* list = SelectionList(IDC_LINE_SIZE)) {
        list->clear();
        list->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                        QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20")});
    }
}

// Loading empties the history but not the list on the bar, to which it adds: a second load would
// show the depths twice. Saving writes the history in its order, numbered from 0.
void CMainFrame::ExchangeGotoDepthHistory(bool load) {
    if (load) {
        GotoDepthHistory().clear();
        for (int i = 0; i < 5; ++i) {
            const QString value = GetProfileString(kGeneral, QStringLiteral("GotoDepth%1").arg(i));
            // Entries are numbered without gaps, so the first empty one is the end: with
            // GotoDepth0 and GotoDepth1 set and GotoDepth2 empty, two depths are read.
            if (value.isEmpty())
                break;
            GotoDepthHistory() << value;
            if (QComboBox* list = SelectionList(IDC_GOTO_DEPTH))
                list->addItem(value);
        }
        return;
    }
    const QStringList& history = GotoDepthHistory();
    for (int i = 0; i < history.size(); ++i)
        WriteProfileString(kGeneral, QStringLiteral("GotoDepth%1").arg(i), history.at(i));
}

void CMainFrame::AddButton(QToolBar* bar, int id, const QString& tip) {
    // The command table names the button (shortly: it sits among lists); the tip says more.
    const QString name = kv::commands::FindCommand(id) ? kv::commands::CommandName(id) : tip;
    bar->addAction(ensureActionFor(CommandItem(id, name, {}, {}, tip)));
}

// Turns a view command into the ID of its bar. 0 means there is no such bar, and ToggleBar and
// IsBarVisible test for it. The line bar's command and ID are the same number (10403), so that
// case gives back what it got.
int CMainFrame::BarId(int commandId) const {
    switch (commandId) {
    case ID_VIEW_TOOLBAR:
        return IDR_MAIN_TOOLBAR;
    case ID_VIEW_IMPORT_TOOLBAR:
        return IDR_IMPORT_TOOLBAR;
    case ID_VIEW_EXPORT_TOOLBAR:
        return IDR_EXPORT_TOOLBAR;
    case ID_VIEW_RTF_TOOLBAR:
        return IDR_RTF_FONT_TOOLBAR;
    case ID_VIEW_SELECTION_BAR:
        return ID_SELECTION_BAR;
    case ID_VIEW_LINE_TOOLBAR:
        return ID_LINE_BAR;
    default:
        return 0;
    }
}

// Has to list the same commands as BarId. ToggleBar stops when BarId gives 0, so the empty key is
// not written as long as the two agree. A new bar needs a case in both and an entry in the
// constructor's table.
QString CMainFrame::BarKey(int commandId) {
    switch (commandId) {
    case ID_VIEW_TOOLBAR:
        return QStringLiteral("Show Main Tool Bar");
    case ID_VIEW_IMPORT_TOOLBAR:
        return QStringLiteral("Show Import Tool Bar");
    case ID_VIEW_EXPORT_TOOLBAR:
        return QStringLiteral("Show Export Tool Bar");
    case ID_VIEW_RTF_TOOLBAR:
        return QStringLiteral("Show RTF Tool Bar");
    case ID_VIEW_SELECTION_BAR:
        return QStringLiteral("Show Sel Tool Bar");
    case ID_VIEW_LINE_TOOLBAR:
        return QStringLiteral("Show Line Tool Bar");
    default:
        return {};
    }
}

void CMainFrame::ToggleBar(int commandId) {
    const int bar = BarId(commandId);
    if (!bar)
        return;
    // The state is read from the bar itself and not from the settings, so a bar shown or hidden by
    // other means still toggles correctly.
    const bool show = !isToolBarVisible(bar);
    showToolBar(bar, show);
    WriteProfileSwitch(BarKey(commandId), show);
}

bool CMainFrame::IsBarVisible(int commandId) const {
    const int bar = BarId(commandId);
    return bar && isToolBarVisible(bar);
}

QComboBox* CMainFrame::SelectionList(int id) const {
    // Searches with find so that an unknown ID adds no null entry: the destructor goes through the
    // whole map and uses each box without a test.
    auto it = m_lists.find(id);
    return it == m_lists.end() ? nullptr : it->second;
}

CMeterBar* CMainFrame::GetMeterBar() const {
    return m_pMeterBar;
}

// May be called again, for instance with another path. The running server goes first, so that it
// no longer holds its name when the new one starts; after a failure there is no server at all and
// GetDdeServer gives null.
bool CMainFrame::StartDdeService(const QString& path) {
    m_pDdeServer.reset();
    auto server = std::make_unique<CMyServer>();
    // The new server stays local until it has started, so m_pDdeServer never holds one that
    // failed. It is still alive when its error is read for the message.
    if (!server->Create(QString::fromLatin1(kv::kProgramServiceName), path)) {
        AppMessageBox(QStringLiteral("Service failed to start. Error: %1").arg(server->GetLastError()), kv::mb::Ok);
        return false;
    }
    m_pDdeServer = std::move(server);
    return true;
}

// Each step may keep the program open by ignoring the event and returning. The order is: running
// jobs, the exit question, the typing on each log, the typing in windows without a log. Only then
// are documents closed, so a Cancel at the last question still finds all logs open.
void CMainFrame::closeEvent(QCloseEvent* event) {
    // A print or TIFF job holds the log's document: the close box waits for
    // it, as Disconnect does.
    if (CKelvaneApp* app = theApp(); app && app->m_nPrintJobs > 0) {
        event->ignore();
        return;
    }
    // Written before the questions, while the bars still stand as the user left them; the state is
    // therefore saved even if the user then decides to stay.
    saveBarState(kv::profile().path());
    // With no function set, the close goes on without this question.
    if (m_fnConfirmClose && !m_fnConfirmClose()) {
        event->ignore();
        return;
    }
    if (CKelvaneApp* app = theApp()) {
        // What is typed on each log is offered as File > Close offers it:
        // Cancel keeps the program.
        for (CKelvaneDoc* doc : app->LogDocuments())
            if (!doc->isClosing() && !doc->MayCloseLog()) {
                event->ignore();
                return;
            }
        // And the windows that work without their log.
        if (!kv::MayEndProgram()) {
            event->ignore();
            return;
        }
        // MayCloseLog and MayEndProgram have put the questions by now. The pointer to the active
        // document is cleared right after, so that it does not point to a log that is gone.
        app->closeAllDocuments();
        app->m_pActiveDoc = nullptr;
    }
    kv::MainFrame::closeEvent(event);
}

// Only the application can refuse a command here; without one, every command may run.
bool CMainFrame::commandMayRun(int id) {
    CKelvaneApp* app = theApp();
    return !app || app->ImportCommandMayRun(id);
}
