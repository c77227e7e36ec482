/*
 * Tests menus loaded from resources and the toolkit's event loop. A Menu or MenuEx loads a named
 * resource. A chooser set through the static Menu::setChooser picks the item in place of the user.
 * track then returns the chosen numeric id and posts the command to its owner window, which
 * receives it only once events are processed. The loop tests check that run returns the code given
 * to quit, and that destroying the main window ends the loop with zero.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTimer>

#include "tests/ui/UiTestSupport.h"
#include "ui/HostWnd.h"
#include "ui/Menu.h"
#include "ui/Toolkit.h"

using namespace kg::ui;
using namespace kg::ui::test;

namespace {
class Owner : public HostWnd {
public:
    // Built from a shipped layout so that create() yields a real window. Numeric menu commands
    // collect in commands, and names from command events that have no sender collect in named.
    Owner() : HostWnd(QStringLiteral("LAYOUT:SYS_XML_MSGBOX")) {}
    std::vector<int> commands;
    QStringList named;

protected:
    void onMenuCommand(int id) override { commands.push_back(id); }
    bool onEvent(Event& e) override {
        // A named menu item arrives as a command event with no sender: choosing "zh_cn" adds to
        // named, never to commands.
        if (e.id == kEventCommand && !e.sender)
            named << e.senderName;
        return true;
    }
};

// The chooser is static and shared by every menu. The destructor resets it to nullptr so that one
// test's chooser does not reach later tracks, and the nested scopes of the third test rely on
// this.
struct ChooserGuard {
    explicit ChooserGuard(Menu::Chooser c) { Menu::setChooser(std::move(c)); }
    ~ChooserGuard() { Menu::setChooser(nullptr); }
};
}  // namespace

TEST(Menus, TheChosenCommandReachesTheOwnerAsAMenuCommand) {
    auto tk = makeShippedToolkit();
    Owner owner;
    owner.create();
    QPoint at;
    // Replaces the interactive pick: it records the position passed to track and returns item 6.
    ChooserGuard guard([&](const Menu& m, const QPoint& pos) {
        at = pos;
        return m.findItem(6);
    });
    MenuEx more;
    ASSERT_TRUE(more.load(QStringLiteral("smenuex:menu_more")));
    EXPECT_EQ(more.track(QPoint(40, 60), &owner, 0, 100), 6);
    EXPECT_EQ(at, QPoint(40, 60));
    // Delivery is posted, so commands stays empty until processEvents runs the queue.
    EXPECT_TRUE(owner.commands.empty());  // posted, as the system posts it
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.commands, std::vector<int>{6});
}

TEST(Menus, TheShippedMenusCarryTheProgramsCommands) {
    auto tk = makeShippedToolkit();
    MenuEx more;
    // The prefix is matched regardless of case: "SMENUEX" here and "smenuex" elsewhere load the
    // same menu.
    ASSERT_TRUE(more.load(QStringLiteral("SMENUEX:menu_more")));
    EXPECT_NE(more.findItem(1), nullptr);
    EXPECT_NE(more.findItem(6), nullptr);
    EXPECT_NE(more.findItem(QStringLiteral("zh_cn")), nullptr);
    EXPECT_NE(more.findItem(QStringLiteral("jp")), nullptr);
    Menu tray;
    ASSERT_TRUE(tray.load(QStringLiteral("SMENU:menu_tray")));
    EXPECT_NE(tray.findItem(6), nullptr);
    // The kind is 0 for a classic menu and 1 for an extended one. It is 2 for anything else,
    // including an SMENU name that does not exist.
    EXPECT_EQ(Menu::kindOf(QStringLiteral("SMENU:menu_tray")), 0);
    EXPECT_EQ(Menu::kindOf(QStringLiteral("smenuex:menu_more")), 1);
    EXPECT_EQ(Menu::kindOf(QStringLiteral("LAYOUT:XML_MAINWND")), 2);
    EXPECT_EQ(Menu::kindOf(QStringLiteral("SMENU:absent")), 2);
    // The kinds do not mix.
    Menu wrong;
    // A classic Menu refuses an extended resource.
    EXPECT_FALSE(wrong.load(QStringLiteral("smenuex:menu_more")));
}

TEST(Menus, ANamedItemReachesTheEventMapAndNothingChosenSendsNothing) {
    auto tk = makeShippedToolkit();
    Owner owner;
    owner.create();
    MenuEx more;
    ASSERT_TRUE(more.load(QStringLiteral("smenuex:menu_more")));
    {
        ChooserGuard guard(
            [](const Menu& m, const QPoint&) { return m.findItem(QStringLiteral("zh_cn")); });
        // track returns 0 for an item found by name, yet still posts that name to the owner.
        EXPECT_EQ(more.track(QPoint(), &owner), 0);
    }
    {
        // Choosing nothing returns 0 and posts nothing, so after processEvents only "zh_cn" has
        // arrived.
        ChooserGuard guard([](const Menu&, const QPoint&) { return nullptr; });
        EXPECT_EQ(more.track(QPoint(), &owner), 0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.named, QStringList{"zh_cn"});
    EXPECT_TRUE(owner.commands.empty());
}

TEST(Loop, TheExitCodeIsTheValueGivenToQuit) {
    // Each round uses a fresh Toolkit. The zero timer fires inside run, so quit is called from the
    // running loop, for zero and negative codes alike.
    for (int code : {0, 1, 42, -3}) {
        Toolkit tk;
        QTimer::singleShot(0, [&tk, code] { tk.quit(code); });
        EXPECT_EQ(tk.run(), code);
        EXPECT_FALSE(tk.isRunning());
    }
}

TEST(Loop, AQuitBeforeTheLoopEndsItAtOnce) {
    Toolkit tk;
    // A quit made before run is remembered: run returns 7 without waiting.
    tk.quit(7);
    EXPECT_EQ(tk.run(), 7);
}

TEST(Loop, DestroyingTheMainWindowEndsTheLoopWithZero) {
    auto tk = makeShippedToolkit();
    HostWnd main(QStringLiteral("LAYOUT:SYS_XML_MSGBOX"));
    main.create();
    // The close is posted and handled inside the loop. run(&main) makes main the main window, so
    // its destruction ends the loop with 0.
    QTimer::singleShot(0, &main, [&main] { main.postMessage(kMsgClose); });
    EXPECT_EQ(tk->run(&main), 0);
    EXPECT_TRUE(main.isDestroyed());
    // Destroyed before the loop (no keyboard at start): the loop returns at once.
    HostWnd second(QStringLiteral("LAYOUT:SYS_XML_MSGBOX"));
    // second is made the main window and destroyed before the loop starts, so run returns 0 at
    // once instead of waiting.
    tk->setMainWindow(&second);
    second.destroyWindow();
    EXPECT_EQ(tk->run(), 0);
}

TEST(Menus, ACheckItemShowsTheStateTheProgramGivesIt) {
    auto tk = makeShippedToolkit();
    MenuEx more;
    ASSERT_TRUE(more.load(QStringLiteral("smenuex:menu_more")));
    const MenuItem* item = more.findItem(7);
    ASSERT_NE(item, nullptr) << "Start with the desktop";
    EXPECT_TRUE(item->checkable);
    EXPECT_FALSE(item->checked);
    EXPECT_FALSE(more.findItem(1)->checkable);
    ASSERT_TRUE(more.setChecked(7, true));
    EXPECT_TRUE(more.findItem(7)->checked);
    ASSERT_TRUE(more.setChecked(7, false));
    EXPECT_FALSE(more.findItem(7)->checked);
    // An id the menu does not hold makes setChecked return false.
    EXPECT_FALSE(more.setChecked(99, true));
}

// Submenus nested far deeper than anyone opens (a damaged file) are read down to the limit;
// before it the reader ran out of stack.
TEST(Menus, SubmenusNestedBeyondTheLimitAreLeftOutAndSaid) {
    // Each format nests 100000 levels, far past the reader's limit; ids run from 1 at the top to
    // 100000 at the bottom.
    constexpr int kLevels = 100000;
    QByteArray classic = "<menu>";
    QByteArray extended = "<menuRoot>";
    for (int i = 0; i < kLevels; ++i) {
        classic += "<item id='" + QByteArray::number(i + 1) + "' text='x'>";
        extended += "<menuItem id='" + QByteArray::number(i + 1) + "' text='x'>";
    }
    for (int i = 0; i < kLevels; ++i) {
        classic += "</item>";
        extended += "</menuItem>";
    }
    classic += "</menu>";
    extended += "</menuRoot>";
    // The index maps the name "deep" under smenu and under smenuex to the two generated files.
    TempResources res{{{"uires.idx",
                        "<resource><smenu><file name='deep' path='deep.xml'/></smenu>"
                        "<smenuex><file name='deep' path='deepex.xml'/></smenuex>"
                        "</resource>"},
                       {"deep.xml", classic},
                       {"deepex.xml", extended}}};
    ASSERT_TRUE(res.ok());
    Toolkit tk;
    ASSERT_TRUE(tk.resources().openFolder(res.folder()));
    DiagnosticCatcher diag;
    Menu menu;
    ASSERT_TRUE(menu.load(QStringLiteral("smenu:deep")));
    MenuEx menuEx;
    ASSERT_TRUE(menuEx.load(QStringLiteral("smenuex:deep")));
    for (const Menu* m : {static_cast<const Menu*>(&menu), static_cast<const Menu*>(&menuEx)}) {
        int depth = 0;
        // Walks down through the first item of each level, counting levels until one is empty.
        for (const std::vector<MenuItem>* level = &m->items(); !level->empty();
             level = &level->front().children) {
            ++depth;
        }
        // Reading stops at eight levels: ids 1 to 8 are kept and id 9 is left out.
        EXPECT_EQ(depth, 8);
        EXPECT_NE(m->findItem(8), nullptr);
        EXPECT_EQ(m->findItem(9), nullptr);
    }
    EXPECT_TRUE(diag.contains(QStringLiteral("nested deeper than")))
        << diag.messages().join('\n').toStdString();
}
