#pragma once

#include <QWidget>

#include <string_view>

class QLabel;
class QVBoxLayout;

namespace movlet {

// One section of a grouped settings form: an optional header (icon and
// title), a rounded box of rows divided by hairlines, and an optional footer.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& title = {}, std::string_view symbol = {}, QWidget* parent = nullptr);

    // Adds a row as it is; rows that are hidden take no space and no divider.
    void addRow(QWidget* row);
    // A label (and its smaller second line) on the left, `control` on the right.
    QWidget* addLabeledRow(const QString& label, QWidget* control, const QString& subtitle = {});
    // A note with a warning symbol, in the caption font and the secondary colour.
    QWidget* addNote(const QString& text);
    void setFooter(const QString& text);

private:
    QVBoxLayout* rows;
    QVBoxLayout* outer;
};

// The left-hand label of a row, with an optional second line.
QWidget* rowLabel(const QString& label, const QString& subtitle, QWidget* parent);

// A row widget with the standard insets, holding the given layout.
QWidget* formRow(QLayout* content, QWidget* parent = nullptr);

// A scrolling column of sections with the standard outer insets.
class FormPage : public QWidget {
    Q_OBJECT
public:
    explicit FormPage(QWidget* parent = nullptr);
    void addSection(FormSection* section);
    QWidget* content() const { return page; }

private:
    QWidget* page;
    QVBoxLayout* column;
};

} // namespace movlet
