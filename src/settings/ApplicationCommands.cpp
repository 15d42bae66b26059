/*
 * Carries out requests that concern the whole application: a non-modal About box, of which one
 * exists at a time, and a quit that waits for the event loop.
 */
#include "ApplicationCommands.h"

#include "AboutText.h"
#include "app/AppInfo.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace movlet::ApplicationCommands {

void showAboutPanel(QWidget* parent)
{
    // Closing the panel deletes it and sets this pointer to null, so the next call builds a new
    // one. While one is open, the parent passed in is not used.
    static QPointer<QMessageBox> panel;
    if (!panel) {
        panel = new QMessageBox(parent);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setObjectName(QStringLiteral("prefs.aboutPanel"));
        panel->setWindowTitle(QStringLiteral("About ") + QString::fromUtf8(AppInfo::applicationName));
        panel->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
        // Rich text is needed for the bold name and the line break below.
        panel->setTextFormat(Qt::RichText);
        panel->setText(QStringLiteral("<b>%1</b><br>%2").arg(QString::fromUtf8(AppInfo::applicationName),
                                                             AboutText::versionLine()));
        panel->setInformativeText(AboutText::acknowledgements());
        panel->setStandardButtons(QMessageBox::Ok);
        panel->setModal(false);
    }
    panel->show();
    panel->raise();
}

void quit()
{
    // Queued, so the click that asked for it finishes first.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

} // namespace movlet::ApplicationCommands
