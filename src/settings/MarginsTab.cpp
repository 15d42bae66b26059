/*
 * Edits screen-edge margins and window gaps under a full-screen preview, and warns when a display
 * has no room left. Switches and number fields write straight to the store through callbacks set
 * by two helper templates, without touching each other. The subscription passes the record to
 * apply, which refreshes every control and works out the warning again from the current displays.
 * The store and the screen provider are held by reference, so both must outlive the tab.
 */
#include "MarginsTab.h"

#include "FormSection.h"
#include "NumberField.h"
#include "PreviewHeader.h"
#include "SettingsStyle.h"
#include "ToggleSwitch.h"
#include "geometry/FrameCalculator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace movlet {

namespace {

// Anything that is not at least 0 (negative, or not a number) is stored as 0.
double nonNegative(double value) { return value >= 0 ? value : 0; }

// Two member pointers lead to the number: &Preferences::edgeMargins with &EdgeMargins::top reaches
// record.edgeMargins.top. Margins is deduced, so the same code serves PartitionMargins. The
// callback clamps what was typed, so -5 is stored as 0 and 12.5 stays 12.5.
template <typename Margins>
NumberField* marginField(FormSection* section, PreferencesStore& store, Margins Preferences::*margins,
                         double Margins::*side, const QString& label, const QString& id)
{
    auto* field = new NumberField(id, label, QStringLiteral("pt"));
    field->onEdit = [&store, margins, side](double typed) {
        store.update([&](Preferences& record) { (record.*margins).*side = nonNegative(typed); });
    };
    section->addLabeledRow(label, field);
    return field;
}

template <typename Margins>
ToggleSwitch* enabledSwitch(FormSection* section, PreferencesStore& store, Margins Preferences::*margins,
                            const QString& label, const QString& id)
{
    auto* toggle = new ToggleSwitch(label);
    toggle->setObjectName(id);
    // A free function has no tab to name as context, so the switch itself is the context and the
    // connection ends with it.
    QObject::connect(toggle, &ToggleSwitch::toggled, toggle, [&store, margins](bool on) {
        store.update([&](Preferences& record) { (record.*margins).enabled = on; });
    });
    section->addLabeledRow(label, toggle);
    return toggle;
}

} // namespace

// Collects the size of each display that fails leavesRoom, in the order given, and joins them into
// one sentence. An empty result means there is nothing to warn about, and apply hides the label on
// it.
QString MarginsTab::noRoomWarning(const EdgeMargins& margins, const std::vector<DisplayInfo>& displays)
{
    QStringList sizes;
    for (const DisplayInfo& display : displays) {
        if (!FrameCalculator::leavesRoom(display, margins)) {
            sizes << QStringLiteral("%1 \u00d7 %2").arg(display.frame.width()).arg(display.frame.height());
        }
    }
    if (sizes.isEmpty()) {
        return {};
    }
    // The last size is taken out first so it can follow "and". Three sizes A, B and C give "A, B
    // and C"; a single size leaves the list empty and stands alone.
    const QString last = sizes.takeLast();
    const QString named = sizes.isEmpty() ? last : sizes.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("These margins leave no room for windows on the %1 display%2: no action can place a "
                          "window there.")
        .arg(named, sizes.isEmpty() ? QString() : QStringLiteral("s"));
}

MarginsTab::MarginsTab(PreferencesStore& store, const ScreenProviding& screens, QWidget* parent)
    : QWidget(parent), screens(screens), noRoom(new QLabel)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        new PreviewHeader(WindowAction::fullScreen, store, QStringLiteral("Full Screen, with your margins applied")));
    noRoom->setObjectName(QStringLiteral("prefs.margins.noRoom"));
    noRoom->setWordWrap(true);
    noRoom->setAlignment(Qt::AlignHCenter);
    noRoom->setContentsMargins(20, 0, 20, 8);
    noRoom->setFont(SettingsStyle::captionFont());
    noRoom->setPalette(SettingsStyle::tinted(noRoom->palette(), QColor(0xff, 0x3b, 0x30)));
    noRoom->hide();
    column->addWidget(noRoom);
    auto* page = new FormPage;
    // The stretch factor gives the spare height to the page, so the preview and warning above it
    // keep to their own size.
    column->addWidget(page, 1);

    auto* edge = new FormSection(QStringLiteral("Screen Edge Margins"), "square.dashed");
    edgeEnabled = enabledSwitch(edge, store, &Preferences::edgeMargins, QStringLiteral("Enable Screen Edge Margins"),
                                QStringLiteral("prefs.margins.edge.enabled"));
    top = marginField(edge, store, &Preferences::edgeMargins, &EdgeMargins::top, QStringLiteral("Top"),
                      QStringLiteral("prefs.margins.edge.top"));
    bottom = marginField(edge, store, &Preferences::edgeMargins, &EdgeMargins::bottom, QStringLiteral("Bottom"),
                         QStringLiteral("prefs.margins.edge.bottom"));
    left = marginField(edge, store, &Preferences::edgeMargins, &EdgeMargins::left, QStringLiteral("Left"),
                       QStringLiteral("prefs.margins.edge.left"));
    right = marginField(edge, store, &Preferences::edgeMargins, &EdgeMargins::right, QStringLiteral("Right"),
                        QStringLiteral("prefs.margins.edge.right"));
    edge->setFooter(QStringLiteral("Space kept clear between snapped windows and the edge of the screen."));
    page->addSection(edge);

    auto* gaps = new FormSection(QStringLiteral("Between Windows"), "rectangle.split.2x1");
    partitionEnabled = enabledSwitch(gaps, store, &Preferences::partitionMargins,
                                     QStringLiteral("Enable Window Gaps"), QStringLiteral("prefs.margins.partition.enabled"));
    horizontal = marginField(gaps, store, &Preferences::partitionMargins, &PartitionMargins::horizontal,
                             QStringLiteral("Horizontal"), QStringLiteral("prefs.margins.partition.horizontal"));
    vertical = marginField(gaps, store, &Preferences::partitionMargins, &PartitionMargins::vertical,
                           QStringLiteral("Vertical"), QStringLiteral("prefs.margins.partition.vertical"));
    gaps->setFooter(QStringLiteral("Space between two windows that sit side by side."));
    page->addSection(gaps);

    // The control pointers have no initial value in the class, so apply must not be able to run
    // before every section above has been built.
    subscription = store.subscribe([this](const Preferences& record) { apply(record); });
}

// Number fields keep text that is being typed, so a change arriving from elsewhere does not wipe
// out a half-entered margin.
void MarginsTab::apply(const Preferences& record)
{
    const QString warning = noRoomWarning(record.edgeMargins, screens.displays());
    noRoom->setText(warning);
    noRoom->setVisible(!warning.isEmpty());
    edgeEnabled->setCheckedQuietly(record.edgeMargins.enabled);
    top->setValue(record.edgeMargins.top);
    bottom->setValue(record.edgeMargins.bottom);
    left->setValue(record.edgeMargins.left);
    right->setValue(record.edgeMargins.right);
    partitionEnabled->setCheckedQuietly(record.partitionMargins.enabled);
    horizontal->setValue(record.partitionMargins.horizontal);
    vertical->setValue(record.partitionMargins.vertical);
}

} // namespace movlet
