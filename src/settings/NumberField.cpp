/*
 * Shows a stored number as rounded, localised text and turns edited text back into a number. The
 * owner pushes values in with setValue and receives edits through onEdit; the field never changes
 * its stored value by itself.
 */
#include "NumberField.h"

#include "SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace movlet {

namespace {

constexpr int fieldWidth = 60;
constexpr int suffixWidth = 18;
constexpr int fractionDigits = 3;
// Beyond this a fixed-point text would run to hundreds of digits.
constexpr double largestFixed = 1e15;

} // namespace

NumberField::NumberField(const QString& identifier, const QString& accessibleLabel, const QString& suffix,
                         QWidget* parent)
    : QWidget(parent), field(new QLineEdit(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    field->setObjectName(identifier);
    field->setAccessibleName(accessibleLabel);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFixedWidth(fieldWidth);
    field->setFont(SettingsStyle::bodyFont());
    row->addWidget(field);
    if (!suffix.isEmpty()) {
        auto* unit = new QLabel(suffix, this);
        unit->setFont(SettingsStyle::captionFont());
        unit->setFixedWidth(suffixWidth);
        unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        SettingsStyle::setSecondary(unit);
        row->addWidget(unit);
    }
    // Enter and loss of focus can both emit this for one edit; commit clears the modified flag, so
    // the second run writes nothing.
    connect(field, &QLineEdit::editingFinished, this, &NumberField::commit);
    setValue(0);
}

QString NumberField::format(double value)
{
    const QLocale locale;
    if (!std::isfinite(value) || std::abs(value) >= largestFixed) {
        return locale.toString(value, 'g', QLocale::FloatingPointShortest);
    }
    const double scale = std::pow(10.0, fractionDigits);
    // Rounds at the third digit: 0.12345 becomes 123.45, then 123, then 0.123.
    const double rounded = std::round(value * scale) / scale;
    // Up to three fraction digits, none when the number is whole ("80", "0.85", "1,400").
    QString text = locale.toString(rounded, 'f', fractionDigits);
    const QString point = locale.decimalPoint();
    // Zeros are cut only after a decimal point: "80.000" shrinks to "80." and then "80", keeping
    // the zero of 80.
    if (text.contains(point)) {
        while (text.endsWith(locale.zeroDigit())) {
            text.chop(1);
        }
        if (text.endsWith(point)) {
            text.chop(point.size());
        }
    }
    // A tiny negative such as -0.0001 rounds to negative zero and would otherwise show its sign.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

std::optional<double> NumberField::parse(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void NumberField::setValue(double value)
{
    stored = value;
    if (!field->hasFocus() || !field->isModified()) {
        field->setText(format(value));
        field->setModified(false);
    }
}

void NumberField::commit()
{
    // Unedited text is not parsed, since a stored 0.12345 shown as 0.123 would otherwise lose
    // digits just by leaving the field.
    const auto typed = field->isModified() ? parse(field->text()) : std::nullopt;
    if (typed && onEdit) {
        onEdit(*typed);
    }
    // Shows what the owner stored, which may differ from what was typed.
    field->setText(format(stored));
    field->setModified(false);
}

} // namespace movlet
