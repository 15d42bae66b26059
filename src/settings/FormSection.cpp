/*
 * Lays out settings pages: a scrolling page holds sections, and a section holds an optional
 * header, a rounded box of rows and an optional footer. addLabeledRow() and addNote() build their
 * rows with formRow() for common margins and put them in the box with addRow(). The box works out
 * its separators from its child widgets when it paints, so callers can show or hide a row without
 * telling it.
 */
#include "FormSection.h"

#include "ActionSymbols.h"
#include "SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <vector>

namespace movlet {

namespace {

constexpr int boxRadius = 8;
constexpr int iconSide = 16;

// The rounded box behind a section's rows, with a hairline above every visible row but the first.
class RowBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, picture()); }

private:
    // Drawn again only when what it shows changes: a slider or label redrawn
    // inside the box would otherwise stroke the whole outline each time.
    const QPixmap& picture()
    {
        const QColor line = SettingsStyle::textTint(palette(), 0.1);
        const QColor base = palette().color(QPalette::Base);
        const qreal ratio = devicePixelRatioF();
        std::vector<int> lines = separatorRows();
        // The kept picture is reused only when its pixel size, ratio, both colours and the
        // separator positions all match. Anything new that is drawn below must join this test, or
        // it would go stale. A box of 300 x 72 at ratio 2 needs 600 x 144 pixels.
        if (drawn.size() == size() * ratio && drawn.devicePixelRatio() == ratio && drawnLine == line
            && drawnBase == base && drawnSeparators == lines) {
            return drawn;
        }
        drawn = QPixmap(size() * ratio);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(line, 1));
        p.setBrush(base);
        // A pen 1 unit wide is centred on its path, so the half-unit inset keeps the whole outline
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), boxRadius, boxRadius);
        for (const int top : lines) {
            const qreal y = top + 0.5;
            p.drawLine(QPointF(10, y), QPointF(width() - 10, y));
        }
        drawnLine = line;
        drawnBase = base;
        drawnSeparators = std::move(lines);
        return drawn;
    }

    // Gives the top edge of each shown row after the first. With rows at 0, 36 and 72 the result
    // is 36 and 72; if the first is hidden, the second gets no line. Children are listed in the
    // order they were added, which is also the order in the layout.
    std::vector<int> separatorRows() const
    {
        std::vector<int> rows;
        bool first = true;
        for (const QObject* child : children()) {
            // The box's layout is a child object too, and the cast filters it out. isHidden() asks
            // about the row itself, whereas isVisible() would also be false while a parent is not
            // shown.
            const auto* row = qobject_cast<const QWidget*>(child);
            if (!row || row->isHidden()) {
                continue;
            }
            if (!first) {
                rows.push_back(row->geometry().top());
            }
            first = false;
        }
        return rows;
    }

    QPixmap drawn;
    QColor drawnLine;
    QColor drawnBase;
    std::vector<int> drawnSeparators;
};

QLabel* iconLabel(std::string_view symbol, const QPalette& palette, QWidget* parent, int side = iconSide)
{
    auto* label = new QLabel(parent);
    // The pixmap is made once, so the label keeps these colours if the palette changes later.
    label->setPixmap(ActionSymbols::icon(symbol, palette).pixmap(side, side));
    label->setFixedSize(side, side);
    return label;
}

} // namespace

QWidget* formRow(QLayout* content, QWidget* parent)
{
    auto* row = new QWidget(parent);
    content->setContentsMargins(12, 6, 12, 6);
    // The row takes ownership of the layout and becomes the parent of the widgets in it, so they
    // can be created without one.
    row->setLayout(content);
    row->setMinimumHeight(36);
    return row;
}

QWidget* rowLabel(const QString& label, const QString& subtitle, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* first = new QLabel(label, box);
    first->setFont(SettingsStyle::bodyFont());
    column->addWidget(first);
    if (!subtitle.isEmpty()) {
        auto* second = new QLabel(subtitle, box);
        second->setFont(SettingsStyle::captionFont());
        // Wrapping lets a long subtitle grow the row downwards instead of widening the page.
        second->setWordWrap(true);
        SettingsStyle::setSecondary(second);
        column->addWidget(second);
    }
    return box;
}

FormSection::FormSection(const QString& title, std::string_view symbol, QWidget* parent) : QWidget(parent)
{
    outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    // With neither title nor symbol there is no header at all, and the box starts at the top of
    // the section.
    if (!title.isEmpty() || !symbol.empty()) {
        auto* header = new QHBoxLayout;
        header->setContentsMargins(4, 0, 0, 0);
        header->setSpacing(6);
        if (!symbol.empty()) {
            const QPalette secondary = SettingsStyle::tinted(palette(), SettingsStyle::secondaryText(palette()));
            header->addWidget(iconLabel(symbol, secondary, this));
        }
        auto* text = new QLabel(title, this);
        text->setFont(SettingsStyle::systemFont(13, QFont::DemiBold));
        header->addWidget(text);
        header->addStretch();
        outer->addLayout(header);
    }
    auto* box = new RowBox(this);
    rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    outer->addWidget(box);
}

void FormSection::addRow(QWidget* row)
{
    // The parent of the rows layout is the box. The row must be its direct child, because that is
    // where the box looks for separators.
    row->setParent(rows->parentWidget());
    rows->addWidget(row);
}

QWidget* FormSection::addLabeledRow(const QString& label, QWidget* control, const QString& subtitle)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    // The stretch gives the label all spare width, which keeps the control at the right edge.
    line->addWidget(rowLabel(label, subtitle, nullptr), 1);
    line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    QWidget* row = formRow(line);
    addRow(row);
    // The caller gets the row so it can hide label and control together.
    return row;
}

QWidget* FormSection::addNote(const QString& text)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    const QPalette secondary = SettingsStyle::tinted(palette(), SettingsStyle::secondaryText(palette()));
    line->addWidget(iconLabel("exclamationmark.triangle.fill", secondary, nullptr, 13), 0, Qt::AlignTop);
    auto* label = new QLabel(text);
    label->setFont(SettingsStyle::captionFont());
    label->setWordWrap(true);
    SettingsStyle::setSecondary(label);
    line->addWidget(label, 1);
    QWidget* row = formRow(line);
    // Replaces the 36 set by formRow(), so a one-line note sits lower than a row with a control.
    row->setMinimumHeight(28);
    addRow(row);
    return row;
}

void FormSection::setFooter(const QString& text)
{
    auto* footer = new QLabel(text, this);
    footer->setFont(SettingsStyle::captionFont());
    footer->setWordWrap(true);
    footer->setContentsMargins(4, 0, 4, 0);
    SettingsStyle::setSecondary(footer);
    // Each call adds another label below the box, so call it once per section.
    outer->addWidget(footer);
}

FormPage::FormPage(QWidget* parent) : QWidget(parent)
{
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, so labels wrap to fit; with the horizontal bar off,
    // wider content could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page = new QWidget;
    page->setAutoFillBackground(false);
    column = new QVBoxLayout(page);
    column->setContentsMargins(24, 4, 24, 20);
    column->setSpacing(18);
    // This stretch stays last and takes the spare height, which keeps the sections packed at the
    // top.
    column->addStretch();
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void FormPage::addSection(FormSection* section)
{
    // The count includes the final stretch, so one less is the place just before it: the first
    // section goes to index 0, the second to 1.
    column->insertWidget(column->count() - 1, section);
}

} // namespace movlet
