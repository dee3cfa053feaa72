/*
 * Applies the menu rules to a real window and compares the enabled, visible and checked state of
 * its menus and items before and after. A snapshot is taken, the listed changes are written into
 * it, the rule runs, and a second snapshot has to match, so a side effect on an unlisted item also
 * fails the test. The later tests look at rules that overlap, such as a zoom or edit mode begun in
 * clip mode, and at rules reached by triggering the menu item instead of calling the function.
 */
#include "tests/ui/main/window_fixture.h"
#include "ui/main/menu_state.h"

#include <map>

namespace tavo::test {
namespace {

// The enabled, visible and checked state of every item and top-level menu, by name.
struct ItemState {
    bool enabled, visible, checked;
    // Lets EXPECT_EQ compare two whole snapshots, since comparing maps needs equality of their
    // values.
    friend bool operator==(const ItemState&, const ItemState&) = default;
};
using MenuSnapshot = std::map<std::string, ItemState>;

class MenuStateTest : public WindowTest {
protected:
    const MainMenu& menu() const { return window->menu(); }

    MenuSnapshot snapshot() const {
        MenuSnapshot state;
        for (QAction* item : window->findChildren<QAction*>()) {
            // Unnamed actions would all share the empty key and overwrite each other, so they stay
            // out of the snapshot.
            if (!item->objectName().isEmpty()) {
                state[item->objectName().toStdString()] = {item->isEnabled(), item->isVisible(),
                                                           item->isChecked()};
            }
        }
        for (QMenu* top : window->findChildren<QMenu*>()) {
            // A menu is enabled and shown through its menuAction, the entry in the menu bar, but
            // is recorded under the menu's own name. The checked field is fixed at false so that
            // kOn, kOff and kHidden fit menus as well as items.
            const QAction* bar = top->menuAction();
            state[top->objectName().toStdString()] = {bar->isEnabled(), bar->isVisible(), false};
        }
        return state;
    }

    // Applies a rule and checks that exactly the named items changed, as listed.
    void expectRuleSets(void (*rule)(const MainMenu&),
                        const std::map<std::string, ItemState>& changes) {
        // Starts from the state at the time of the call, so rules applied one after another in a
        // test build on each other.
        MenuSnapshot expected = snapshot();
        for (const auto& [name, state] : changes) {
            // Without this check the assignment below would add a misspelt name as a new entry. A
            // failure leaves just this helper; the calling test goes on.
            ASSERT_TRUE(expected.count(name)) << name;
            expected[name] = state;
        }
        rule(menu());
        EXPECT_EQ(snapshot(), expected);
    }
};

constexpr ItemState kOff{false, true, false};
constexpr ItemState kOn{true, true, false};
constexpr ItemState kOnChecked{true, true, true};
constexpr ItemState kHidden{false, false, false}; // Qt counts a hidden action as disabled

// The order of the calls matters: standardViewShown undoes zoomApplied, and clipModeOff undoes
// clipModeOn. A listed state need not differ from the one before; MENUETC, for instance, is
// already enabled when editModeOff lists it.
TEST_F(MenuStateTest, EachRuleSetsExactlyItsItems) {
    expectRuleSets(menu_state::windowCreated, {{"MNUPTN", kHidden}});
    expectRuleSets(menu_state::zoomApplied,
                   {{"VIEWMODE", kOff}, {"BIDPRT", kOff}, {"FILOpen", kOff}, {"BMPSAVE", kOff}});
    expectRuleSets(menu_state::standardViewShown,
                   {{"VIEWMODE", kOn}, {"BIDPRT", kOn}, {"FILOpen", kOn}, {"BMPSAVE", kOn}});
    expectRuleSets(menu_state::clipModeOn, {{"BIDCUT", kOnChecked},
                                            {"BIDPRT", kOff},
                                            {"MNUCOLOR", kOff},
                                            {"FILOpen", kOff},
                                            {"MENUETC", kOff}});
    expectRuleSets(
        menu_state::clipModeOff,
        {{"BIDCUT", kOn}, {"BIDPRT", kOn}, {"MNUCOLOR", kOn}, {"FILOpen", kOn}, {"MENUETC", kOn}});
    expectRuleSets(menu_state::editModeOn, {{"PAINT", kOnChecked},
                                            {"BIDPRT", kOff},
                                            {"MNUCOLOR", kOff},
                                            {"FILOpen", kOff},
                                            {"BIDCUT", kOff},
                                            {"BIDBAI", kOff},
                                            {"MNUPTN", kOn}});
    // Marks a tool first, so that the unchecked MNUBOX expected below shows that editModeOff
    // clears the mark.
    menu().MNUBOX->setChecked(true);
    expectRuleSets(menu_state::editModeOff, {{"PAINT", kOn},
                                             {"MNULINE", kOn},
                                             {"MNUBOX", kOn},
                                             {"MNUPNT", kOn},
                                             {"BIDPRT", kOn},
                                             {"MNUCOLOR", kOn},
                                             {"FILOpen", kOn},
                                             {"MENUETC", kOn},
                                             {"BIDCUT", kOn},
                                             {"BIDBAI", kOn},
                                             {"MNUPTN", kHidden}});
}

TEST_F(MenuStateTest, ClipModeLeavesEditAndZoomReachable) {
    menu_state::clipModeOn(menu());
    EXPECT_TRUE(menu().PAINT->isEnabled());
    EXPECT_TRUE(menu().BIDBAI->menuAction()->isEnabled());
    EXPECT_TRUE(menu().VIEWMODE->menuAction()->isEnabled());
}

TEST_F(MenuStateTest, ZoomInClipModeDisablesTheWholeEditMenu) {
    menu_state::clipModeOn(menu());
    // Triggering the item runs the connected command, which applies the zoom rule; the clip mark
    // has to survive that.
    action("BAI1_2")->trigger();
    EXPECT_FALSE(menu().VIEWMODE->menuAction()->isEnabled());
    EXPECT_TRUE(menu().BIDCUT->isChecked());
    action("BIEWSTD")->trigger();
    EXPECT_TRUE(menu().VIEWMODE->menuAction()->isEnabled());
}

TEST_F(MenuStateTest, LeavingEditModeEnablesWhatClipModeDisabled) {
    menu_state::clipModeOn(menu());
    menu_state::editModeOn(menu());
    EXPECT_FALSE(menu().MENUETC->menuAction()->isEnabled()); // still from clip mode
    // Edit mode's end enables the shared items without regard to clip mode, which is still marked
    // as on.
    menu_state::editModeOff(menu());
    for (QAction* item : {menu().BIDPRT, menu().MNUCOLOR, menu().FILOpen,
                          menu().MENUETC->menuAction(), menu().BIDCUT}) {
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    }
    // The rule enables BIDCUT but leaves its mark alone. EachRuleSetsExactlyItsItems sees it
    // unchecked because clipModeOff ran there before.
    EXPECT_TRUE(menu().BIDCUT->isChecked());
}

TEST_F(MenuStateTest, OneToolAtATimeAndChoosingTheCheckedToolLeavesNone) {
    auto checkedTools = [&] {
        // Joins the names of the checked tools, so two marks at once would show as "MNULINEMNUBOX"
        // and none as an empty string.
        std::string names;
        for (QAction* tool : {menu().MNULINE, menu().MNUBOX, menu().MNUPNT}) {
            names += tool->isChecked() ? tool->objectName().toStdString() : "";
        }
        return names;
    };
    menu_state::toolChosen(menu(), *menu().MNULINE);
    EXPECT_EQ(checkedTools(), "MNULINE");
    menu_state::toolChosen(menu(), *menu().MNUPNT);
    EXPECT_EQ(checkedTools(), "MNUPNT");
    menu_state::toolChosen(menu(), *menu().MNUPNT);
    EXPECT_EQ(checkedTools(), "");
}

TEST_F(MenuStateTest, ChoosingACheckableItemLeavesItsMarkToTheCommand) {
    // Without the clip mode command, whose own rule sets the mark.
    QObject::disconnect(menu().BIDCUT, &QAction::triggered, window.get(), nullptr);
    // Starts as true, so the false expected below also proves that the connected lambda ran.
    bool seenBefore = true;
    QObject::connect(menu().BIDCUT, &QAction::triggered, window.get(),
                     [&] { seenBefore = menu().BIDCUT->isChecked(); });
    menu().BIDCUT->trigger();
    EXPECT_FALSE(seenBefore); // the command sees the mark as it was
    EXPECT_FALSE(menu().BIDCUT->isChecked());
}

TEST_F(MenuStateTest, ZoomAndStandardViewCommandsApplyTheirRules) {
    for (const char* factor : {"BAI1_4", "BAI1_3", "BAI1_2", "BAI1_15", "BAI2"}) {
        SCOPED_TRACE(factor);
        action(factor)->trigger();
        for (QAction* item :
             {menu().VIEWMODE->menuAction(), menu().BIDPRT, menu().FILOpen, menu().BMPSAVE}) {
            EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
        }
        // The zoom menu and BIEWSTD have to stay enabled during a zoom, as the loop uses BIEWSTD
        // to get back before it tries the next factor.
        EXPECT_TRUE(menu().BIDBAI->menuAction()->isEnabled());
        EXPECT_TRUE(menu().BIEWSTD->isEnabled());
        action("BIEWSTD")->trigger();
        for (QAction* item :
             {menu().VIEWMODE->menuAction(), menu().BIDPRT, menu().FILOpen, menu().BMPSAVE}) {
            EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace tavo::test
