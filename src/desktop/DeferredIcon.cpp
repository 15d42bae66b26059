/*
 * Wraps icon-making functions in an icon engine that calls them on demand. Painting and size
 * queries go through made(), which builds the real icon once and then keeps answering from it. A
 * separate name function lets iconName() answer without building anything.
 */
#include "DeferredIcon.h"

#include <QIconEngine>

#include <optional>

namespace movlet {

namespace {

class DeferredIconEngine final : public QIconEngine {
public:
    DeferredIconEngine(std::function<QIcon()> make, std::function<QString()> name)
        : make(std::move(make)), name(std::move(name)), named(bool(this->name))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return made().availableSizes(mode, state);
    }
    QString iconName() override
    {
        // With no name function the name comes from the real icon, so asking for it builds that
        // icon.
        if (!named) {
            return made().name();
        }
        if (name) {
            givenName = name();
            // Frees whatever the function captured; `named` still records that there was one, so
            // later calls return givenName.
            name = nullptr;
        }
        return givenName;
    }
    // Asked often and early (by actions, windows, the tray); answering must not make the icon.
    bool isNull() override { return false; }
    // A copy taken before first use runs `make` again for itself; one taken later starts with the
    // finished icon.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& made()
    {
        if (!icon) {
            icon = make();
        }
        return *icon;
    }

    std::function<QIcon()> make;
    std::function<QString()> name;
    bool named;
    QString givenName;
    std::optional<QIcon> icon;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make) { return deferredIcon(std::move(make), nullptr); }

QIcon deferredIcon(std::function<QIcon()> make, std::function<QString()> name)
{
    return QIcon(new DeferredIconEngine(std::move(make), std::move(name)));
}

} // namespace movlet
