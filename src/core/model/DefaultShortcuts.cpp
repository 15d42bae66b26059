/*
 * Supplies the built-in key combination for each window action, as a table built once on the first
 * call and shared by reference afterwards. Preferences copies it as the starting value of its
 * shortcuts.
 */
#include "model/DefaultShortcuts.h"

namespace movlet::DefaultShortcuts {

const ShortcutTable& bindings()
{
    // The masks are sums of CarbonModifier bits: 0x1900 is control 0x1000 + option 0x0800 +
    // command 0x0100, and 0x1A00 has shift 0x0200 in place of command. Several actions share an
    // arrow key, so the mask alone tells them apart.
    constexpr std::uint32_t ctrlOptCmd = 0x1900;
    constexpr std::uint32_t ctrlOptShift = 0x1A00;
    constexpr std::uint32_t ctrlOpt = 0x1800;
    constexpr std::uint32_t ctrlCmd = 0x1100;
    static const ShortcutTable table{
        {WindowAction::left, {123, ctrlOptCmd}},
        {WindowAction::right, {124, ctrlOptCmd}},
        {WindowAction::up, {126, ctrlOptCmd}},
        {WindowAction::down, {125, ctrlOptCmd}},
        {WindowAction::upperLeft, {123, ctrlOptShift}},
        {WindowAction::upperRight, {126, ctrlOptShift}},
        {WindowAction::lowerLeft, {125, ctrlOptShift}},
        {WindowAction::lowerRight, {124, ctrlOptShift}},
        {WindowAction::previousMonitor, {123, ctrlOpt}},
        {WindowAction::nextMonitor, {124, ctrlOpt}},
        {WindowAction::spacePrevious, {123, ctrlCmd}},
        {WindowAction::spaceNext, {124, ctrlCmd}},
        {WindowAction::spaceAbove, {126, ctrlCmd}},
        {WindowAction::spaceBelow, {125, ctrlCmd}},
        {WindowAction::fullScreen, {46, ctrlOptCmd}},
        {WindowAction::center, {8, ctrlOptCmd}},
        {WindowAction::snapBack, {44, ctrlOptCmd}},
    };
    return table;
}

} // namespace movlet::DefaultShortcuts
