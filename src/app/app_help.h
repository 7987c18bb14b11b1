#pragma once
// Help of the program: the help map (command, control and dialog IDs with the
// context numbers of the shipped help), the text pop-ups of the context-help
// mode, read from the help's "IDS.txt", and the mode itself, in which a click
// on a button, a menu item or a list of the bars shows what it does instead
// of doing it.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <vector>

class CKelvaneApp;
class QWidget;

// What a help request asks for (the requests of the help routing).
enum class HelpCommand { Context, Index, HelpOnHelp, Finder, Quit };

// One pair of the help map and the topic the context number opens.
struct HelpPair {
    int id;
    unsigned context;
    QString topic;
};

// The help map, and the pair of an ID (null when the map has none).
const std::vector<HelpPair>& HelpMap();
const HelpPair* FindHelpPair(int id);

// Splits "::/Chapter One-File Menu.htm#a>Velmora Help" (or the plain topic)
// into the chapter file and the anchor (empty when none).
void SplitHelpTopic(const QString& topic, QString& chapter, QString& anchor);

// The pop-up texts of a help folder's "IDS.txt": ".topic <number>" starts an
// entry, the lines up to the next one are its text.
QString HelpPopupText(const QString& helpFolder, unsigned context);

// The pale green text box of context help at a screen point; it closes at the
// next click or key. Its object name is "helpPopup".
QWidget* ShowHelpPopup(const QString& text, const QPoint& globalPos);

// F1 on the main frame and its menus, and the context-help mode (command
// 57669): installed on the application's event queue for the life of the
// main frame.
class CHelpKeys : public QObject {
public:
    CHelpKeys(CKelvaneApp& app, QWidget* mainFrame);
    ~CHelpKeys() override;
    // Starts the context-help mode: the pointer becomes the help pointer and
    // the next click asks for the help of what it hits.
    void EnterContextHelp();
    void LeaveContextHelp();
    bool IsContextHelpOn() const { return m_bOn; }
    // The command or control ID of a widget at a point (a tool-bar button's
    // command, a menu item's command, a bar list's ID); 0 when none.
    static int HelpIdAt(QWidget* widget, const QPoint& localPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKelvaneApp& m_app;
    QPointer<QWidget> m_pMainFrame;
    bool m_bOn = false;
};
