#pragma once

#include "app/AppEnvironment.h"

#include <QString>

namespace movlet::WindowControlProblem {

// Why the window driver cannot move windows in this session, in words for the user.
QString describe(const EnvironmentVariables& environment);

} // namespace movlet::WindowControlProblem
