#include "layers/symbol_layers/entry_controls.h"

#include "app/kelvane_doc.h"
#include "layers/symbol_layers/favourites.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "logview/doc_access.h"
#include "platform/profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv::symlayers {

EntryControls AddEntryControls(QDialog* dialog, QGridLayout* grid, int row) {
    EntryControls c;
    c.abundance = new QComboBox(dialog);
    c.abundance->addItem(QString());
    c.abundance->addItems(AbundanceWords());
    c.top = new QLineEdit(dialog);
    c.base = new QLineEdit(dialog);
    c.intervalEntry = new QCheckBox(QStringLiteral("Dbl Click Interval Entry"), dialog);
    c.snap = new QCheckBox(QStringLiteral("Snap To Nearest"), dialog);
    c.save = new QPushButton(QStringLiteral("Save"), dialog);
    c.toolbox = new QPushButton(QStringLiteral("Toolbox"), dialog);
    c.exit = new QPushButton(QStringLiteral("Exit"), dialog);
    c.exit->setDefault(true);
    grid->addWidget(new QLabel(QStringLiteral("Abundance:"), dialog), row, 0);
    grid->addWidget(c.abundance, row, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Top:"), dialog), row + 1, 0);
    grid->addWidget(c.top, row + 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Base:"), dialog), row + 1, 2);
    grid->addWidget(c.base, row + 1, 3);
    grid->addWidget(c.intervalEntry, row + 2, 0, 1, 2);
    grid->addWidget(c.snap, row + 2, 2, 1, 2);
    grid->addWidget(c.toolbox, row + 3, 1);
    grid->addWidget(c.save, row + 3, 2);
    grid->addWidget(c.exit, row + 3, 3);
    QObject::connect(c.exit, &QPushButton::clicked, dialog, &QDialog::close);
    return c;
}

void LoadEntrySwitches(const QString& section, bool* intervalEntry, bool* snap) {
    *intervalEntry = profile().readInt(section, QStringLiteral("IntervalEntry"), 1) != 0;
    *snap = profile().readInt(section, QStringLiteral("SnapToNearest"), 1) != 0;
}

void SaveEntrySwitches(const QString& section, bool intervalEntry, bool snap) {
    profile().writeInt(section, QStringLiteral("IntervalEntry"), intervalEntry ? 1 : 0);
    profile().writeInt(section, QStringLiteral("SnapToNearest"), snap ? 1 : 0);
}

QString ToolboxWord(int type, const QString& userCategory) {
    switch (type) {
    case 29: case 34: return QStringLiteral("sedstructs");
    case 31: case 35: return QStringLiteral("tracefossils");
    case 41: case 44: return QStringLiteral("bio");
    case 42: case 59: return QStringLiteral("geo perm");
    case 53: case 52: return QStringLiteral("diagenesis");
    case 55: case 54: return QStringLiteral("fractures");
    case 36: case 37: return QStringLiteral("rockacc");
    default: return userCategory;
    }
}

void ToggleToolbox(QDialog* builder, CKelvaneDoc* doc, const QString& word, bool bedRestricted) {
    if (auto* open = builder->findChild<CBuilderToolboxDlg*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete open;
        return;
    }
    auto* box = new CBuilderToolboxDlg(doc, word, bedRestricted, builder);
    box->setWindowFlag(Qt::Tool);
    box->show();
}

void ReleaseModelessDialog(QDialog* dialog, CKelvaneDoc* doc) {
    if (!doc || doc->m_pModelessDialog != dialog)
        return;
    doc->m_pModelessDialog = nullptr;
    doc->m_modelessKind = 0;
    doc->m_pModelessOwnerView = nullptr;
    kv::logview::docx::RedrawAllViews(doc);
    dialog->deleteLater();
}

} // namespace kv::symlayers
