/*
 * Tests the Qt menu layer. ShortCutToKeySequence turns a TShortCut into a QKeySequence.
 * TQtMenuMirror fills a QMenu from a TMenuItem tree and rebuilds it whenever the menu's
 * aboutToShow fires. The first mirror test builds a tree, mirrors it in front of an existing
 * action, then changes the tree and fires aboutToShow to check the rebuild. The second shows the
 * menu for real, so Qt lays out the separators before the test counts which ones have visible
 * size.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <string>
#include <vector>

#include "foundation/Keys.h"
#include "platform/qt/QtMenus.h"

namespace sarnova {
namespace {

// Lists a menu's entries in order, writing "-" for each separator, so whole layouts can be
// compared at once.
std::vector<std::string> Captions(const QMenu& Menu) {
    std::vector<std::string> Result;
    for (QAction* Action : Menu.actions())
        Result.push_back(Action->isSeparator() ? "-" : Action->text().toStdString());
    return Result;
}

TEST(ShortCutToKeySequence, GivesTheQtKeyWithItsModifiers) {
    const std::pair<TShortCut, QKeySequence> Cases[] = {
        {0, QKeySequence()},
        {'A' | scCtrl, QKeySequence("Ctrl+A")},
        {'7' | scShift | scAlt, QKeySequence("Shift+Alt+7")},
        {VK_F2, QKeySequence("F2")},
        {VK_DELETE | scCtrl, QKeySequence("Ctrl+Del")},
        {VK_F1 + 11, QKeySequence("F12")},
        {0x60 + 4, QKeySequence("4")},
        {VK_SHIFT, QKeySequence()},  // a modifier alone is no shortcut
    };
    // Printing ShortCut with a failure shows which case went wrong.
    for (const auto& [ShortCut, Keys] : Cases) EXPECT_EQ(ShortCutToKeySequence(ShortCut), Keys) << ShortCut;
}

TEST(QtMenuMirror, ShowsTheTreeAndFollowsItWhenTheMenuOpens) {
    QMenu Menu;
    QAction* Last = Menu.addAction("Last");
    TMenuItem Root;
    int Clicks = 0;
    TMenuItem& Run = Root.Add("&Run", [&](TMenuItem&) { ++Clicks; });
    Run.ShortCut = 'R' | scCtrl;
    Root.Add("-");
    TMenuItem& Sub = Root.Add("Sub");
    Sub.Add("Inner").Checked = true;
    Root.Add("Off").Enabled = false;
    Root.Add("Hidden").Visible = false;

    // The items are placed in front of the action passed as the third argument, which is why
    // "Last" stays at the end.
    TQtMenuMirror Mirror(Menu, Root, Last);
    EXPECT_EQ(Captions(Menu), (std::vector<std::string>{"&Run", "-", "Sub", "Off", "Hidden", "Last"}));
    const QList<QAction*> Actions = Menu.actions();
    EXPECT_EQ(Actions[0]->shortcut().toString().toStdString(), "Ctrl+R");
    ASSERT_NE(Actions[2]->menu(), nullptr);
    EXPECT_TRUE(Actions[2]->menu()->actions().at(0)->isChecked());
    EXPECT_FALSE(Actions[3]->isEnabled());
    // Disabled and invisible items still get actions, so the positions in the list match the tree.
    EXPECT_FALSE(Actions[4]->isVisible());
    Actions[0]->trigger();
    EXPECT_EQ(Clicks, 1);

    // The tree changes; the next opening shows it as it is now.
    Root.Delete(1);
    Root.Add("New");
    Sub.Items(0).Checked = false;
    emit Menu.aboutToShow();
    // After the rebuild, the deleted separator is gone and "New" sits before "Last". The submenu's
    // check follows the tree's current value.
    EXPECT_EQ(Captions(Menu), (std::vector<std::string>{"&Run", "Sub", "Off", "Hidden", "New", "Last"}));
    EXPECT_FALSE(Menu.actions().at(1)->menu()->actions().at(0)->isChecked());
    // Actions() holds only the actions made from the tree, five items here, and not the "Last"
    // action.
    EXPECT_EQ(Mirror.Actions().size(), 5u);
}

TEST(QtMenuMirror, SeparatorsAreLinesAndAnEmptyGroupLeavesNoGap) {
    // As the Create menu is built: every group opens with a separator, also one that adds nothing.
    QMenu Menu;
    TMenuItem Root;
    // Four separators go in: one at the start and a pair side by side in the middle.
    for (const char* Caption : {"-", "Box", "Plane", "-", "Polyline", "-", "-", "Frames..."}) Root.Add(Caption);
    TQtMenuMirror Mirror(Menu, Root);
    // Geometry exists only once the menu is shown and laid out, which is why the test pops the
    // menu up and processes events.
    Menu.popup(QPoint(10, 10));
    QApplication::processEvents();
    int Lines = 0;
    for (QAction* Action : Menu.actions()) {
        if (!Action->isSeparator()) continue;
        EXPECT_TRUE(Action->text().isEmpty()) << "a separator with a text is drawn as a heading";
        // Only a separator with a non-empty area on screen counts as a drawn line.
        if (!Menu.actionGeometry(Action).isEmpty()) ++Lines;
    }
    Menu.close();
    // The leading separator and the second of the pair fold away.
    EXPECT_EQ(Lines, 2);
}

}  // namespace
}  // namespace sarnova
