/*
 * Checks the caption and empty page list of a plain property sheet, and the window icon of one
 * built with header images.
 */
#include "forms/ext_property_sheet.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(ExtendedPropertySheet, CaptionAndProgramIcon) {
    CExtendedPropertySheet plain(QStringLiteral("Metafile Options"));
    EXPECT_EQ(plain.windowTitle(), "Metafile Options");
    EXPECT_EQ(plain.pageCount(), 0);

    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(pm));
    CExtendedPropertySheet withHeader(QStringLiteral("Metafile Options"), nullptr, 0, QImage(), QImage());
    EXPECT_FALSE(withHeader.windowIcon().isNull());
    // The icon belongs to the whole application, so later tests would see it if left set.
    QApplication::setWindowIcon(QIcon());
}
