#include "MarginsTab.h"

#include "FormSection.h"
#include "NumberField.h"
#include "PreviewHeader.h"
#include "ToggleSwitch.h"

#include <QVBoxLayout>

namespace movlet {

namespace {

// Anything that is not at least 0 (negative, or not a number) is stored as 0.
double nonNegative(double value) { return value >= 0 ? value : 0; }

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
    QObject::connect(toggle, &ToggleSwitch::toggled, toggle, [&store, margins](bool on) {
        store.update([&](Preferences& record) { (record.*margins).enabled = on; });
    });
    section->addLabeledRow(label, toggle);
    return toggle;
}

} // namespace

MarginsTab::MarginsTab(PreferencesStore& store, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        new PreviewHeader(WindowAction::fullScreen, store, QStringLiteral("Full Screen, with your margins applied")));
    auto* page = new FormPage;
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

    subscription = store.subscribe([this](const Preferences& record) { apply(record); });
}

void MarginsTab::apply(const Preferences& record)
{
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
