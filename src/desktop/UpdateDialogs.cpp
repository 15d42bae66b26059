/*
 * Shows the result of an update check in a non-modal message box, and announces a newer version as
 * a tray message, falling back to the box when the tray cannot show one. The box and the tray icon
 * are held by QPointer, which turns null when either is destroyed elsewhere. The page of the
 * latest announcement is kept in a member, because the tray's click signal carries no data.
 */
#include "UpdateDialogs.h"

#include "AppIconArt.h"
#include "app/AppInfo.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>

namespace movlet {

namespace {

QString runningVersion() { return QString::fromLatin1(AppInfo::shortVersion); }

void openPage(const QUrl& page)
{
    // Checked again at the point of opening, so an empty address or another scheme, such as file:,
    // never reaches the desktop's handlers.
    if (UpdateFeed::isWebAddress(page)) {
        QDesktopServices::openUrl(page);
    }
}

} // namespace

void UpdateDialogs::showCheckResult(const UpdateCheckResult& result)
{
    // Closing also schedules the old box for deletion through WA_DeleteOnClose. The pointer then
    // moves to the new box, so results do not pile up in several windows.
    if (dialog) {
        dialog->close();
    }
    dialog = new QMessageBox();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("softwareUpdate"));
    dialog->setWindowTitle(QStringLiteral("Software Update"));
    dialog->setWindowIcon(AppIconArt::icon());
    // Version and error texts come from the result, so markup in them must appear literally
    // instead of being rendered.
    dialog->setTextFormat(Qt::PlainText);
    dialog->setStandardButtons(QMessageBox::Close);
    using Kind = UpdateCheckResult::Kind;
    switch (result.kind) {
    case Kind::upToDate:
        dialog->setIcon(QMessageBox::Information);
        dialog->setText(QStringLiteral("Movlet is up to date."));
        dialog->setInformativeText(QStringLiteral("Version %1 is the newest version available.").arg(runningVersion()));
        break;
    case Kind::newerVersion: {
        dialog->setIcon(QMessageBox::Information);
        dialog->setText(QStringLiteral("Movlet %1 is available.").arg(result.latestVersion));
        dialog->setInformativeText(
            QStringLiteral("You have version %1. Updates are installed through your system's package manager.")
                .arg(runningVersion()));
        if (!result.releasePage.isEmpty()) {
            QPushButton* open = dialog->addButton(QStringLiteral("Open Release Page"), QMessageBox::AcceptRole);
            // Copied because `result` is only a reference, and the click comes after this call has
            // returned.
            const QUrl page = result.releasePage;
            connect(open, &QPushButton::clicked, dialog, [page] { openPage(page); });
        }
        break;
    }
    case Kind::noFeedConfigured:
        dialog->setIcon(QMessageBox::Information);
        dialog->setText(QStringLiteral("Update checks are not set up."));
        dialog->setInformativeText(QStringLiteral("No update feed is configured for this installation."));
        break;
    case Kind::failed:
        dialog->setIcon(QMessageBox::Warning);
        dialog->setText(QStringLiteral("Could not check for updates."));
        dialog->setInformativeText(result.error);
        break;
    }
    dialog->setModal(false);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void UpdateDialogs::announceNewerVersion(const UpdateCheckResult& result)
{
    if (!tray || !tray->isVisible() || !QSystemTrayIcon::supportsMessages()) {
        showCheckResult(result);
        return;
    }
    // Replaced even when the new address is empty: a click then opens nothing instead of the page
    // of an earlier announcement.
    announcedPage = result.releasePage;
    tray->showMessage(QStringLiteral("Movlet %1 is available").arg(result.latestVersion),
                      announcedPage.isEmpty() ? QStringLiteral("Update it through your system's package manager.")
                                              : QStringLiteral("Click to open the release page."),
                      QSystemTrayIcon::Information);
}

void UpdateDialogs::setTrayIcon(QSystemTrayIcon* icon)
{
    if (tray) {
        // Without this, setting the same icon twice would run the click handler twice, and a
        // replaced icon would still open pages.
        disconnect(tray, nullptr, this, nullptr);
    }
    tray = icon;
    if (tray) {
        connect(tray, &QSystemTrayIcon::messageClicked, this, [this] { openPage(announcedPage); });
    }
}

} // namespace movlet
