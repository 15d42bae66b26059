/*
 * Adds the rows for the size a window takes when centred and ties them to the preferences store.
 * Each control's callback writes its value through store.update(). The subscription passes records
 * to apply(), which sets the controls and shows the rows of the chosen mode. The callbacks hold a
 * reference to the store, so it must outlive the controls.
 */
#include "CenterResizeControls.h"

#include "FormSection.h"
#include "NumberField.h"
#include "SegmentedChoice.h"
#include "ToggleSwitch.h"


namespace movlet {

namespace {

// Returns a reference into the size, so the caller can assign to the chosen axis.
double& member(CGSize& size, CenterResizeControls::Axis axis)
{
    return axis == CenterResizeControls::Axis::width ? size.width : size.height;
}

// A field of one axis of a size in the record; `factor` is 100 for percentages.
NumberField* sizeField(PreferencesStore& store, CGSize Preferences::*field, CenterResizeControls::Axis axis,
                       double factor, const QString& id, const QString& label, const QString& suffix)
{
    auto* number = new NumberField(id, label, suffix);
    // The field, axis and factor are captured by value because they are gone by the time the
    // callback runs. A typed 60 with factor 100 is stored as 0.6, and apply() multiplies it back
    // to 60.
    number->onEdit = [&store, field, axis, factor](double typed) {
        store.update([&](Preferences& record) { member(record.*field, axis) = typed / factor; });
    };
    return number;
}

} // namespace

// The section becomes the QObject parent, so this object is deleted along with the rows it
// manages.
CenterResizeControls::CenterResizeControls(PreferencesStore& store, FormSection* section) : QObject(section)
{
    const QString resizeLabel = QStringLiteral("Resize When Centering");
    enable = new ToggleSwitch(resizeLabel);
    enable->setObjectName(QStringLiteral("prefs.center.enable"));
    section->addLabeledRow(resizeLabel, enable,
                           QStringLiteral("Otherwise Center keeps the window\u2019s current size."));
    connect(enable, &ToggleSwitch::toggled, this, [&store](bool on) {
        store.update([on](Preferences& record) { record.centerResizeEnabled = on; });
    });

    mode = new SegmentedChoice(QStringLiteral("prefs.center.mode"), QStringLiteral("Size"),
                               QStringLiteral("Absolute"), QStringLiteral("Relative to Screen"));
    section->addLabeledRow(QStringLiteral("Size"), mode);
    // The flag is true for the second choice, "Relative to Screen", matching setSecondChosen() in
    // apply().
    mode->onChoice = [&store](bool relative) {
        store.update([relative](Preferences& record) { record.centerUsesRelative = relative; });
    };

    const QString width = QStringLiteral("Width");
    const QString height = QStringLiteral("Height");
    // Both pairs of fields are always built and write to separate members of the record, so
    // switching the mode loses neither size.
    relativeWidth = sizeField(store, &Preferences::centerRelativeFraction, Axis::width, 100,
                              QStringLiteral("prefs.center.relativeWidth"), width, QStringLiteral("%"));
    relativeHeight = sizeField(store, &Preferences::centerRelativeFraction, Axis::height, 100,
                               QStringLiteral("prefs.center.relativeHeight"), height, QStringLiteral("%"));
    absoluteWidth = sizeField(store, &Preferences::centerAbsoluteSize, Axis::width, 1,
                              QStringLiteral("prefs.center.absoluteWidth"), width, QStringLiteral("pt"));
    absoluteHeight = sizeField(store, &Preferences::centerAbsoluteSize, Axis::height, 1,
                               QStringLiteral("prefs.center.absoluteHeight"), height, QStringLiteral("pt"));
    // The whole rows are kept, not just the fields, because apply() must hide each label together
    // with its field.
    relativeRows[0] = section->addLabeledRow(width, relativeWidth);
    relativeRows[1] = section->addLabeledRow(height, relativeHeight);
    absoluteRows[0] = section->addLabeledRow(width, absoluteWidth);
    absoluteRows[1] = section->addLabeledRow(height, absoluteHeight);

    // Comes last, so that every control and row apply() touches exists before a record can arrive.
    subscription = store.subscribe([this](const Preferences& record) { apply(record); });
}

void CenterResizeControls::apply(const Preferences& record)
{
    enable->setCheckedQuietly(record.centerResizeEnabled);
    mode->setSecondChosen(record.centerUsesRelative);
    mode->setEnabled(record.centerResizeEnabled);
    // The factor here must match the one given to sizeField(), or a value would change each time
    // it is shown and edited.
    relativeWidth->setValue(record.centerRelativeFraction.width * 100);
    relativeHeight->setValue(record.centerRelativeFraction.height * 100);
    absoluteWidth->setValue(record.centerAbsoluteSize.width);
    absoluteHeight->setValue(record.centerAbsoluteSize.height);
    for (QWidget* row : relativeRows) {
        // Exactly one pair is visible at a time, so the section never shows two Width rows.
        row->setVisible(record.centerUsesRelative);
    }
    for (QWidget* row : absoluteRows) {
        row->setVisible(!record.centerUsesRelative);
    }
}

} // namespace movlet
