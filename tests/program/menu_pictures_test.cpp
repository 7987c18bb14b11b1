// Pictures of menus 2 and 4 as a user sees them opened one after another:
// each menu and each of its pop-ups drawn offscreen side by side under the
// menu bar. KV_MENU_PICTURES names a folder to keep them in (menu2.png, menu4.png).
#include "program_fixture.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

using kvtest::ProgramTest;

namespace {

// Opens a menu and its pop-ups and draws them; `shown` counts the items.
void DrawOpened(QMenu* menu, std::vector<QImage>& pictures, int& shown) {
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    pictures.push_back(menu->grab().toImage());
    std::vector<QMenu*> popups;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator())
            ++shown;
        if (a->menu())
            popups.push_back(a->menu());
    }
    menu->hide();
    for (QMenu* popup : popups)
        DrawOpened(popup, pictures, shown);
}

// The menu bar above the opened menus, left to right.
QImage MenuPicture(CMainFrame* frame, int& shown) {
    QImage bar = frame->menuBar()->grab().toImage();
    std::vector<QImage> pictures;
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu())
            DrawOpened(a->menu(), pictures, shown);
    int width = 0, height = 0;
    for (const QImage& p : pictures) {
        width += p.width() + 8;
        height = std::max(height, p.height());
    }
    QImage out(std::max(width, bar.width()), bar.height() + 8 + height, QImage::Format_RGB32);
    out.fill(Qt::lightGray);
    QPainter painter(&out);
    painter.drawImage(0, 0, bar);
    int x = 0;
    for (const QImage& p : pictures) {
        painter.drawImage(x, bar.height() + 8, p);
        x += p.width() + 8;
    }
    return out;
}

} // namespace

TEST_F(ProgramTest, MenusTwoAndFourOpenWithEveryItem) {
    // Menu 2 before Connect; menu 4 once connected with a log open.
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.5, "Y"}, {"T2", 1.0, "Y"}});
    kv::profile().writeString("General", "MRU1", "V  LOG1");
    openEntry_ = "V  LOG1";
    CKelvaneApp& app = MakeProgram(false);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    frame->resize(1400, 900);
    frame->show();
    const QString folder = qEnvironmentVariable("KV_MENU_PICTURES");
    for (int menuId : {2, 4}) {
        if (menuId == 4) {
            AcceptConnect(app);
            ASSERT_TRUE(frame->executeCommand(6014));
            ASSERT_NE(GetActiveLogDoc(), nullptr);
        }
        ASSERT_EQ(frame->CurrentMenu(), menuId);
        int shown = 0;
        const QImage picture = MenuPicture(frame, shown);
        EXPECT_GT(picture.height(), frame->menuBar()->height());
        // Menu 2 is short; menu 4 carries every command of the table's menus.
        EXPECT_GT(shown, menuId == 2 ? 15 : 170) << menuId;
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(folder + QStringLiteral("/menu%1.png").arg(menuId)));
            // The window with its bars as they stand after the idle update.
            app.runIdle();
            QCoreApplication::processEvents();
            EXPECT_TRUE(frame->grab().save(folder + QStringLiteral("/window%1.png").arg(menuId)));
        }
    }
}
