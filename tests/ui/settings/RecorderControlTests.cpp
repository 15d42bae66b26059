/*
 * Drives one recorder widget with synthetic clicks and key presses and checks what it reports
 * through callbacks, state getters and drawn pixels. Each test starts from a recorder without a
 * combo in an active window. A click opens a recording, and later keys are accepted, refused or
 * ignored. The callbacks append to one list, so a test can compare the order of reports as well as
 * their content. Preparing a combo with setCombo adds nothing to that list.
 */
#include "RecorderControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace movlet::testing {
namespace {

// Reported as 6400, or 0x1900: 0x1000 for Control, 0x0800 for Alt and 0x0100 for Meta. Shift would
// add 0x0200.
constexpr auto controlOptionCommand = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// A recorder in an active window, with every callback written down in order.
class Recorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout is already installed on host, so addWidget makes both widgets children of
        // host, which deletes them with itself.
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(control);
        layout->addWidget(other);
        // A plain QWidget takes no focus by default; the policy lets this one serve as the place
        // focus moves to when a test ends a recording.
        other->setFocusPolicy(Qt::StrongFocus);
        // Both numbers are written in decimal, so key code 8 with modifiers 0x1900 becomes "change
        // 8/6400".
        control->onChange = [this](std::optional<KeyCombo> combo) {
            calls.push_back(combo ? "change " + std::to_string(combo->keyCode) + "/" + std::to_string(combo->modifiers)
                                  : "change none");
        };
        control->onConflict = [this](std::optional<QString> owner) {
            calls.push_back(owner ? "conflict " + owner->toStdString() : "conflict none");
        };
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    void startRecording()
    {
        // The point lies left of the clear zone at the right edge, so the click records even when
        // a combo is shown.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(20, 13));
        ASSERT_TRUE(control->isRecording());
    }

    // A key press as X delivers it: with the X keycode of the physical key.
    void pressPhysical(int qtKey, quint32 xKeycode, Qt::KeyboardModifiers modifiers)
    {
        // The fourth argument is the native scan code. sendEvent delivers at once and does not
        // take ownership, so an event on the stack is enough.
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, xKeycode, 0, 0);
        QApplication::sendEvent(control, &press);
    }

    QWidget host;
    RecorderControl* control = new RecorderControl;
    QWidget* other = new QWidget;
    std::vector<std::string> calls;
};

TEST_F(Recorder, StartsIdleAt120By26)
{
    EXPECT_EQ(control->size(), QSize(120, 26));
    EXPECT_FALSE(control->isRecording());
    EXPECT_EQ(control->displayText(), "Record");
}

TEST_F(Recorder, AcceptsAFreeComboByItsPhysicalKey)
{
    startRecording();
    EXPECT_EQ(control->displayText(), "Press keys\u2026");
    EXPECT_TRUE(control->isPulsing());
    pressPhysical(Qt::Key_C, 54, controlOptionCommand);
    // The conflict report comes before the change, so a listener has dropped an old warning by the
    // time the new combo arrives.
    EXPECT_EQ(calls, (std::vector<std::string>{"conflict none", "change 8/6400"}));
    EXPECT_FALSE(control->isRecording());
    EXPECT_FALSE(control->isPulsing());
    EXPECT_EQ(control->displayText(), "Ctrl+Alt+Super+C");
}

TEST_F(Recorder, TheKeyPositionDecidesNotTheLayoutsCharacter)
{
    startRecording();
    // The key right of Tab on an AZERTY keyboard types "a" but is the position of Q.
    pressPhysical(Qt::Key_A, 24, Qt::ControlModifier | Qt::ShiftModifier);
    // X keycode 24 gives key code 12, the position of Q, although the event names Key_A. The
    // modifiers are 0x1000 + 0x0200 = 4608.
    EXPECT_EQ(calls.back(), "change 12/4608");
}

TEST_F(Recorder, FallsBackToTheUsKeyWithoutAnXKeycode)
{
    startRecording();
    // Events made by QTest::keyClick carry scan code 0, so the recorder has just the Qt key to go
    // by: Left becomes 123, and Control with Alt 0x1800 = 6144.
    QTest::keyClick(control, Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(calls.back(), "change 123/6144");
}

TEST_F(Recorder, RefusesAConflictWithAShakeAndKeepsRecording)
{
    control->setCombo(KeyCombo{46, 0x1900});
    // Claims whatever combo it is asked about, so the next key press is sure to conflict.
    control->conflictOwner = [](const KeyCombo&) { return std::optional<QString>("Center"); };
    startRecording();
    pressPhysical(Qt::Key_C, 54, controlOptionCommand);
    EXPECT_EQ(calls, (std::vector<std::string>{"conflict Center"}));
    EXPECT_TRUE(control->isShaking());
    EXPECT_TRUE(control->isRecording());
    // The refused key leaves the earlier combo in place, and no "change" was reported.
    EXPECT_EQ(control->combo(), (KeyCombo{46, 0x1900}));
}

TEST_F(Recorder, IgnoresKeysWithoutModifiersAndModifiersAlone)
{
    startRecording();
    pressPhysical(Qt::Key_A, 38, {});
    // X sets the modifier for the key itself here, so a bare Shift press must not pass as a combo
    // with Shift.
    pressPhysical(Qt::Key_Shift, 50, Qt::ShiftModifier);
    pressPhysical(Qt::Key_Super_L, 133, Qt::MetaModifier);
    QTest::keyClick(control, Qt::Key_Tab); // not taken by focus navigation while recording
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(control->isRecording());
    EXPECT_TRUE(control->hasFocus());
}

TEST_F(Recorder, EscapeKeepsAndDeleteClears)
{
    control->setCombo(KeyCombo{8, 0x1900});
    startRecording();
    // Shift is held on purpose: Escape still cancels and is not taken as a combo.
    pressPhysical(Qt::Key_Escape, 9, Qt::ShiftModifier);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(control->isRecording());
    EXPECT_EQ(control->combo(), (KeyCombo{8, 0x1900}));

    // The first pair fixes the element type, and the second braced list is converted to it.
    for (const auto& [key, keycode] : {std::pair{Qt::Key_Backspace, 22u}, {Qt::Key_Delete, 119u}}) {
        control->setCombo(KeyCombo{8, 0x1900});
        calls.clear();
        startRecording();
        pressPhysical(key, keycode, {});
        EXPECT_EQ(calls, (std::vector<std::string>{"conflict none", "change none"}));
        EXPECT_FALSE(control->combo());
        EXPECT_FALSE(control->isRecording());
    }
}

TEST_F(Recorder, TheClearZoneClearsWheneverAComboIsShown)
{
    // Five pixels from the right edge, x = 115 at the width of 120.
    const QPoint inClearZone(control->width() - 5, 13);
    QTest::mouseClick(control, Qt::LeftButton, {}, inClearZone);
    EXPECT_TRUE(control->isRecording()) << "with no combo the click records";
    EXPECT_TRUE(calls.empty());

    control->setCombo(KeyCombo{8, 0x1900});
    QTest::mouseClick(control, Qt::LeftButton, {}, inClearZone);
    EXPECT_EQ(calls, (std::vector<std::string>{"conflict none", "change none"}));
    EXPECT_TRUE(control->isRecording()) << "clearing leaves the recording state as it was";

    // Losing the focus ends the recording, which sets up the idle case below.
    other->setFocus();
    EXPECT_FALSE(control->isRecording());
    control->setCombo(KeyCombo{8, 0x1900});
    calls.clear();
    QTest::mouseClick(control, Qt::LeftButton, {}, inClearZone);
    // Again the pair "conflict none" and "change none", this time without a recording being
    // started.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(control->isRecording());
}

TEST_F(Recorder, HoverDrawsTheClearButtonOnlyWhenIdle)
{
    control->setCombo(KeyCombo{8, 0x1900});
    const QImage idle = control->grab().toImage();
    // The enter event is sent by hand, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(60, 13), QPointF(60, 13), QPointF(60, 13));
    QApplication::sendEvent(control, &enter);
    ASSERT_TRUE(control->isHovered());
    const QImage hovered = control->grab().toImage();
    const QPoint zoneCentre = control->clearZone().center();
    EXPECT_NE(hovered.pixelColor(zoneCentre), idle.pixelColor(zoneCentre));
    EXPECT_NE(hovered.pixelColor(5, 13), idle.pixelColor(5, 13)) << "the hovered background is darker";
}

// The text's ink: pixels of a column that differ from the background at its top.
int inkIn(const QImage& image, int x)
{
    // The comparison adds 1 for each differing pixel. Row 2 has to be plain background in that
    // column, and the four rows at the top and bottom are left out to keep the border from
    // counting as text.
    int ink = 0;
    for (int y = 4; y < image.height() - 4; ++y) {
        ink += image.pixelColor(x, y) != image.pixelColor(x, 2);
    }
    return ink;
}

TEST_F(Recorder, TheLongestCombosStayInsideTheField)
{
    control->setCombo(KeyCombo{121, 0x1B00});
    EXPECT_EQ(control->displayText(), "Ctrl+Alt+Shift+Super+Page Down");
    EXPECT_EQ(control->accessibleDescription(), "Ctrl+Alt+Shift+Super+Page Down");
    const QImage image = control->grab().toImage();
    // The grabbed image is measured in device pixels: 240 wide for a 120 wide control gives 2, and
    // the columns below are multiplied by it.
    const int scale = image.width() / control->width();
    for (const int x : {3, control->width() - 4}) {
        EXPECT_EQ(inkIn(image, x * scale), 0) << "text drawn at x " << x;
    }
    // Two neighbouring columns are added up because a single one could fall into the gap between
    // two letters. Without this check an empty field would pass the test.
    EXPECT_GT(inkIn(image, control->width() / 2 * scale) + inkIn(image, control->width() / 2 * scale + 1), 0);
}

} // namespace
} // namespace movlet::testing
