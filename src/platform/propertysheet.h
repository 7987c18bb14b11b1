#pragma once
// Property sheets: a dialog with one tab per page, OK, Cancel and Apply.
//
// Pages are dialogs with their own control table (the table's caption is the
// tab text). A page is started (controls, onInitDialog) when it is first
// shown; only started pages take part in Apply, OK and Cancel. Leaving a page
// asks its onKillActive (default: updateData(true)); a page that refuses keeps
// the focus. OK and Apply ask the active page's onKillActive, then every
// started page's onApply; OK then ends the sheet with IdOk. Cancel asks the
// active page's onQueryCancel (a refusal keeps the sheet and its typing), then
// calls every started page's onReset (default: onCancel) and ends with IdCancel.
// The sheet never deletes its pages: whoever made them owns them.
#include "platform/dialog.h"

#include <QPointer>

class QTabWidget;
class QHBoxLayout;
class QPushButton;

namespace kv {

class PropertySheet;

// Sheet header flags.
namespace psh {
constexpr unsigned NoApplyNow = 0x0080; // no Apply button
} // namespace psh

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(DialogTemplate tmpl, QWidget* parent = nullptr);

    // The first activation only notes it (onInitDialog has just loaded the
    // controls); every later one reloads them with updateData(false).
    virtual bool onSetActive();
    // Default: updateData(true). False keeps the page.
    virtual bool onKillActive();
    // Default: onOK(), true. False keeps the sheet open.
    virtual bool onApply();
    // Cancel was pressed while the page is active. Default: true; false keeps
    // the sheet open on this page.
    virtual bool onQueryCancel();
    // The sheet was cancelled. Default: onCancel().
    virtual void onReset();
    // Pages do nothing on OK and Cancel by themselves.
    void onOK() override;
    void onCancel() override;

    // Marks the page changed; the sheet enables Apply while any page is.
    void setModified(bool changed = true);
    bool isModified() const { return modified_; }
    PropertySheet* sheet() const { return sheet_; }
    QString title() const { return dialogTemplate().caption; }

private:
    friend class PropertySheet;
    PropertySheet* sheet_ = nullptr;
    bool firstSetActive_ = true;
    bool modified_ = false;
};

class PropertySheet : public ModalWindow {
public:
    explicit PropertySheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);
    ~PropertySheet() override;

    void addPage(PropertyPage* page);
    void removePage(PropertyPage* page);
    void addSheetFlags(unsigned flags);
    unsigned sheetFlags() const { return flags_; }

    // Running: doModal() gives IdOk or IdCancel (or what endDialog was given),
    // create() is modeless (ModalWindow).

    int pageCount() const;
    PropertyPage* page(int index) const;
    int activeIndex() const { return active_; }
    PropertyPage* activePage() const;
    // Turns to a page through the active page's onKillActive; false when refused.
    bool setActivePage(int index);
    bool setActivePage(PropertyPage* page);

    // Presses a sheet button (IdOk, IdCancel, IdApplyNow) as the user would.
    bool pressButton(int id);
    // An extra push button in the button row, left of OK; its clicks come to onCommand.
    QPushButton* addButton(int id, const QString& text);
    QPushButton* button(int id) const;

    // ---- to override ---------------------------------------------------------
    virtual bool onInitDialog();
    // Clicks of the sheet's buttons; the base handles IdOk, IdCancel and IdApplyNow.
    virtual bool onCommand(int id, Notify code);

protected:
    void startWindow() override { startSheet(); }
    void routeCommand(int id) override { onCommand(id, Notify::Clicked); }
    // F1 outside the pages (on the tabs or the buttons) asks the active page.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void startSheet();
    bool applyAll();
    void updateApply();
    void tabChanged(int index);

    friend class PropertyPage;
    QTabWidget* tabs_;
    QHBoxLayout* buttons_;
    std::vector<QPointer<PropertyPage>> pages_;
    QHash<int, QPushButton*> buttonById_;
    unsigned flags_ = 0;
    int startPage_ = 0;
    int active_ = -1;
    int guard_ = 0;
};

} // namespace kv
