#include "PreferencesWindowController.h"

#include "PreferencesView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace movlet {

PreferencesWindowController::PreferencesWindowController(std::shared_ptr<AppEnvironment> environment,
                                                         QObject* parent)
    : QObject(parent), environment(std::move(environment))
{
}

PreferencesWindowController::~PreferencesWindowController()
{
    // The view's destructor hides it; by then it is a view no longer, and the
    // filter must not look at it.
    if (content) {
        content->removeEventFilter(this);
        delete content;
    }
}

void PreferencesWindowController::showWindow()
{
    if (!content) {
        content = new PreferencesView(environment);
        content->setObjectName(QStringLiteral("prefs.window"));
        content->setWindowTitle(QStringLiteral("Movlet Settings"));
        content->setAccessibleName(content->windowTitle());
        // Titled, closable and minimisable, never resizable.
        content->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                                | Qt::MSWindowsFixedSizeDialogHint);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), PreferencesView::contentSize);
            frame.moveCenter(screen->availableGeometry().center());
            content->move(frame.topLeft());
        }
        content->installEventFilter(this);
    }
    content->showNormal();
    content->raise();
    content->activateWindow();
}

bool PreferencesWindowController::isWindowVisible() const { return content && content->isVisible(); }

QWidget* PreferencesWindowController::window() const { return content; }

bool PreferencesWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Minimising sends spontaneous hide events; the window still counts as open then.
    if (watched == content && !event->spontaneous()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        emit windowVisibilityChanged(event->type() == QEvent::Show);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace movlet
