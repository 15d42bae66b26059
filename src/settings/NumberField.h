#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QLabel;

namespace movlet {

// A right-aligned number in the user's locale with an optional unit after
// it. Typed text is parsed in the same locale when editing ends; text that is
// no finite number is not written, and the field shows the stored value again.
class NumberField : public QWidget {
    Q_OBJECT
public:
    NumberField(const QString& identifier, const QString& accessibleLabel, const QString& suffix = {},
                QWidget* parent = nullptr);

    // Called with the parsed number; the owner stores it.
    std::function<void(double)> onEdit;

    // Shows the stored value (kept while the user is typing in the field).
    void setValue(double value);
    double value() const { return stored; }
    QLineEdit* lineEdit() const { return field; }

    static QString format(double value);
    static std::optional<double> parse(const QString& text);

private:
    void commit();

    QLineEdit* field;
    double stored = 0;
};

} // namespace movlet
