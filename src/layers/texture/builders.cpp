#include "layers/texture/builders.h"

#include "app/kelvane_doc.h"
#include "data/lith_interval_buffer.h"
#include "logview/doc_access.h"
#include "platform/profile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

using namespace kv::texture;

CTextureBuilderDlg::CTextureBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind,
                                       SubIntervalFamily family, Labels labels, QWidget* parent)
    : QDialog(parent), m_editor(doc, buffer, std::move(family)), m_labels(std::move(labels)),
      m_pDoc(doc), m_pBuffer(buffer), m_nKind(kind) {
    setWindowTitle(m_labels.caption);
    setModal(false);
    m_editor.m_strErrorTitle = m_labels.errorTitle;
    auto* form = new QFormLayout(this);
    m_pBedText = new QLabel(QStringLiteral("Not Exists"), this);
    form->addRow(QStringLiteral("Interval:"), m_pBedText);
    m_pEntireValue = new QLineEdit(this);
    form->addRow(QStringLiteral("Entire Interval:"), m_pEntireValue);
    m_pSubValue = new QLineEdit(this);
    form->addRow(QStringLiteral("Sub-Interval:"), m_pSubValue);
    if (m_editor.m_family.modeColumn) {
        m_pSequence = new QComboBox(this);
        m_pSequence->addItems({QString(), QStringLiteral("Fining Upwards"), QStringLiteral("Coarsening Upwards")});
        form->addRow(QStringLiteral("Sequence:"), m_pSequence);
    }
    const QString section = QStringLiteral("CTextureBuilderDlg");
    m_pSnap = new QCheckBox(QStringLiteral("Snap to closest lithology"), this);
    m_pSnap->setChecked(kv::profile().readInt(section, QStringLiteral("SnapTo"), 1) != 0);
    m_pIntervalEntry = new QCheckBox(QStringLiteral("Dbl Click Interval Entry"), this);
    m_pIntervalEntry->setChecked(kv::profile().readInt(section, QStringLiteral("IntervalEntry"), 1) != 0);
    form->addRow(m_pSnap);
    form->addRow(m_pIntervalEntry);
}

CTextureBuilderDlg::~CTextureBuilderDlg() {
    // A builder that another one replaced leaves that one registered.
    UnregisterBuilder(m_pDoc, this, m_nKind);
}

void CTextureBuilderDlg::closeEvent(QCloseEvent* e) {
    const QString section = QStringLiteral("CTextureBuilderDlg");
    kv::profile().writeInt(section, QStringLiteral("SnapTo"), m_pSnap->isChecked() ? 1 : 0);
    kv::profile().writeInt(section, QStringLiteral("IntervalEntry"), m_pIntervalEntry->isChecked() ? 1 : 0);
    QDialog::closeEvent(e);
}

void CTextureBuilderDlg::Register() { RegisterBuilder(m_pDoc, this, m_nKind); }

bool CTextureBuilderDlg::SnapToBeds() const { return m_pSnap->isChecked(); }
bool CTextureBuilderDlg::IntervalEntry() const { return m_pIntervalEntry->isChecked(); }

void CTextureBuilderDlg::showBed() {
    CLithIntervalData& bed = m_editor.Bed();
    if (!m_editor.HasBed()) {
        m_pBedText->setText(QStringLiteral("Not Selected"));
        return;
    }
    m_pBedText->setText(QString::asprintf("%.2lf to %.2lf", bed.m_dTopDepth, bed.m_dBaseDepth).left(50));
}

int CTextureBuilderDlg::SelectInterval(double depth) {
    const int i = m_editor.SelectInterval(depth);
    showBed();
    return i;
}

void CTextureBuilderDlg::RefreshViews() {
    if (!m_pDoc || !m_pBuffer)
        return;
    kv::Rect band(0, std::max(0, m_pDoc->DepthToPixel(m_pBuffer->m_dChangedTop)), 0,
                  std::max(0, m_pDoc->DepthToPixel(m_pBuffer->m_dChangedBase)));
    m_pDoc->updateAllViews(nullptr, m_labels.hint, &band);
}

bool CTextureBuilderDlg::AddSubInterval(double a, double b, const CSubIntervalEditor::RowFiller& fill) {
    const bool ok = m_editor.AddSubInterval(a, b, fill, m_labels.addSub, m_labels.entireFromSub);
    showBed();
    if (ok)
        RefreshViews();
    return ok;
}

bool CTextureBuilderDlg::SaveEntire(const CSubIntervalEditor::RowFiller& fill) {
    const bool ok = m_editor.SaveEntire(fill, m_labels.saveEntire);
    if (ok)
        RefreshViews();
    return ok;
}

bool CTextureBuilderDlg::DeleteSubAt(double depth) {
    const bool ok = m_editor.DeleteSubAt(depth, m_labels.deleteSub);
    if (ok)
        RefreshViews();
    return ok;
}

bool CTextureBuilderDlg::DeleteEntire() {
    const bool ok = m_editor.DeleteEntire(m_labels.deleteEntire);
    if (ok) {
        m_pBedText->setText(QStringLiteral("Not Exists"));
        RefreshViews();
    }
    return ok;
}

bool CTextureBuilderDlg::UpdateSubAt(double depth, const CSubIntervalEditor::RowFiller& change,
                                     const QString& label) {
    const bool ok = m_editor.UpdateSubAt(depth, change, label);
    if (ok)
        RefreshViews();
    return ok;
}

namespace kv::texture {

CTextureBuilderDlg* CreateBuilder(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind, bool matrix) {
    CTextureBuilderDlg::Labels l;
    SubIntervalFamily family;
    switch (kind) {
    case kToolGrainSize:
        family = SubIntervalFamily::GrainSize(matrix);
        l.caption = matrix ? QStringLiteral("Grain Size Matrix Builder") : QStringLiteral("Grain Size Builder");
        l.addSub = matrix ? QStringLiteral("Grain Size Matrix Sub Interval") : QStringLiteral("Grain Size Sub Interval");
        l.saveEntire = l.entireFromSub = QStringLiteral("Grain Size Entire Interval");
        l.deleteSub = matrix ? QStringLiteral("Grain Size Matrix Delete") : QStringLiteral("Grain Size Delete");
        l.deleteEntire = matrix ? QStringLiteral("Grain Size Matrix Delete Entire")
                                : QStringLiteral("Grain Size Delete Entire");
        l.errorTitle = QStringLiteral("Grain Size Error");
        l.hint = 0x22;
        break;
    case kToolCarbTexture:
        family = SubIntervalFamily::CarbTexture(matrix);
        l.caption = matrix ? QStringLiteral("Carbonate Texture Matrix Builder")
                           : QStringLiteral("Carbonate Texture Builder");
        l.addSub = QStringLiteral("Carbonate Tex. Sub Interval");
        l.saveEntire = l.entireFromSub = QStringLiteral("Carbonate Tex. Entire Interval");
        l.deleteSub = QStringLiteral("Carbonate Tex. Delete Sub");
        l.deleteEntire = QStringLiteral("Carbonate Tex. Delete Entire");
        l.errorTitle = QStringLiteral("Carbonate Texture Error");
        l.hint = kHintCarbTexture;
        break;
    case kToolPorosityGrade:
        family = SubIntervalFamily::Category(QStringLiteral("por"), true);
        l.caption = QStringLiteral("Porosity Builder");
        l.addSub = QStringLiteral("Porosity Grade: Add Sub");
        l.saveEntire = l.entireFromSub = QStringLiteral("Porosity Grade: Save Major");
        l.deleteSub = QStringLiteral("Porosity Grade: Delete Sub");
        l.deleteEntire = QStringLiteral("Porosity Grade: Delete Major");
        l.errorTitle = QStringLiteral("Porosity Grade Error");
        l.hint = kHintPorosityGrade;
        break;
    case kToolFramework:
        family = SubIntervalFamily::Category(QStringLiteral("fwk"), false);
        l.caption = QStringLiteral("Framework Builder");
        l.addSub = QStringLiteral("Add Framework [Sub Interval]");
        l.saveEntire = l.entireFromSub = QStringLiteral("Add Framework [Entire Interval]");
        l.deleteSub = QStringLiteral("Delete Framework [Sub Interval]");
        l.deleteEntire = QStringLiteral("Delete Framework [Entire Interval]");
        l.errorTitle = QStringLiteral("Framework Error");
        l.hint = kHintFramework;
        break;
    case kToolRounding:
    case kToolSorting: {
        const bool rounding = kind == kToolRounding;
        family = SubIntervalFamily::Category(rounding ? QStringLiteral("rnd") : QStringLiteral("srt"), true);
        const QString what = rounding ? QStringLiteral("Rounding") : QStringLiteral("Sorting");
        l.caption = what + QStringLiteral(" Builder");
        l.addSub = what + QStringLiteral(" Sub Interval");
        l.saveEntire = l.entireFromSub = what + QStringLiteral(" Entire Interval");
        l.deleteSub = what + QStringLiteral(" Delete Sub");
        l.deleteEntire = what + QStringLiteral(" Delete Entire");
        l.errorTitle = what + QStringLiteral(" Error");
        l.hint = rounding ? 0x102 : kHintSorting;
        break;
    }
    case kToolPorosityType:
        family = SubIntervalFamily::CategoryTypes(QStringLiteral("por"));
        l.caption = QStringLiteral("Porosity Type Builder");
        l.addSub = QStringLiteral("Add Porosity Type");
        l.deleteSub = QStringLiteral("Delete Porosity Type");
        l.errorTitle = QStringLiteral("Porosity Type Error");
        l.hint = 0x12;
        break;
    default:
        return nullptr;
    }
    auto* dlg = new CTextureBuilderDlg(doc, buffer, kind, family, l);
    if (kind == kToolPorosityType)
        dlg->m_pSubValue->setText(QStringLiteral("intgran"));
    return dlg;
}

CTextureBuilderDlg* OpenTextureBuilder(const CKelvaneDoc* doc, int kind) {
    return dynamic_cast<CTextureBuilderDlg*>(OpenBuilder(doc, kind));
}

CTextureBuilderDlg* OpenBuilderFor(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind, bool matrix) {
    if (!doc || !buffer)
        return nullptr;
    CTextureBuilderDlg* b = OpenTextureBuilder(doc, kind);
    if (b && b->IsMatrixMode() == matrix) {
        b->raise();
        b->activateWindow();
    } else {
        doc->CloseModelessDialog();
        b = CreateBuilder(doc, buffer, kind, matrix);
        if (!b)
            return nullptr;
        b->setAttribute(Qt::WA_DeleteOnClose);
        b->Register();
        b->show();
    }
    b->SelectInterval(kv::logview::docx::CursorDepth(doc));
    return b;
}

bool AddDraggedSubInterval(CTextureBuilderDlg& builder, CKelvaneDoc* doc,
                           const CSubIntervalEditor::RowFiller& fill) {
    double top = kv::logview::docx::PressDepth(doc), base = kv::logview::docx::DragDepth(doc);
    if (top > base)
        std::swap(top, base);
    if (builder.SnapToBeds()) {
        if (builder.m_editor.SelectInterval(top) < 0)
            builder.m_editor.SelectInterval(base);
        if (builder.m_editor.HasBed()) {
            const CLithIntervalData& bed = builder.m_editor.Bed();
            const double ppu = kv::logview::docx::PixelsPerUnit(doc);
            const double q = ppu > 0 ? 24.0 / ppu : 0.0; // a quarter inch at 96 dpi
            if (std::fabs(top - bed.m_dTopDepth) <= q)
                top = bed.m_dTopDepth;
            if (std::fabs(base - bed.m_dBaseDepth) <= q)
                base = bed.m_dBaseDepth;
        }
    }
    return builder.AddSubInterval(top, base, fill);
}

} // namespace kv::texture
