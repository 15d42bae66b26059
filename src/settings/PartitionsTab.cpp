/*
 * Edits the two ratios at which the screen divides, under a preview that follows the edits. Ratio
 * changes go to the store and come back through the subscription, while the choice of previewed
 * action travels separately through the shared UI state and its changed signal.
 */
#include "PartitionsTab.h"

#include "FormSection.h"
#include "PreferencesUIState.h"
#include "PreviewHeader.h"
#include "QtText.h"
#include "RatioRows.h"

#include <QVBoxLayout>

namespace movlet {

namespace {

// Connects one group of rows to one ratio field, chosen by member pointer. The callbacks hold the
// store and UI state by reference, so both must outlive the rows.
RatioRows* ratioSection(FormPage* page, PreferencesStore& store, PreferencesUIState& ui, const QString& title,
                        std::string_view symbol, const QString& footer, const QString& idPrefix,
                        SplitRatio Preferences::*ratio, WindowAction previewed)
{
    auto* section = new FormSection(title, symbol);
    auto* rows = new RatioRows(idPrefix, section);
    rows->write = [&store, ratio](const SplitRatio& value) {
        store.update([&](Preferences& record) { record.*ratio = value; });
    };
    // An edit in the split section previews the left action, and one in the quarter section
    // upperLeft.
    rows->onEdit = [&ui, previewed] { ui.setPartitionPreview(previewed); };
    rows->holdSaves = [&store] { return store.holdSaves(); };
    section->setFooter(footer);
    page->addSection(section);
    return rows;
}

} // namespace

PartitionsTab::PartitionsTab(PreferencesStore& store, PreferencesUIState& ui, QWidget* parent)
    : QWidget(parent), ui(ui)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header = new PreviewHeader(ui.partitionPreview(), store, qtText(title(ui.partitionPreview())));
    column->addWidget(header);
    auto* page = new FormPage;
    column->addWidget(page, 1);
    split = ratioSection(page, store, ui, QStringLiteral("Split Screen"), "rectangle.split.2x1",
                         QStringLiteral("Where the screen divides for Left, Right, Top and Bottom Half."),
                         QStringLiteral("prefs.partitions.split"), &Preferences::splitScreenRatio, WindowAction::left);
    quarter = ratioSection(page, store, ui, QStringLiteral("Quarter Screen"), "rectangle.split.2x2",
                           QStringLiteral("Where the screen divides for the four quadrant actions."),
                           QStringLiteral("prefs.partitions.quarter"), &Preferences::quarterScreenRatio,
                           WindowAction::upperLeft);

    connect(&ui, &PreferencesUIState::changed, this, &PartitionsTab::showPreviewedAction);
    // Subscribed after both groups exist, because the callback uses split and quarter unchecked.
    subscription = store.subscribe([this](const Preferences& record) {
        split->setRatio(record.splitScreenRatio);
        quarter->setRatio(record.quarterScreenRatio);
    });
}

// Reads the action afresh from the UI state, so the header's picture and its title come from the
// same choice.
void PartitionsTab::showPreviewedAction()
{
    header->setAction(ui.partitionPreview(), qtText(title(ui.partitionPreview())));
}

} // namespace movlet
