/*
 * Forwards caption, parent and starting page to kv::PropertySheet, first turning a numeric caption
 * into text with LoadResString; the two constructors that take images leave them unnamed and add
 * the application's window icon.
 */
#include "forms/ext_property_sheet.h"

#include "common/message_box.h"

#include <QApplication>

CExtendedPropertySheet::CExtendedPropertySheet(const QString& caption, QWidget* parent,
                                               int selectPage)
    : kv::PropertySheet(caption, parent, selectPage) {}

CExtendedPropertySheet::CExtendedPropertySheet(unsigned captionId, QWidget* parent, int selectPage)
    : kv::PropertySheet(LoadResString(captionId), parent, selectPage) {}

CExtendedPropertySheet::CExtendedPropertySheet(const QString& caption, QWidget* parent,
                                               int selectPage, const QImage&, const QImage&)
    : kv::PropertySheet(caption, parent, selectPage) {
    useProgramIcon();
}

CExtendedPropertySheet::CExtendedPropertySheet(unsigned captionId, QWidget* parent, int selectPage,
                                               const QImage&, const QImage&)
    : kv::PropertySheet(LoadResString(captionId), parent, selectPage) {
    useProgramIcon();
}

// Reads the icon once, during construction: a later change of the application's icon does not
// replace the one set here.
void CExtendedPropertySheet::useProgramIcon() {
    setWindowIcon(QApplication::windowIcon());
}
