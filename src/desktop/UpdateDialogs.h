#pragma once

#include "UpdatePresenting.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QMessageBox;

namespace movlet {

// Results in a window titled "Software Update"; announcements as a tray message.
class UpdateDialogs final : public QObject, public UpdatePresenting {
    Q_OBJECT
public:
    void showCheckResult(const UpdateCheckResult& result) override;
    void announceNewerVersion(const UpdateCheckResult& result) override;
    void setTrayIcon(QSystemTrayIcon* icon) override;

private:
    QPointer<QMessageBox> dialog;
    QPointer<QSystemTrayIcon> tray;
    QUrl announcedPage;
};

} // namespace movlet
