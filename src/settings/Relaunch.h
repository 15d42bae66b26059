#pragma once

#include <QString>
#include <QStringList>

namespace movlet::Relaunch {

// A POSIX shell that waits, checking 5 times a second, until process `pid`
// has gone and then starts `program`. Both reach the script as positional
// arguments, so no character of the path is ever read by the shell.
struct Command {
    QString program;
    QStringList arguments;
};

Command command(qint64 pid, const QString& program);

// Starts the waiting shell on its own; false when it could not be started.
bool start(const Command& command);

// Starts the shell for this process and program, then quits; a shell that
// cannot be started leaves the user to start Movlet again.
void quitAndReopen();

} // namespace movlet::Relaunch
