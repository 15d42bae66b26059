/*
 * Decodes UTF-8 by length, so the view needs no terminating null.
 */
#pragma once

#include <QString>

#include <string_view>

namespace movlet {

inline QString qtText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace movlet
