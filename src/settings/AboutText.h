/*
 * Supplies the version, tagline and acknowledgement wording as plain QString functions.
 */
#pragma once

#include <QString>

namespace movlet::AboutText {

// "Version 1.0 (1)".
QString versionLine();
// "Version 1.0".
QString shortVersionLine();
QString tagline();
QString acknowledgements();

} // namespace movlet::AboutText
