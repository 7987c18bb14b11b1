#pragma once
// The property sheet of the metafile options dialog. The forms with a
// watermark or header also take the program's icon; on this platform a sheet
// has no wizard header, so those arguments are accepted and change nothing else.
#include "platform/propertysheet.h"

#include <QImage>

class CExtendedPropertySheet : public kv::PropertySheet {
public:
    CExtendedPropertySheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);
    // Caption from the string table.
    CExtendedPropertySheet(unsigned captionId, QWidget* parent = nullptr, int selectPage = 0);
    CExtendedPropertySheet(const QString& caption, QWidget* parent, int selectPage,
                           const QImage& watermark, const QImage& header);
    CExtendedPropertySheet(unsigned captionId, QWidget* parent, int selectPage,
                           const QImage& watermark, const QImage& header);

private:
    void useProgramIcon();
};
