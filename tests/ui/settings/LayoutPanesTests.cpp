/*
 * Tests the margins, partitions and shortcuts panes by typing, clicking and moving sliders, then
 * comparing three things: the record in memory, what the widgets show and how often the store
 * saved. The fixture class adds helpers that bring a pane to the front and type into a field. Two
 * tests work without a window, on the text of the margins warning and on number formatting.
 * Sliders count in ten-thousandths, so position 2500 is a ratio of 0.25.
 */
#include "MarginsTab.h"
#include "NumberField.h"
#include "PreviewHeader.h"
#include "SegmentedChoice.h"
#include "SettingsFixture.h"
#include "WindowPreview.h"
#include "model/PreferencesCoding.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <limits>

namespace movlet::testing {
namespace {

class LayoutPanes : public SettingsFixture {
protected:
    void activate(Pane pane)
    {
        show(pane);
        // The fields need keyboard focus, which Qt gives only within an active window.
        QApplication::setActiveWindow(controller->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        // Clears the count, so that saves made while the pane came up are not blamed on the test's
        // own edits.
        newSaves();
    }

    // Types into the field and ends editing with Return.
    void type(const QString& identifier, const QString& text)
    {
        auto* field = find<QLineEdit>(identifier);
        field->setFocus();
        // With everything selected, the typed characters replace the old number instead of adding
        // to it.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    QString shown(const QString& identifier) { return find<QLineEdit>(identifier)->text(); }
    PreviewHeader* header() { return view().paneView()->findChild<PreviewHeader*>(); }
};

TEST_F(LayoutPanes, MarginFieldsStoreWhatIsTypedButNeverBelowZero)
{
    activate(Pane::margins);
    EXPECT_EQ(header()->captionLabel()->text(), "Full Screen, with your margins applied");
    type("prefs.margins.edge.top", "-10");
    EXPECT_EQ(record().edgeMargins.top, 0);
    EXPECT_EQ(shown("prefs.margins.edge.top"), "0");
    // A value brought up to 0 is still stored by one save, and the field shows the corrected
    // number in place of what was typed.
    EXPECT_EQ(newSaves(), 1);

    type("prefs.margins.edge.top", "100");
    EXPECT_EQ(record().edgeMargins.top, 100);
    EXPECT_NEAR(header()->preview()->tileRect()->y(), 17.98, 1e-9);

    type("prefs.margins.partition.horizontal", "12");
    EXPECT_EQ(record().partitionMargins.horizontal, 12);
    EXPECT_EQ(find<QLineEdit>("prefs.margins.partition.horizontal")->accessibleName(), "Horizontal");
}

TEST_F(LayoutPanes, MarginsThatLeaveNoRoomAreExplained)
{
    activate(Pane::margins);
    auto* warning = find<QLabel>("prefs.margins.noRoom");
    EXPECT_TRUE(warning->isHidden());
    type("prefs.margins.edge.top", "99999");
    EXPECT_FALSE(warning->isHidden());
    EXPECT_EQ(warning->text(), "These margins leave no room for windows on the 1440 \u00d7 900 display: no action can "
                               "place a window there.");
    // Switched off, the margins take nothing; back on, the warning is back.
    QTest::mouseClick(find<QAbstractButton>("prefs.margins.edge.enabled"), Qt::LeftButton);
    EXPECT_TRUE(warning->isHidden());
    QTest::mouseClick(find<QAbstractButton>("prefs.margins.edge.enabled"), Qt::LeftButton);
    EXPECT_FALSE(warning->isHidden());
    // The usable height is 880 of the display's 900, so a top margin of 879 leaves exactly one
    // point.
    type("prefs.margins.edge.top", "879");
    EXPECT_TRUE(warning->isHidden()) << "one point of height is room";
}

TEST(MarginsWarning, NamesEveryDisplayWithoutRoom)
{
    const std::vector<DisplayInfo> displays{{1, {0, 0, 1440, 900}, {0, 25, 1440, 875}},
                                            {2, {1440, 0, 2560, 1440}, {1440, 0, 2560, 1440}},
                                            {3, {4000, 0, 1024, 768}, {4000, 0, 1024, 768}}};
    // The 1500 is the right margin. It uses up the widths 1440 and 1024 but leaves 1060 of 2560,
    // so the second display is not named.
    EXPECT_EQ(MarginsTab::noRoomWarning({true, 0, 0, 1500, 0}, displays),
              "These margins leave no room for windows on the 1440 \u00d7 900 and 1024 \u00d7 768 displays: no "
              "action can place a window there.");
    // 3000 exceeds all three widths. Each display named brings one multiplication sign, so
    // counting the signs counts the displays.
    EXPECT_EQ(MarginsTab::noRoomWarning({true, 0, 0, 3000, 0}, displays).count("\u00d7"), 3);
    // The narrowest display still has 24 points left: 1024 less 1000.
    EXPECT_TRUE(MarginsTab::noRoomWarning({true, 0, 0, 1000, 0}, displays).isEmpty());
    EXPECT_TRUE(MarginsTab::noRoomWarning({true, 99999, 0, 0, 0}, {}).isEmpty()) << "no display, nothing to say";
}

TEST_F(LayoutPanes, TextThatIsNoNumberChangesNothing)
{
    activate(Pane::margins);
    type("prefs.margins.edge.left", "24");
    newSaves();
    for (const QString& text : {QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("inf"), QStringLiteral("nan")}) {
        type("prefs.margins.edge.left", text);
        EXPECT_EQ(record().edgeMargins.left, 24) << text.toStdString();
        EXPECT_EQ(shown("prefs.margins.edge.left"), "24") << text.toStdString();
    }
    // Rejected text must not even write the old value again, so no save at all is expected over
    // the whole loop.
    EXPECT_EQ(newSaves(), 0);
}

TEST_F(LayoutPanes, SwitchesWriteOnlyTheirFlag)
{
    activate(Pane::margins);
    type("prefs.margins.edge.right", "30");
    auto* enabled = find<QAbstractButton>("prefs.margins.edge.enabled");
    EXPECT_EQ(enabled->accessibleName(), "Enable Screen Edge Margins");
    QTest::mouseClick(enabled, Qt::LeftButton);
    EXPECT_FALSE(record().edgeMargins.enabled);
    EXPECT_EQ(record().edgeMargins.right, 30);
    // The fields stay open to editing while the margins are switched off.
    EXPECT_TRUE(find("prefs.margins.edge.right")->isEnabled());
    QTest::mouseClick(enabled, Qt::LeftButton);
    // Comparing the whole value shows that 30 came through off and on again and that the other
    // sides were not touched.
    EXPECT_EQ(record().edgeMargins, (EdgeMargins{true, 0, 0, 30, 0}));
}

TEST_F(LayoutPanes, RatioSlidersWriteEveryStepAndSwitchThePreview)
{
    activate(Pane::partitions);
    EXPECT_EQ(header()->preview()->action(), WindowAction::left);
    EXPECT_EQ(header()->captionLabel()->text(), "Send Window Left");

    // One single step is 0.01, which takes the ratio from 0.50 to 0.51. The preview follows the
    // ratio edited last, so it changes from a half to a quarter.
    find<QSlider>("prefs.partitions.quarter.vertical.slider")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(record().quarterScreenRatio.vertical, 0.51, 1e-12);
    EXPECT_EQ(header()->preview()->action(), WindowAction::upperLeft);
    EXPECT_EQ(header()->captionLabel()->text(), "Send Window Upper Left");
    EXPECT_EQ(find<QLabel>("prefs.partitions.quarter.vertical.value")->text(), "51%");

    auto* split = find<QSlider>("prefs.partitions.split.horizontal.slider");
    newSaves();
    // The slider ends at 0.05 rather than 0, so neither side of the split can be dragged away
    // entirely. This jump happens without a drag and is saved at once.
    split->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_DOUBLE_EQ(record().splitScreenRatio.horizontal, 0.05);
    EXPECT_EQ(find<QLabel>("prefs.partitions.split.horizontal.value")->text(), "5%");
    EXPECT_EQ(header()->preview()->action(), WindowAction::left);
    EXPECT_EQ(newSaves(), 1);

    QTest::mouseClick(find<QAbstractButton>("prefs.partitions.split.reset"), Qt::LeftButton);
    EXPECT_EQ(record().splitScreenRatio, SplitRatio::centered);
    EXPECT_NEAR(record().quarterScreenRatio.vertical, 0.51, 1e-12) << "the other ratio keeps its value";
}

TEST_F(LayoutPanes, ADraggedSliderWritesEveryValueAndSavesWhenLetGo)
{
    activate(Pane::partitions);
    auto* split = find<QSlider>("prefs.partitions.split.horizontal.slider");
    newSaves();
    // Marks the slider as held, as a pressed mouse button would. Until it is let go, each position
    // reaches the record but none is saved: 4000 gives 0.4, 2500 gives 0.25.
    split->setSliderDown(true);
    for (const int position : {4000, 3000, 2500}) {
        split->setSliderPosition(position);
        EXPECT_DOUBLE_EQ(record().splitScreenRatio.horizontal, position / 10000.0);
    }
    EXPECT_EQ(find<QLabel>("prefs.partitions.split.horizontal.value")->text(), "25%");
    EXPECT_EQ(newSaves(), 0);
    split->setSliderDown(false);
    EXPECT_EQ(newSaves(), 1);
    // Decodes the stored bytes themselves, since the record in memory already held 0.25 before the
    // save.
    EXPECT_DOUBLE_EQ(PreferencesCoding::decode(*suite().data(PreferencesStore::defaultsKey)).value().splitScreenRatio.horizontal,
                     0.25);

    // A window closed in the middle of a drag saves too.
    split->setSliderDown(true);
    split->setSliderPosition(6000);
    // The slider is still held here and is not let go in this test, so the one save expected can
    // only come from closing the window.
    controller->window()->close();
    QApplication::processEvents();
    EXPECT_EQ(newSaves(), 1);
}

TEST_F(LayoutPanes, CentreControlsFollowTheModeAndStorePercentages)
{
    activate(Pane::shortcuts);
    EXPECT_EQ(shown("prefs.center.relativeWidth"), "80");
    EXPECT_EQ(shown("prefs.center.relativeHeight"), "85");
    type("prefs.center.relativeWidth", "90");
    EXPECT_DOUBLE_EQ(record().centerRelativeFraction.width, 0.9);
    type("prefs.center.relativeHeight", "150");
    // Percentages above 100 are kept as typed: 150 becomes 1.5.
    EXPECT_DOUBLE_EQ(record().centerRelativeFraction.height, 1.5);

    auto* mode = find<SegmentedChoice>("prefs.center.mode");
    // The button for false stands for the absolute size, so the two sets of fields trade places
    // below.
    QTest::mouseClick(mode->button(false), Qt::LeftButton);
    EXPECT_FALSE(record().centerUsesRelative);
    EXPECT_TRUE(find("prefs.center.absoluteWidth")->isVisibleTo(controller->window()));
    EXPECT_FALSE(find("prefs.center.relativeWidth")->isVisibleTo(controller->window()));
    EXPECT_EQ(shown("prefs.center.absoluteWidth"), QLocale().toString(1400));

    QTest::mouseClick(find<QAbstractButton>("prefs.center.enable"), Qt::LeftButton);
    EXPECT_FALSE(record().centerResizeEnabled);
    // Switching resizing off locks the choice of mode but not the sizes, which can still be edited
    // and stored.
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_TRUE(find("prefs.center.absoluteWidth")->isEnabled());
    type("prefs.center.absoluteWidth", "900");
    EXPECT_EQ(record().centerAbsoluteSize.width, 900);
}

TEST_F(LayoutPanes, AbsurdStoredValuesShowAndEdit)
{
    store().update([](Preferences& p) {
        p.edgeMargins = {true, -5, 1e308, -1e308, std::numeric_limits<double>::quiet_NaN()};
        p.splitScreenRatio.horizontal = 40; // assigned past the clamping constructor
        p.quarterScreenRatio.vertical = -3;
        p.centerAbsoluteSize = {-100, 1e308};
        p.centerRelativeFraction = {1e308, -2};
    });
    for (const Pane pane : {Pane::margins, Pane::partitions, Pane::shortcuts}) {
        activate(pane);
        // Grabbing the pane makes it lay out and paint with these values, including the one that
        // is not a number.
        view().paneView()->grab();
    }
    activate(Pane::margins);
    EXPECT_FALSE(shown("prefs.margins.edge.left").isEmpty());
    type("prefs.margins.edge.left", "7");
    EXPECT_EQ(record().edgeMargins.left, 7);
    activate(Pane::partitions);
    EXPECT_EQ(find<QLabel>("prefs.partitions.split.horizontal.value")->text(), "4000%");
    find<QSlider>("prefs.partitions.split.horizontal.slider")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The label shows the stored 40 as 4000%, but the slider can stand no higher than its end at
    // 0.95. One step down from there stores 0.94, which brings the ratio back into range.
    EXPECT_NEAR(record().splitScreenRatio.horizontal, 0.94, 1e-12);
}

TEST(NumberText, FormatsInTheLocaleWithUpToThreeFractionDigits)
{
    // The default locale holds for the whole process. It is set to C further down, for the checks
    // that follow and for tests that run later.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(NumberField::format(0.85 * 100), "85");
    EXPECT_EQ(NumberField::format(12.3456), "12,346");
    EXPECT_EQ(NumberField::format(1400), "1.400");
    EXPECT_EQ(NumberField::parse("12,5"), 12.5);
    // The whole text has to be a number; a valid start such as 12.5 is not enough.
    EXPECT_EQ(NumberField::parse("12.5x"), std::nullopt);
    QLocale::setDefault(QLocale::c());
    // Negative zero equals zero but would print with a minus sign.
    EXPECT_EQ(NumberField::format(-0.0), "0");
    EXPECT_FALSE(NumberField::format(1e308).isEmpty());
    // 1e999 is beyond the range of a double and counts as no number, while 1e308 above still fits
    // and has to give some text.
    EXPECT_EQ(NumberField::parse("1e999"), std::nullopt);
}

} // namespace
} // namespace movlet::testing
