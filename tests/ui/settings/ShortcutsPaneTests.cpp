/*
 * Exercises the shortcuts pane from the click to the stored record and the registered hotkeys. The
 * fixture shows the pane, activates its window and registers the shortcuts; a test then records
 * keys, clicks switches or changes the store directly. Results are read in four places: the
 * recorder, the caption with the preview, the saved preferences and the fake hotkey service.
 * Hotkeys are withdrawn while a recorder listens and return afterwards, so the number of
 * registrations also tells whether a recording is over.
 */
#include "FormSection.h"
#include "RecorderControl.h"
#include "SettingsFixture.h"
#include "ShortcutRow.h"
#include "ShortcutsTab.h"
#include "WindowPreview.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>

namespace movlet::testing {
namespace {

// The modifiers stored as 0x1900, which the default combo of the right half uses together with key
// code 124.
constexpr auto controlOptionCommand = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

class ShortcutsPane : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        show(Pane::shortcuts);
        QApplication::setActiveWindow(controller->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        environment->reloadShortcuts(); // as the running application has them
        // Discards the saves made so far, so the tests count from zero.
        newSaves();
    }

    RecorderControl* recorder(WindowAction action)
    {
        return find<RecorderControl>("prefs.shortcuts.recorder." + QString::fromUtf8(rawValue(action).data()));
    }

    // Clicks the action's recorder and presses a key, as X delivers it.
    void recordKey(WindowAction action, int qtKey, quint32 xKeycode, Qt::KeyboardModifiers modifiers)
    {
        RecorderControl* control = recorder(action);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(20, 13));
        ASSERT_TRUE(control->isRecording());
        EXPECT_TRUE(hotKeyService().registrations().empty()) << "hotkeys are off while recording";
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, xKeycode, 0, 0);
        QApplication::sendEvent(control, &press);
    }

    // The unchecked casts here and in preview() hold only while the shortcuts pane is the one
    // shown, as SetUp leaves it.
    QString caption() { return static_cast<ShortcutsTab*>(view().paneView())->captionLabel()->text(); }
    WindowPreview* preview() { return static_cast<ShortcutsTab*>(view().paneView())->preview(); }
};

TEST_F(ShortcutsPane, MarksTheShortcutsThatAreNotLiveWithTheirHolder)
{
    const auto mark = [this](WindowAction action) {
        return find<QLabel>("prefs.shortcuts.refused." + QString::fromUtf8(rawValue(action).data()));
    };
    EXPECT_TRUE(mark(WindowAction::center)->isHidden());

    // The refusal takes effect at the next registration, hence the reload. No holder is known in
    // this case, so the tooltip speaks of another application in general.
    hotKeyService().refusedCombos = {DefaultShortcuts::bindings().at(WindowAction::center)};
    environment->reloadShortcuts();
    EXPECT_FALSE(mark(WindowAction::center)->isHidden());
    EXPECT_EQ(mark(WindowAction::center)->toolTip(), "Not active: another application holds this shortcut.");
    EXPECT_TRUE(mark(WindowAction::left)->isHidden());

    // Lost later, at a keyboard change.
    ASSERT_TRUE(hotKeyService().loseRegistration(DefaultShortcuts::bindings().at(WindowAction::left),
                                                 "Mutter: toggle-tiled-left"));
    // This mark appears without a reload: losing a live registration reaches the pane directly,
    // and the holder's name is carried into the text.
    EXPECT_FALSE(mark(WindowAction::left)->isHidden());
    EXPECT_EQ(mark(WindowAction::left)->accessibleName(), "Not active: held by Mutter: toggle-tiled-left.");

    // The reload registers the whole table again, so it also brings back the shortcut that was
    // lost and not refused.
    hotKeyService().refusedCombos.clear();
    environment->reloadShortcuts();
    EXPECT_TRUE(mark(WindowAction::center)->isHidden());
    EXPECT_TRUE(mark(WindowAction::left)->isHidden());
}

TEST_F(ShortcutsPane, ListsEveryActionByGroupWithItsRecorder)
{
    std::vector<WindowAction> order;
    // findChildren walks the children in their order, so the comparison covers the sequence of the
    // rows as well as their presence.
    for (ShortcutRow* row : view().paneView()->findChildren<ShortcutRow*>()) {
        order.push_back(row->action());
    }
    std::vector<WindowAction> expected;
    for (const ActionGroup group : allActionGroups) {
        for (const WindowAction action : actions(group)) {
            expected.push_back(action);
        }
    }
    EXPECT_EQ(order, expected);
    for (const WindowAction action : allWindowActions) {
        const QString raw = QString::fromUtf8(rawValue(action).data());
        ASSERT_NE(find("prefs.shortcuts.label." + raw), nullptr);
        EXPECT_EQ(recorder(action)->size(), QSize(120, 26));
        EXPECT_EQ(recorder(action)->combo(), DefaultShortcuts::bindings().at(action));
    }
    // Counts by name to show that the option appears once and is not repeated for other groups.
    EXPECT_EQ(view().paneView()->findChildren<QWidget*>("prefs.shortcuts.proportional").size(), 1);
    EXPECT_EQ(caption(), "Hover an action to preview it.");
    EXPECT_EQ(preview()->action(), WindowAction::left);
}

TEST_F(ShortcutsPane, AComboAnotherActionHoldsIsRefusedAndNamed)
{
    recordKey(WindowAction::left, Qt::Key_Right, 114, controlOptionCommand); // the right half's combo
    EXPECT_EQ(record().shortcuts, DefaultShortcuts::bindings());
    EXPECT_EQ(newSaves(), 0);
    EXPECT_EQ(caption(), "Already used by Right Half.");
    EXPECT_TRUE(recorder(WindowAction::left)->isRecording());

    // The action's own combo is no conflict, and accepting it clears the warning.
    QKeyEvent own(QEvent::KeyPress, Qt::Key_Left, controlOptionCommand, 113, 0, 0);
    // Sent without a new click, because the refused key left the recorder listening.
    QApplication::sendEvent(recorder(WindowAction::left), &own);
    EXPECT_EQ(caption(), "Hover an action to preview it.");
    // Accepting the combo the action already had still writes the settings once.
    EXPECT_EQ(newSaves(), 1);
    // The full table makes 17 registrations. They were empty during the recording, so this shows
    // that it has ended.
    EXPECT_EQ(hotKeyService().registrations().size(), 17u) << "registered again after the change";
}

TEST_F(ShortcutsPane, TheSameKeyWithOtherModifiersIsFreeAndSavedOnce)
{
    recordKey(WindowAction::center, Qt::Key_Right, 114, Qt::ControlModifier | Qt::ShiftModifier);
    // Control and Shift give 0x1000 + 0x0200 = 0x1200. The right half keeps key code 124 with
    // 0x1900, so two actions may share a key as long as their modifiers differ.
    EXPECT_EQ(record().shortcuts.at(WindowAction::center), (KeyCombo{124, 0x1200}));
    EXPECT_EQ(record().shortcuts.at(WindowAction::right), (KeyCombo{124, 0x1900}));
    EXPECT_EQ(newSaves(), 1);
    // The text is made of symbols for Control, Shift and the right arrow, where the recorder
    // tested alone spells the names out.
    EXPECT_EQ(recorder(WindowAction::center)->displayText(), "\u2303\u21e7\u2192");
}

TEST_F(ShortcutsPane, ClearingRemovesTheEntryAndRestoreDefaultsBringsTheTableBack)
{
    RecorderControl* snapBack = recorder(WindowAction::snapBack);
    // Four pixels from the right edge lies in the clear zone, so the click removes the combo and
    // starts no recording.
    QTest::mouseClick(snapBack, Qt::LeftButton, {}, QPoint(snapBack->width() - 4, 13));
    EXPECT_FALSE(record().shortcuts.contains(WindowAction::snapBack));
    EXPECT_EQ(snapBack->displayText(), "Record");
    // One fewer than the full 17, as an action without a combo registers nothing.
    EXPECT_EQ(hotKeyService().registrations().size(), 16u);

    // Leaves a refused recording open with its warning showing, so restoring the defaults has to
    // clean up both besides the table.
    recordKey(WindowAction::up, Qt::Key_Down, 116, controlOptionCommand);
    EXPECT_EQ(caption(), "Already used by Bottom Half.");
    newSaves();
    QTest::mouseClick(find<QAbstractButton>("prefs.shortcuts.restoreDefaults"), Qt::LeftButton);
    EXPECT_EQ(record().shortcuts, DefaultShortcuts::bindings());
    EXPECT_EQ(snapBack->combo(), DefaultShortcuts::bindings().at(WindowAction::snapBack));
    EXPECT_EQ(caption(), "Hover an action to preview it.");
    // Would be 0 if the recording left open on the up action were still holding the hotkeys back.
    EXPECT_EQ(hotKeyService().registrations().size(), 17u);
}

TEST_F(ShortcutsPane, TheMasterSwitchUnregistersAndRegistersAgain)
{
    auto* enable = find<QAbstractButton>("prefs.shortcuts.enable");
    EXPECT_EQ(enable->accessibleName(), "Enable Shortcuts");
    ASSERT_TRUE(enable->isChecked());
    QTest::mouseClick(enable, Qt::LeftButton);
    EXPECT_FALSE(record().shortcutsEnabled);
    EXPECT_EQ(newSaves(), 1);
    // The combos stay in the record while the switch is off, which is how the next click can
    // register all 17 again.
    EXPECT_TRUE(hotKeyService().registrations().empty());
    QTest::mouseClick(enable, Qt::LeftButton);
    EXPECT_TRUE(record().shortcutsEnabled);
    EXPECT_EQ(hotKeyService().registrations().size(), 17u);

    auto* proportional = find<QAbstractButton>("prefs.shortcuts.proportional");
    QTest::mouseClick(proportional, Qt::LeftButton);
    EXPECT_FALSE(record().resizeProportionally);
}

// Climbs from the widget itself through its parents to the nearest section, or gives null when
// there is none.
FormSection* sectionOf(QWidget* widget)
{
    for (QObject* o = widget; o; o = o->parent()) {
        if (auto* section = qobject_cast<FormSection*>(o)) {
            return section;
        }
    }
    return nullptr;
}

TEST_F(ShortcutsPane, TheFollowSwitchSitsWithTheWorkspaceActionsAndIsStored)
{
    auto* follow = find<QAbstractButton>("prefs.shortcuts.followWindow");
    EXPECT_EQ(follow->accessibleName(), "Follow the window to its new workspace");
    // Needed before the comparison: two widgets outside any section would both give null and count
    // as equal.
    ASSERT_NE(sectionOf(follow), nullptr);
    EXPECT_EQ(sectionOf(follow), sectionOf(recorder(WindowAction::spaceBelow)));
    EXPECT_TRUE(follow->isChecked());

    QTest::mouseClick(follow, Qt::LeftButton);
    EXPECT_FALSE(record().followWindowToWorkspace);
    EXPECT_EQ(newSaves(), 1);
    // Changes the store behind the switch's back; the next line reads it without running the event
    // loop, so the update has to be immediate.
    store().update([](Preferences& p) { p.followWindowToWorkspace = true; });
    EXPECT_TRUE(follow->isChecked()) << "a change made elsewhere shows at once";
}

TEST_F(ShortcutsPane, HoverPreviewsTheRowUnderThePointer)
{
    // The recorder sits directly in its row, so its parent is the widget that receives enter and
    // leave.
    auto rowOf = [&](WindowAction action) { return static_cast<QWidget*>(recorder(action)->parent()); };
    const QPointF inside(5, 5);
    QEnterEvent enterUp(inside, inside, inside);
    QApplication::sendEvent(rowOf(WindowAction::up), &enterUp);
    EXPECT_EQ(caption(), "Send Window Up");
    EXPECT_EQ(preview()->action(), WindowAction::up);

    // The next row's enter can arrive before the previous row's leave.
    QEnterEvent enterCenter(inside, inside, inside);
    QApplication::sendEvent(rowOf(WindowAction::center), &enterCenter);
    QEvent leave(QEvent::Leave);
    // A late leave from a row that is no longer current must not clear the preview of the row
    // entered since.
    QApplication::sendEvent(rowOf(WindowAction::up), &leave);
    EXPECT_EQ(preview()->action(), WindowAction::center);
    EXPECT_EQ(caption(), "Send Window Center");
    // Leaving the current row goes back to the resting state: the left half in the preview and the
    // hint as caption.
    QApplication::sendEvent(rowOf(WindowAction::center), &leave);
    EXPECT_EQ(preview()->action(), WindowAction::left);
    EXPECT_EQ(caption(), "Hover an action to preview it.");
}

// A recording that outlasts the pulse's first half, ended and begun again: a
// pulse that turned itself round from its own loop signal, restarted after a
// turn, turned again from that signal without end until the stack ran out.
TEST_F(ShortcutsPane, ARecordingBegunAgainAfterARefusedOnePulsesAfresh)
{
    RecorderControl* left = recorder(WindowAction::left);
    recordKey(WindowAction::left, Qt::Key_Right, 114, controlOptionCommand); // the right half's combo
    ASSERT_EQ(caption(), "Already used by Right Half.");
    constexpr int breathMilliseconds = 5000;
    // Both waits are needed: brightness above 0.85 followed by a fall below 0.6 proves that the
    // pulse has turned round before the recording is ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return left->ringOpacity() > 0.85; }, breathMilliseconds));
    ASSERT_TRUE(QTest::qWaitFor([&] { return left->ringOpacity() < 0.6; }, breathMilliseconds))
        << "the ring fades again after its brightest point";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {}, 9, 0, 0);
    QApplication::sendEvent(left, &escape);
    ASSERT_FALSE(left->isRecording());
    const QPointF inside(5, 5);
    QEnterEvent enterUp(inside, inside, inside);
    QApplication::sendEvent(recorder(WindowAction::up)->parentWidget(), &enterUp);
    ASSERT_EQ(preview()->action(), WindowAction::up);

    // The second recording, after the one ended by Escape. Its combo is free, so it closes by
    // itself, and the click below opens a third.
    recordKey(WindowAction::left, Qt::Key_C, 54, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(record().shortcuts.at(WindowAction::left), (KeyCombo{8, 0x1200}));
    QTest::mouseClick(left, Qt::LeftButton, {}, QPoint(20, 13));
    ASSERT_TRUE(left->isRecording());
    EXPECT_TRUE(left->isPulsing());
    // The opacity starts at 0.4; the tolerance of 0.05 allows for the little time the pulse has
    // run since the click. A pulse resumed from its old position could lie well outside it.
    EXPECT_NEAR(left->ringOpacity(), 0.4, 0.05) << "from the start of the pulse";
}

TEST_F(ShortcutsPane, ShowsChangesMadeElsewhere)
{
    // Key code 0 is a real key, the A of the displayed text, so it must not be taken as a missing
    // combo.
    store().setShortcut(KeyCombo{0, 0x0100}, WindowAction::spaceNext);
    EXPECT_EQ(recorder(WindowAction::spaceNext)->displayText(), "\u2318A");
    store().update([](Preferences& p) { p.edgeMargins.left = 400; });
    // The preview follows a margin set in the store without being hovered or reopened; the tiny
    // tolerance only absorbs floating-point rounding.
    EXPECT_NEAR(preview()->tileRect()->x(), 58, 1e-9);
}

} // namespace
} // namespace movlet::testing
