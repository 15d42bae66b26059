/*
 * Restarts the program through a detached shell. The shell has to be started before the quit,
 * because the process id it watches and the path it execs are this process's own.
 */
#include "Relaunch.h"

#include "ApplicationCommands.h"

#include <QCoreApplication>
#include <QProcess>

namespace movlet::Relaunch {

namespace {

constexpr auto script = "while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$2\"";

} // namespace

Command command(qint64 pid, const QString& program)
{
    // sh -c takes the word after the script as $0, so the extra "sh" puts pid in $1 and program in
    // $2.
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("sh"), QString::number(pid), program}};
}

bool start(const Command& command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

void quitAndReopen()
{
    start(command(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath()));
    ApplicationCommands::quit();
}

} // namespace movlet::Relaunch
