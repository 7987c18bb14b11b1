#pragma once
// Edit and combo controls that colour their edit field: the combo box follows
// its dialog's query-mode flag (red in query mode, yellow otherwise) and then
// completes typed text from its list; the edit is always yellow.
#include "platform/draw_types.h"

#include <QComboBox>
#include <QLineEdit>

// Which part of a control asks for its colours.
enum class CtlColorKind { Edit, ListBox, Static, Button };

// Colours a control asks for: none means the framework's own.
struct CtlColors {
    bool own = false;
    kv::ColorRef background = kv::kWhite;
    kv::ColorRef text = kv::kBlack;
};

class CExtComboBox : public QComboBox {
public:
    explicit CExtComboBox(QWidget* parent = nullptr, bool dropList = false);

    // The owning dialog's query-mode flag; null: no colouring, no completion.
    const bool* m_pbQueryMode = nullptr;
    bool m_bAutoComplete = true;

    CtlColors OnCtlColor(CtlColorKind kind) const;
    // Key-down: Delete and Backspace stop the next completion, other keys allow it.
    void OnKeyDown(int qtKey);
    // The completion step after each edit change.
    virtual void OnEditUpdateComplete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();
    void hookEdit();
};

class CExtEdit : public QLineEdit {
public:
    explicit CExtEdit(QWidget* parent = nullptr);
    CtlColors OnCtlColor(CtlColorKind kind) const;
};
