/*
 * Checks how a FormSection paints the box around its rows by grabbing it as an image and reading
 * pixels. One section goes through two palettes, which the fill has to follow, and then loses a
 * row, which has to take the divider with it.
 */
#include "FormSection.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace movlet::testing {
namespace {

// Rows of the box, down its middle, that are not its background: the dividers.
int dividers(QWidget& box, const QColor& background)
{
    const QImage image = box.grab().toImage();
    int count = 0;
    // The outermost two pixel rows at top and bottom are skipped, so the box's own edge does not
    // count. Each other row that differs adds one, so 1 means a single divider one pixel high.
    for (int y = 2; y < image.height() - 2; ++y) {
        count += image.pixelColor(image.width() / 2, y) != background ? 1 : 0;
    }
    return count;
}

TEST(FormSection, TheRowBoxFollowsThePaletteAndTheVisibleRows)
{
    FormSection section;
    QWidget* first = formRow(new QHBoxLayout);
    QWidget* second = formRow(new QHBoxLayout);
    section.addRow(first);
    section.addRow(second);
    section.resize(300, 120);
    section.show();
    // The box is reached through a row, whose parent it became in addRow().
    QWidget& box = *first->parentWidget();

    QPalette palette = section.palette();
    palette.setColor(QPalette::Base, QColor(250, 240, 200));
    section.setPalette(palette);
    EXPECT_EQ(box.grab().toImage().pixelColor(box.width() / 2, first->geometry().center().y()), QColor(250, 240, 200));
    EXPECT_EQ(dividers(box, QColor(250, 240, 200)), 1);

    palette.setColor(QPalette::Base, QColor(20, 30, 40));
    section.setPalette(palette);
    EXPECT_EQ(box.grab().toImage().pixelColor(box.width() / 2, first->geometry().center().y()), QColor(20, 30, 40));

    const QSize boxSize = box.size();
    second->hide();
    // Hiding a row leaves layout work in the event queue; it has to run before the box is measured
    // and grabbed.
    QApplication::processEvents();
    ASSERT_EQ(box.size(), boxSize) << "the box keeps its size, so only the rows tell";
    EXPECT_EQ(dividers(box, QColor(20, 30, 40)), 0) << "a hidden row takes its divider";
}

} // namespace
} // namespace movlet::testing
