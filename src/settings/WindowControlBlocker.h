#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace movlet {

// Why Movlet cannot move other applications' windows, as the banner explains it.
enum class WindowControlBlocker { waylandSession, noWindowManager };

WindowControlBlocker windowControlBlocker(const QProcessEnvironment& environment);

QString blockerTitle(WindowControlBlocker blocker);
QString blockerMessage(WindowControlBlocker blocker);
// The longer steps shown by the banner's "How to Fix" button.
QString blockerSteps(WindowControlBlocker blocker);

} // namespace movlet
