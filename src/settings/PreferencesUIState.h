/*
 * Keeps four independent values behind setters and announces a change to whichever one through a
 * single signal, so panes holding the same object stay in step.
 */
#pragma once

#include "model/WindowAction.h"

#include <QObject>
#include <QString>

#include <optional>

namespace movlet {

// Transient state the panes share while the settings window lives; never saved.
class PreferencesUIState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<WindowAction> previewedAction() const { return previewed; }
    const std::optional<QString>& conflict() const { return conflictOwner; }
    WindowAction partitionPreview() const { return partition; }
    const QString& lastHarnessFrame() const { return harnessFrame; }

    void setPreviewedAction(std::optional<WindowAction> action);
    void setConflict(std::optional<QString> owner);
    void setPartitionPreview(WindowAction action);
    void setLastHarnessFrame(QString frame);

signals:
    // Names no field: a slot reads back the getters it needs.
    void changed();

private:
    std::optional<WindowAction> previewed;
    std::optional<QString> conflictOwner;
    WindowAction partition = WindowAction::left;
    // A dash stands here until the first setLastHarnessFrame.
    QString harnessFrame = QStringLiteral("\u2014");
};

} // namespace movlet
