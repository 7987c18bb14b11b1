/*
 * Asks for a depth range or a display scale, and opens the annotation list. Each question first
 * looks for an installed answer function and shows its modal dialog only when there is none. Those
 * functions are shared by the whole process and stay in force until replaced; setting an empty one
 * brings the dialog back. A scale travels as text: DisplayScaleItems makes the choices,
 * ScaleOfItem reads the chosen one back, and AskDisplayScale turns inches into a ratio.
 */
#include "layers/rtf_annotation/rtf_annotation_dialogs.h"

#include "app/kelvane_doc.h"
#include "app/log_windows.h"

#include "platform/dialog.h"
#include "platform/sql_text.h"
#include "layers/rtf_annotation/rtf_list_dlg.h"
#include "platform/interaction.h"

#include <QApplication>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace kv::rtfanno {
namespace {

// Being local to the function, the static is constructed on first use and cannot be touched before
// it exists.
std::function<bool(double*, double*)>& rangeAnswer() {
    static std::function<bool(double*, double*)> f;
    return f;
}
std::function<bool(const QStringList&, QString*)>& scaleAnswer() {
    static std::function<bool(const QStringList&, QString*)> f;
    return f;
}

QString Stripped(double v, int decimals) {
    QString s = QString::number(v, 'f', decimals);
    // Zeros are trimmed only behind a decimal point, so 0.50 becomes "0.5" and 10.00 becomes "10",
    // while a plain "10" keeps its zero.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

} // namespace

void SetFormatRangeAnswer(std::function<bool(double*, double*)> answer) {
    rangeAnswer() = std::move(answer);
}

void SetDisplayScaleAnswer(std::function<bool(const QStringList&, QString*)> answer) {
    scaleAnswer() = std::move(answer);
}

// ScaleOfItem parses these texts, so the colon and the inch mark must stay as they are in both
// functions.
QStringList DisplayScaleItems(bool ratio) {
    QStringList items{QStringLiteral("All Scales")};
    if (ratio) {
        for (int n : {5, 10, 15, 20, 48, 96, 120, 160, 180, 200, 240, 360, 480, 500, 600, 1200})
            items << QStringLiteral("1:%1").arg(n);
    } else {
        for (double in : {0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 25.0, 30.0, 40.0, 50.0})
            items << Stripped(in, 2) + QLatin1Char('"');
    }
    return items;
}

// Takes the number after the colon or before the inch mark: "1:240" gives "240" and 0.25" gives
// "0.25". Inches come back as inches; the conversion is left to AskDisplayScale. Zero, negative or
// unreadable numbers give an empty text, which also keeps that later division away from zero.
QString ScaleOfItem(const QString& item, bool ratio) {
    if (item.isEmpty() || item == QLatin1String("All Scales"))
        return {};
    if (ratio) {
        bool ok = false;
        const int n = item.section(QLatin1Char(':'), 1).trimmed().toInt(&ok);
        return ok && n > 0 ? QString::number(n) : QString();
    }
    bool ok = false;
    const double in = item.section(QLatin1Char('"'), 0, 0).trimmed().toDouble(&ok);
    return ok && in > 0 ? Stripped(in, 2) : QString();
}

bool AskFormatRange(double* from, double* to) {
    *from = *to = 0;
    // An installed answer is passed on as it stands, without the rounding applied to typed values.
    if (rangeAnswer())
        return rangeAnswer()(from, to);
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Format Range"));
    auto* form = new QFormLayout(&dlg);
    auto* a = new QLineEdit(QStringLiteral("0"));
    auto* b = new QLineEdit(QStringLiteral("0"));
    form->addRow(QStringLiteral("Depth Interval:"), a);
    form->addRow(QStringLiteral("to"), b);
    form->addRow(new QLabel(QStringLiteral("(Use 0 to 0 for the whole log)")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (kv::execDialog(dlg) != QDialog::Accepted)
        return false;
    // Both texts are parsed before either result is stored, so a refusal leaves the 0 and 0 set at
    // the start. Accepted values are rounded to hundredths: 1234.567 becomes 1234.57.
    const auto f = kv::parseNumber(a->text());
    const auto t = kv::parseNumber(b->text());
    if (!f || !t) {
        ui().messageBox(QStringLiteral("Please enter a number."), QString(), mb::Ok);
        return false;
    }
    *from = std::round(*f * 100) / 100;
    *to = std::round(*t * 100) / 100;
    return true;
}

// An empty scale with a true result means all scales, so callers must test the return value to
// notice a cancel. A choice of 5" is stored as 1200 / 5 = "240", the same text that "1:240" gives.
bool AskDisplayScale(bool ratio, QString* scale) {
    scale->clear();
    const QStringList items = DisplayScaleItems(ratio);
    QString item;
    if (scaleAnswer()) {
        if (!scaleAnswer()(items, &item))
            return false;
    } else {
        QDialog dlg;
        dlg.setWindowTitle(QStringLiteral("Select Scale"));
        auto* form = new QFormLayout(&dlg);
        auto* combo = new QComboBox;
        combo->addItems(items);
        // The box opens with nothing chosen; pressing OK then yields an empty text, which counts
        // as all scales.
        combo->setCurrentIndex(-1);
        form->addRow(QStringLiteral("Choose a scale"), combo);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        form->addRow(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        if (kv::execDialog(dlg) != QDialog::Accepted)
            return false;
        item = combo->currentText();
    }
    *scale = ScaleOfItem(item, ratio);
    // Inch choices are stored as the ratio of their paper length.
    if (!ratio && !scale->isEmpty())
        *scale = QString::number(qRound64(1200.0 / scale->toDouble()));
    return true;
}

// A modal list is deleted here once it closes. A modeless one outlives this call, which is why the
// dialog is created on the heap.
void ShowAnnotationList(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, const QString& group, bool modal) {
    auto* dlg = new CRTFListDlg(QApplication::activeWindow(), db, uwi, group, doc, modal);
    if (modal) {
        kv::execDialog(*dlg);
        delete dlg;
    } else {
        dlg->show();
        // It works on the log: closing the log closes it.
        kv::AttachToLog(dlg, doc);
    }
}

} // namespace kv::rtfanno
