/*
 * Colours edit and combo fields and completes text typed into a combo box from its own list. A key
 * press passes through the event filter first, which decides whether completion is allowed; the
 * text change that follows then runs the completion step. The combo box reads its dialog's
 * query-mode flag through a pointer at each paint and each edit, so the dialog needs to send no
 * notice when the flag changes.
 */
#include "forms/ext_controls.h"
#include "platform/dialog.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>

namespace {

constexpr kv::ColorRef kYellow = kv::RGB(255, 255, 0);
constexpr kv::ColorRef kRed = kv::RGB(255, 0, 0);

void setFieldColors(QWidget* w, const CtlColors& c) {
    if (!w)
        return;
    QPalette pal = w->palette();
    const QColor bk = QColor::fromRgb(kv::toQRgb(c.background));
    const QColor fg = QColor::fromRgb(kv::toQRgb(c.text));
    // The combo box calls this from its paint event, and setting a palette asks for another
    // repaint; without this check painting would keep triggering itself.
    if (pal.color(QPalette::Base) == bk && pal.color(QPalette::Text) == fg)
        return;
    pal.setColor(QPalette::Base, bk);
    pal.setColor(QPalette::Text, fg);
    w->setPalette(pal);
}

} // namespace

CExtComboBox::CExtComboBox(QWidget* parent, bool dropList) : QComboBox(parent) {
    setEditable(!dropList);
    setInsertPolicy(QComboBox::NoInsert);
    // Comes after setEditable, because a drop list has no line edit to hook.
    hookEdit();
}

void CExtComboBox::hookEdit() {
    if (QLineEdit* edit = lineEdit()) {
        edit->installEventFilter(this);
        // textEdited is emitted for the user's edits but not for setText, so the completion can
        // rewrite the text without calling itself again.
        connect(edit, &QLineEdit::textEdited, this, [this] { OnEditUpdateComplete(); });
    }
}

CtlColors CExtComboBox::OnCtlColor(CtlColorKind kind) const {
    if ((kind != CtlColorKind::Edit && kind != CtlColorKind::ListBox) || !m_pbQueryMode)
        return {};
    if (*m_pbQueryMode)
        return {true, kRed, kv::kWhite};
    return {true, kYellow, kv::kBlack};
}

void CExtComboBox::OnKeyDown(int qtKey) {
    m_bAutoComplete = qtKey != Qt::Key_Delete && qtKey != Qt::Key_Backspace;
}

void CExtComboBox::OnEditUpdateComplete() {
    if (!m_pbQueryMode || !m_bAutoComplete || !*m_pbQueryMode)
        return;
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    const QString typed = edit->text();
    const int n = int(typed.size());
    // The caret or selection is read before setCurrentIndex and setText, which both move it.
    const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int selEnd = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
    // An entry equal to what is typed comes before those that only begin with it.
    QStringList entries;
    for (int i = 0; i < count(); ++i)
        entries << itemText(i);
    const int found = kv::TypeAheadChoice(entries, typed);
    if (found < 0) {
        edit->setText(typed);
        edit->setSelection(selStart, selEnd - selStart);
        if (selEnd == selStart)
            edit->setCursorPosition(selEnd);
        return;
    }
    // With "Shale" in the list and "Sha" typed, the caret is at 3 = n, so the text becomes "Shale"
    // with "le" selected from position 3.
    setCurrentIndex(found);
    edit->setText(itemText(found)); // also when the index did not change
    // A caret before the end means an edit inside the text: it is put back where it was and no
    // remainder is highlighted.
    if (selEnd < n) {
        edit->setCursorPosition(selStart);
        if (selEnd > selStart)
            edit->setSelection(selStart, selEnd - selStart);
    } else {
        // The completed remainder is highlighted: the next key replaces it.
        edit->setSelection(n, int(edit->text().size()) - n);
    }
}

bool CExtComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        OnKeyDown(static_cast<QKeyEvent*>(event)->key());
    return QComboBox::eventFilter(watched, event);
}

void CExtComboBox::applyColors() {
    const CtlColors edit = OnCtlColor(CtlColorKind::Edit);
    if (edit.own) {
        setFieldColors(lineEdit(), edit);
        setFieldColors(view(), OnCtlColor(CtlColorKind::ListBox));
    }
}

void CExtComboBox::paintEvent(QPaintEvent* event) {
    applyColors(); // the flag belongs to the dialog and may change at any time
    QComboBox::paintEvent(event);
}

CExtEdit::CExtEdit(QWidget* parent) : QLineEdit(parent) {
    setFieldColors(this, OnCtlColor(CtlColorKind::Edit));
}

CtlColors CExtEdit::OnCtlColor(CtlColorKind kind) const {
    if (kind != CtlColorKind::Edit && kind != CtlColorKind::ListBox)
        return {};
    return {true, kYellow, kv::kBlack};
}
