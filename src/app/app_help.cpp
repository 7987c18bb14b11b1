/*
 * Maps command, control and dialog IDs to help topics and turns F1 presses and context-help clicks
 * into help requests. BuildMap expands two tables into one list, which HelpMap keeps for the life
 * of the program and FindHelpPair searches by ID. CHelpKeys filters the events of the whole
 * application, works out which ID a key press or click is about and passes it to the application's
 * WinHelp. Context-help mode is the flag m_bOn together with an override cursor, and the two must
 * change together. Pop-up texts come from a file in the help folder and are shown in a window that
 * deletes itself.
 */
#include "app/app_help.h"

#include "app/kelvane_app.h"
#include "app/main_frame.h"
#include "platform/docview.h"
#include "platform/mainframe.h"
#include "platform/help.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

#include <algorithm>


namespace {

const char* const kFile = "Chapter One-File Menu.htm";
const char* const kEdit = "Chapter Two-Edit Menu.htm";
const char* const kView = "Chapter Three-View Menu.htm";
const char* const kReport = "Chapter Four-Report Menu.htm";
const char* const kOptions = "Chapter Five-Options Menu.htm";

// A topic is written once with all IDs that lead to it; BuildMap makes one HelpPair per ID.
struct TopicGroup {
    QString topic;
    std::vector<int> ids;
};

// At(kFile, "backup") gives "Chapter One-File Menu.htm#backup", the form that SplitHelpTopic takes
// apart again.
QString At(const char* chapter, const char* anchor) {
    return QLatin1String(chapter) + QLatin1Char('#') + QLatin1String(anchor);
}

// The framework's own commands carry plain context numbers.
unsigned ContextOf(int id) {
    // An ID listed here gets its fixed number, so 57601 gives 1000. Any other is added to the
    // base: 57648 is not listed and gives kHelpCommandBase + 57648.
    switch (id) {
    case 57601: return 1000;
    case 57600: return 2000;
    case 57602: return 3000;
    case 57607: return 4000;
    case 57606: return 5000;
    case 57665: return 6000;
    case 59392: return 7000;
    case 59393: return 8000;
    case 57650: return 9000;
    case 57651: return 9001;
    case 57649: return 9002;
    case 10282: return 65541;
    default: return kv::kHelpCommandBase + unsigned(id);
    }
}

// An ID can stand in both tables: 10420 is a command under "scale" and a dialog under "new-log".
// Their context numbers are built on separate bases, so a lookup that must tell the two apart has
// to go by context and not by ID.
std::vector<HelpPair> BuildMap() {
    // Commands and the controls of the bars, by the topic that tells of them.
    const std::vector<TopicGroup> commands = {
        {At(kFile, "connect"), {6014, 6015}},
        {At(kFile, "new-log"), {57600}},
        {At(kFile, "open-log"), {57601, 57602}},
        {At(kFile, "print-log"), {57607, 10240}},
        {At(kFile, "print-setup"), {57606}},
        {At(kFile, "ag"), {10450}},
        {At(kFile, "access"), {10243, 10244}},
        {At(kFile, "import"),
         {10202, 10363, 10379, 10343, 10416, 10418, 10445, 10455, 10453, 10454, 10468}},
        {At(kFile, "import-las"), {6059, 10405}},
        {At(kFile, "import-surveys"), {5, 10282, 10429}},
        {At(kFile, "export"),
         {10201, 10357, 10330, 10393, 10459, 10460, 10461, 10462, 10465, 10466, 10469, 10471}},
        {At(kFile, "export-las"), {10340}},
        {At(kFile, "lith-export"), {10249, 10347, 10348, 10361, 10422, 10470}},
        {At(kFile, "backup"), {10211}},
        {At(kFile, "exit"), {57665}},
        {At(kEdit, "undo"), {10359, 10360}},
        {At(kEdit, "log-record"), {6046}},
        {At(kEdit, "well-record"), {6047, 10355}},
        {At(kOptions, "log-builder"), {6032}},
        {At(kEdit, "log-configuration"), {6060}},
        {At(kEdit, "curve-maintenance"), {10241}},
        {At(kEdit, "track-configuration"), {6061}},
        {At(kEdit, "layer-configuration"), {6062}},
        {At(kView, "layers-organizer"), {6058}},
        {At(kEdit, "core-header"), {10353, 10428}},
        {At(kEdit, "formation-dips"), {10467}},
        {At(kEdit, "metafile-options"), {10338}},
        {At(kEdit, "generic-groups"), {10349}},
        {At(kEdit, "pp"), {10356}},
        {At(kView, "bars"), {59392, 10380, 10390, 10400, 10402, 10403, 59393, 6028}},
        {At(kView, "depth-mode"), {10293, 10294, 10295, 10442, 10443, 10002}},
        {At(kView, "scale"),
         {10335, 10334, 10333, 10332, 10251, 10252, 10253, 10254, 10420, 10255, 10256, 10257, 10421, 10258, 10259,
          10280, 10279, 10269, 10270, 10271, 10272, 10274, 10275, 10273, 10276, 10277, 10278, 10008}},
        {At(kView, "accuracy"),
         {10261, 10267, 10262, 10263, 10264, 10265, 10266, 10441, 10440, 10336, 10011}},
        {At(kView, "go-to-depth"), {10250, 10009}},
        {At(kView, "refresh"), {10203, 59670}},
        {At(kView, "cross-hairs"), {10341}},
        {At(kView, "tvd-cut-off"), {10458}},
        {At(kView, "layer-selection"), {10001}},
        {At(kView, "depth-offset"), {10010}},
        {At(kView, "edit-tool"), {10000, 10395}},
        {At(kView, "show-layers"), {6056, 6057}},
        {At(kView, "digits"), {10206}},
        {At(kView, "log-header"), {6055}},
        {At(kView, "window"), {57648, 57649, 57650, 57651}},
        {At(kReport, "data-menu"), {2, 6029, 6035, 10210}},
        {At(kReport, "data-entry"),
         {6036, 6037, 6038, 6040, 6041, 6042, 6043, 6044, 6045, 10213, 10214, 10344, 10346, 10419, 10446, 10292}},
        {At(kReport, "reports"), {10012, 10013}},
        {At(kReport, "reports-to-word"), {10433}},
        {At(kOptions, "survey-viewer"), {10447}},
        {At(kOptions, "core-photo-profile"), {10448}},
        {At(kOptions, "master-survey"), {10291}},
        {At(kOptions, "sidetrack"), {10352}},
        {At(kOptions, "system-options"), {6031}},
        {At(kOptions, "shift-data"), {10204}},
        {At(kOptions, "generic-group-sorting"), {10417}},
        {At(kOptions, "geology-dictionary"), {6030}},
        {At(kOptions, "lith-integrity"), {10208}},
        {At(kOptions, "default-printer"), {10245}},
        {At(kFile, "ini-settings"), {10423, 10424}},
        {QStringLiteral("Introduction.htm#using-help"), {57666, 57668, 57669}},
        {QStringLiteral("Introduction.htm#about"), {57664}},
    };
    // Dialogs without a topic of their own answer F1 with their template.
    const std::vector<TopicGroup> dialogs = {
        {At(kFile, "a"), {104}},
        {At(kFile, "new-log"), {10420, 118}},
        {At(kFile, "open-log"), {10239}},
        {At(kEdit, "log-record"), {10421}},
        {At(kEdit, "well-record"), {109, 10139}},
        {At(kFile, "access"), {10432}},
        {At(kFile, "e"), {10433}},
        {At(kFile, "print-log"), {10440, 10144}},
        {At(kFile, "backup"), {10133, 10135}},
        {At(kOptions, "log-builder"), {176, 147}},
        {At(kEdit, "log-configuration"), {10494}},
        {At(kEdit, "track-configuration"), {126}},
        {At(kEdit, "layer-configuration"), {127, 10483, 10484, 10485, 10486, 10487, 10488, 10489}},
        {At(kView, "layers-organizer"), {166}},
        {At(kEdit, "curve-maintenance"), {151, 152}},
        {At(kEdit, "generic-groups"), {10228}},
        {At(kEdit, "pp"), {10465}},
        {At(kOptions, "shift-data"), {10103}},
        {At(kOptions, "lith-integrity"), {10129}},
        {At(kOptions, "generic-group-sorting"), {10300}},
        {At(kOptions, "master-survey"), {10168}},
        // The well's record forms: how they work, and the section of their kind.
        {At(kReport, "data-entry"), {165, 6004}},
        {At(kReport, "bbbbb"), {10490, 10491}},
        {At(kReport, "qqq"), {6005, 6007}},
        {QStringLiteral("Introduction.htm#first-run"), {107}},
    };
    // Commands go in ahead of dialogs, and FindHelpPair keeps the first entry of an ID. The order
    // therefore decides that 10420 finds the "scale" topic.
    std::vector<HelpPair> map;
    for (const TopicGroup& g : commands)
        for (int id : g.ids)
            map.push_back({id, ContextOf(id), g.topic});
    for (const TopicGroup& g : dialogs)
        for (int id : g.ids)
            map.push_back({id, kv::kHelpDialogBase + unsigned(id), g.topic});
    return map;
}

// The pop-up texts of one help folder, read once.
const QHash<unsigned, QString>& PopupTexts(const QString& folder) {
    // One folder is held at a time. Asking for another folder replaces the contents behind the
    // returned reference, so a caller should copy what it needs.
    static QString loadedFrom;
    static QHash<unsigned, QString> texts;
    // loadedFrom starts out empty, so without the second test an empty folder would pass as
    // already loaded.
    if (loadedFrom == folder && !folder.isEmpty())
        return texts;
    // Noted before the file is opened: if it cannot be read, the empty result stands for this
    // folder until another folder has been asked for.
    loadedFrom = folder;
    texts.clear();
    QFile file(folder + QStringLiteral("/IDS.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return texts;
    unsigned current = 0;
    bool inEntry = false;
    QStringList lines;
    // Stores the entry collected so far, if there is one, and clears the lines for the next. When
    // a number occurs twice, the later text replaces the earlier.
    auto finish = [&] {
        if (inEntry)
            texts.insert(current, lines.join(QLatin1Char('\n')).trimmed());
        lines.clear();
    };
    const QStringList all = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : all) {
        const QString line = raw.trimmed();
        // The lines ".topic 1000", "Opens" and "a log" become the text "Opens\na log" under 1000;
        // mid(7) skips the seven characters of the prefix. A bare ".topic" loses its trailing
        // space in the trimming and is therefore not a heading.
        if (line.startsWith(QLatin1String(".topic "))) {
            finish();
            bool ok = false;
            current = line.mid(7).trimmed().toUInt(&ok);
            // A heading whose number cannot be read starts no entry, so the lines under it are
            // skipped up to the next heading.
            inEntry = ok;
            continue;
        }
        if (inEntry)
            lines << line;
    }
    // No heading follows the last entry, so it has to be stored here.
    finish();
    return texts;
}

// Must be created with new, because closing it deletes it; a click or key press that reaches it
// closes it.
class CHelpPopup : public QLabel {
public:
    explicit CHelpPopup(const QString& text) : QLabel(text, nullptr, Qt::Popup) {
        setObjectName(QStringLiteral("helpPopup"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWordWrap(true);
        // The margin counts on both sides in the width below. A text 100 pixels wide gives 100 + 2
        // * 15 + 2 = 132, while one of 500 is held to 420 and wraps.
        setMargin(15);
        // One line when it fits in 420 pixels, wrapped beyond.
        setFixedWidth(std::min(420, fontMetrics().horizontalAdvance(text) + 2 * 15 + 2));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(190, 240, 185));
        pal.setColor(QPalette::WindowText, Qt::black);
        setPalette(pal);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { close(); }
    void keyPressEvent(QKeyEvent*) override { close(); }
};

} // namespace

// Built on the first call and not changed afterwards, so pointers to its entries stay valid.
const std::vector<HelpPair>& HelpMap() {
    static const std::vector<HelpPair> map = BuildMap();
    return map;
}

const HelpPair* FindHelpPair(int id) {
    // Holds positions in the map, with the first one kept when an ID repeats.
    static const QHash<int, int> index = [] {
        QHash<int, int> h;
        const std::vector<HelpPair>& map = HelpMap();
        for (int i = 0; i < int(map.size()); ++i)
            if (!h.contains(map[size_t(i)].id))
                h.insert(map[size_t(i)].id, i);
        return h;
    }();
    const auto it = index.constFind(id);
    return it == index.constEnd() ? nullptr : &HelpMap()[size_t(*it)];
}

// "::/Introduction.htm#about>main" gives the chapter "Introduction.htm" and the anchor "about".
// Without a "#" the whole text is the chapter and the anchor is empty.
void SplitHelpTopic(const QString& topic, QString& chapter, QString& anchor) {
    QString t = topic.trimmed();
    if (t.startsWith(QLatin1String("::/")))
        t = t.mid(3);
    // The window name is cut off before the "#" is looked for, so a "#" inside that name is not
    // taken for an anchor.
    if (const int window = t.indexOf(QLatin1Char('>')); window >= 0)
        t.truncate(window);
    const int hash = t.indexOf(QLatin1Char('#'));
    chapter = hash < 0 ? t : t.left(hash);
    anchor = hash < 0 ? QString() : t.mid(hash + 1);
}

// A context without a text gives an empty string.
QString HelpPopupText(const QString& helpFolder, unsigned context) {
    return PopupTexts(helpFolder).value(context);
}

// The pop-up has no parent and deletes itself on closing, so the returned pointer must not be used
// after that.
QWidget* ShowHelpPopup(const QString& text, const QPoint& globalPos) {
    auto* popup = new CHelpPopup(text);
    // The size has to be settled first, since the limits below are computed from it.
    popup->adjustSize();
    QPoint p = globalPos;
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect desk = screen->availableGeometry();
        // QRect::right() is the last pixel inside the area, hence the + 1. On a desktop from 0 to
        // 1919 a pop-up 132 wide may start at 1788 at most, so a click at 1900 moves it there.
        p.setX(qBound(desk.left(), p.x(), desk.right() + 1 - popup->width()));
        p.setY(qBound(desk.top(), p.y(), desk.bottom() + 1 - popup->height()));
    }
    popup->move(p);
    popup->show();
    return popup;
}

// ---- F1 and the context-help mode --------------------------------------------

CHelpKeys::CHelpKeys(CKelvaneApp& app, QWidget* mainFrame) : QObject(mainFrame), m_app(app), m_pMainFrame(mainFrame) {
    // Installed on the application, the filter sees the events of every widget, dialogs and menus
    // included, before they do.
    qApp->installEventFilter(this);
}

// The override cursor belongs to the whole application and would outlast this object if the mode
// were still on.
CHelpKeys::~CHelpKeys() {
    if (m_bOn)
        QGuiApplication::restoreOverrideCursor();
}

void CHelpKeys::EnterContextHelp() {
    // Override cursors stack, so a second one set here would remain after the single restore on
    // leaving.
    if (m_bOn)
        return;
    m_bOn = true;
    QGuiApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void CHelpKeys::LeaveContextHelp() {
    if (!m_bOn)
        return;
    m_bOn = false;
    QGuiApplication::restoreOverrideCursor();
}

// Gives 0 when nothing with an ID is found. Separators and entries that open a submenu count as
// having none.
int CHelpKeys::HelpIdAt(QWidget* widget, const QPoint& localPos) {
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        const QAction* a = menu->actionAt(localPos);
        return a && !a->isSeparator() && !a->menu() ? a->data().toInt() : 0;
    }
    if (auto* button = qobject_cast<QToolButton*>(widget))
        if (const QAction* a = button->defaultAction())
            return a->data().toInt();
    // The lists of the bars carry their control ID as their name.
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        // A child inside a list has no numeric name, so the search climbs through its parents: a
        // list named "10001" gives 10001. It stops before the window itself, whose name is not
        // looked at.
        bool ok = false;
        const int id = w->objectName().toInt(&ok);
        if (ok && id > 0)
            return id;
    }
    return 0;
}

bool CHelpKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    // Qt also sends input to window objects that are not widgets. These are passed over and the
    // press is dealt with when it reaches the widget.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_pMainFrame)
        return false;
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Consumed, so that the Escape which ends the mode does not also cancel a dialog or close
        // a menu.
        if (m_bOn && key->key() == Qt::Key_Escape) {
            LeaveContextHelp();
            return true;
        }
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        // F1 on a highlighted menu item asks for the command's context; on
        // the main frame itself (nothing under it answered) for the frame's.
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            const QAction* a = menu->activeAction();
            const int id = a && !a->menu() ? a->data().toInt() : 0;
            // Without a highlighted command there is nothing to explain, and the menu gets the key
            // as usual.
            if (id <= 0)
                return false;
            // Closes the submenu and then each menu it hangs from, up to the first parent that is
            // not a menu.
            for (QWidget* w = menu; auto* m = qobject_cast<QMenu*>(w); w = m->parentWidget())
                m->hide();
            m_app.WinHelp(kv::kHelpCommandBase + unsigned(id), HelpCommand::Context);
            return true;
        }
        // F1 in the layer list after choosing a layer: the track whose layers
        // it lists answers it, with the chosen layer's help, as F1 on the log does.
        for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
            if (w->objectName() == QString::number(int(IDC_LAYER_LIST))) {
                auto* frame = dynamic_cast<kv::MainFrame*>(m_pMainFrame.data());
                if (kv::View* track = frame ? frame->activeView() : nullptr) {
                    // sendEvent returns only after the key has been handled, so the event can live
                    // on the stack and its accepted flag can be read straight away. The copy
                    // passes through this filter as well.
                    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
                    QCoreApplication::sendEvent(track, &f1);
                    if (f1.isAccepted())
                        return true;
                }
                // The list was found but no track took the key, so climbing further is pointless
                // and the press goes on to the check below.
                break;
            }
        if (widget == m_pMainFrame) {
            m_app.WinHelp(kv::kHelpDialogBase + 4, HelpCommand::Context);
            return true;
        }
        // Qt offers a key press that a widget ignores to its parent next, and this filter sees it
        // again there. That is how an unanswered F1 climbs to the main frame.
        return false;
    }
    if (!m_bOn)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The menu bar still opens its menus, so that their items can be asked about.
    if (widget->inherits("QMenuBar"))
        return false;
    // Any other button only ends the mode, and the press is swallowed.
    if (mouse->button() != Qt::LeftButton) {
        LeaveContextHelp();
        return true;
    }
    // The ID is read while the menu is still open, with the position relative to the widget that
    // was clicked.
    const int id = HelpIdAt(widget, mouse->position().toPoint());
    if (qobject_cast<QMenu*>(widget))
        for (QWidget* w = widget; auto* m = qobject_cast<QMenu*>(w); w = m->parentWidget())
            m->hide();
    // Still on while the help map is asked, so that it answers with the pop-up.
    if (id > 0)
        m_app.WinHelp(unsigned(id), HelpCommand::Context, mouse->globalPosition().toPoint());
    // One click ends the mode even if it hit nothing that has an ID. The press is consumed, so
    // asking about a button does not also run its command.
    LeaveContextHelp();
    return true;
}
