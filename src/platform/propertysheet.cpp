/*
 * Runs a dialog of tabbed pages, each page a dialog of its own that is started when first turned
 * to. Tab clicks and calls from code both end in setActivePage(int), which asks the page being
 * left before it moves active_. The sheet's buttons come to onCommand, which applies or resets the
 * started pages and ends the run. Tab changes that the sheet makes itself are bracketed by guard_,
 * so that tabChanged does not take them for clicks.
 */
#include "platform/propertysheet.h"

#include "platform/dialogunits.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

// ---------------------------------------------------------------------------
// PropertyPage

PropertyPage::PropertyPage(DialogTemplate tmpl, QWidget* parent)
    : Dialog(std::move(tmpl), parent) {}

bool PropertyPage::onSetActive() {
    if (firstSetActive_)
        firstSetActive_ = false;
    else
        updateData(false);
    return true;
}

bool PropertyPage::onKillActive() {
    return updateData(true);
}

bool PropertyPage::onApply() {
    onOK();
    return true;
}

bool PropertyPage::onQueryCancel() {
    return true;
}

void PropertyPage::onReset() {
    onCancel();
}
void PropertyPage::onOK() {}
void PropertyPage::onCancel() {}

void PropertyPage::setModified(bool changed) {
    modified_ = changed;
    if (sheet_)
        sheet_->updateApply();
}

// ---------------------------------------------------------------------------
// PropertySheet

PropertySheet::PropertySheet(const QString& caption, QWidget* parent, int selectPage)
    : ModalWindow(parent), tabs_(new QTabWidget(this)), buttons_(new QHBoxLayout),
      startPage_(selectPage) {
    setWindowTitle(caption);
    setFont(dialogFont());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    // The sheet keeps to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(tabs_);
    layout->addLayout(buttons_);
    buttons_->addStretch(1);
    const struct {
        int id;
        const char* text;
    } standard[] = {{IdOk, "OK"}, {IdCancel, "Cancel"}, {IdApplyNow, "&Apply"}};
    for (const auto& s : standard) {
        auto* b = new QPushButton(QString::fromLatin1(s.text), this);
        b->setAutoDefault(true);
        buttons_->addWidget(b);
        buttonById_.insert(s.id, b);
        const int id = s.id;
        connect(b, &QPushButton::clicked, this, [this, id] { onCommand(id, Notify::Clicked); });
    }
    buttonById_.value(IdOk)->setDefault(true);
    buttonById_.value(IdApplyNow)->setEnabled(false);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
}

PropertySheet::~PropertySheet() {
    // The pages belong to whoever made them, not to the tab widget.
    for (const QPointer<PropertyPage>& p : pages_) {
        if (p) {
            // Without the new parent, Qt would delete the pages as children of the tab widget.
            // Clearing sheet_ keeps a later setModified from calling into a sheet that is gone.
            p->sheet_ = nullptr;
            p->setParent(nullptr);
        }
    }
}

void PropertySheet::addPage(PropertyPage* page) {
    if (!page)
        return;
    page->sheet_ = this;
    // A dialog is a window by default; plain widget flags let it sit inside the tab.
    page->setWindowFlags(Qt::Widget);
    pages_.emplace_back(page);
    // Qt makes the first tab added current and signals it, which must not count as a click.
    ++guard_;
    tabs_->addTab(page, page->title());
    --guard_;
    if (isStarted() && active_ < 0)
        setActivePage(0);
}

void PropertySheet::removePage(PropertyPage* page) {
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i] != page)
            continue;
        ++guard_;
        tabs_->removeTab(static_cast<int>(i));
        --guard_;
        pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
        page->sheet_ = nullptr;
        page->setParent(nullptr);
        const int was = active_;
        // With no active page, setActivePage neither asks the removed page nor returns early on an
        // equal index. Removing active page 1 of 3 in a running sheet turns to min(1, 1) = 1, the
        // page that followed it; removing page 0 while 2 is active only renumbers active_ to 1.
        active_ = -1;
        if (was == static_cast<int>(i) && isStarted() && !pages_.empty())
            setActivePage(std::min<int>(was, pageCount() - 1));
        else if (was > static_cast<int>(i))
            active_ = was - 1;
        else if (was < static_cast<int>(i))
            active_ = was;
        updateApply();
        return;
    }
}

void PropertySheet::addSheetFlags(unsigned flags) {
    flags_ |= flags;
    buttonById_.value(IdApplyNow)->setVisible(!(flags_ & psh::NoApplyNow));
}

int PropertySheet::pageCount() const {
    return static_cast<int>(pages_.size());
}

// Null for an index out of range, -1 (no active page) included, and for a page its owner has
// deleted, whose slot stays in pages_.
PropertyPage* PropertySheet::page(int index) const {
    return index >= 0 && index < pageCount() ? pages_[static_cast<size_t>(index)].data() : nullptr;
}

PropertyPage* PropertySheet::activePage() const {
    return page(active_);
}

bool PropertySheet::setActivePage(PropertyPage* p) {
    for (int i = 0; i < pageCount(); ++i)
        if (page(i) == p)
            return setActivePage(i);
    return false;
}

bool PropertySheet::setActivePage(int index) {
    PropertyPage* next = page(index);
    if (!next)
        return false;
    if (index == active_)
        return true;
    if (PropertyPage* current = activePage()) {
        if (!current->onKillActive()) {
            // The page refused to be left: the tab bar goes back to it, and active_ has not moved.
            ++guard_;
            tabs_->setCurrentIndex(active_);
            --guard_;
            return false;
        }
    }
    active_ = index;
    ++guard_;
    tabs_->setCurrentIndex(index);
    --guard_;
    // Starting comes before onSetActive, which may need the page's controls. A page never turned
    // to stays unstarted, and applyAll and Cancel pass it over.
    if (!next->isStarted())
        next->startDialog();
    next->onSetActive();
    return true;
}

void PropertySheet::tabChanged(int index) {
    if (guard_ > 0 || !isStarted())
        return;
    // The tab bar has already brought the clicked page forward: the page left
    // comes back to the front while it asks about its typing, or the question
    // would stand over another page's values (a new bit's over the last bit's).
    if (active_ >= 0 && index != active_) {
        ++guard_;
        tabs_->setCurrentIndex(active_);
        --guard_;
    }
    // With page 0 active, a click on tab 2 has by now been put back to 0; this call asks page 0
    // and moves to 2 only if it agrees.
    setActivePage(index);
}

void PropertySheet::startSheet() {
    beginRun();
    // Forgets the last run's page, which would otherwise be asked to let go, or be taken as
    // already shown.
    active_ = -1;
    for (const QPointer<PropertyPage>& p : pages_) {
        if (p) {
            // A sheet can run more than once: each page is started afresh when next turned to, and
            // its first activation again skips the reload.
            p->firstSetActive_ = true;
            p->setStarted(false);
            p->modified_ = false;
        }
    }
    updateApply();
    // A start page of 5 among 3 pages becomes 2. The inner max keeps the clamp's upper bound from
    // falling below 0 in a sheet without pages.
    if (!setActivePage(std::clamp(startPage_, 0, std::max(0, pageCount() - 1))))
        setActivePage(0);
    onInitDialog();
}

bool PropertySheet::onInitDialog() {
    return true;
}

bool PropertySheet::applyAll() {
    // The active page goes first, so that by default its typing is in its members before any
    // onApply runs.
    if (PropertyPage* current = activePage(); current && !current->onKillActive())
        return false;
    for (int i = 0; i < pageCount(); ++i) {
        PropertyPage* p = page(i);
        // The first refusal ends the loop: pages before it have already applied, and every page
        // keeps its modified mark.
        if (p && p->isStarted() && !p->onApply())
            return false;
    }
    for (const QPointer<PropertyPage>& p : pages_)
        if (p)
            p->modified_ = false;
    updateApply();
    return true;
}

bool PropertySheet::onCommand(int id, Notify code) {
    if (code != Notify::Clicked)
        return false;
    switch (id) {
    case IdOk:
        if (applyAll())
            endDialog(IdOk);
        else if (PropertyPage* current = activePage())
            current->onSetActive();
        return true;
    case IdApplyNow:
        // Whether applied or refused, the sheet stays open and the active page is activated again,
        // which by default reloads its controls.
        applyAll();
        if (PropertyPage* current = activePage())
            current->onSetActive();
        return true;
    case IdCancel:
        if (PropertyPage* current = activePage(); current && current->isStarted() && !current->onQueryCancel())
            return true;
        for (int i = 0; i < pageCount(); ++i)
            if (PropertyPage* p = page(i); p && p->isStarted())
                p->onReset();
        endDialog(IdCancel);
        return true;
    // Ids from addButton land here unless an override takes them first; false tells it that the
    // base did nothing.
    default:
        return false;
    }
}

bool PropertySheet::pressButton(int id) {
    QPushButton* b = button(id);
    // isHidden stays false for a button that is merely off screen with its sheet, while Apply
    // hidden by NoApplyNow is refused.
    if (!b || !b->isEnabled() || b->isHidden())
        return false;
    b->click();
    return true;
}

QPushButton* PropertySheet::addButton(int id, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setAutoDefault(true);
    // Index 0 lies before the stretch, so extra buttons stand at the left edge, the newest first.
    // An id used twice makes button() find the later one.
    buttons_->insertWidget(0, b);
    buttonById_.insert(id, b);
    connect(b, &QPushButton::clicked, this, [this, id] { onCommand(id, Notify::Clicked); });
    return b;
}

QPushButton* PropertySheet::button(int id) const {
    return buttonById_.value(id, nullptr);
}

void PropertySheet::updateApply() {
    bool any = false;
    for (const QPointer<PropertyPage>& p : pages_)
        any = any || (p && p->modified_);
    buttonById_.value(IdApplyNow)->setEnabled(any);
}

void PropertySheet::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is ignored, but F1 with Shift, Ctrl or Alt goes on to the base class, as
    // does F1 that the page leaves unhandled.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (PropertyPage* current = activePage(); current && current->onHelpInfo())
            return;
    }
    ModalWindow::keyPressEvent(event);
}

} // namespace kv
