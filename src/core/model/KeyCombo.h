#pragma once

#include <cstdint>

namespace movlet {

// Carbon modifier bits, kept as stored so settings files stay portable.
namespace CarbonModifier {
inline constexpr std::uint32_t command = 0x0100;
inline constexpr std::uint32_t shift = 0x0200;
inline constexpr std::uint32_t option = 0x0800;
inline constexpr std::uint32_t control = 0x1000;
} // namespace CarbonModifier

// Event modifier flags of the recorder and menu side.
namespace CocoaModifier {
inline constexpr std::uint64_t capsLock = 0x10000;
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
} // namespace CocoaModifier

// A physical key position (macOS virtual key code) plus a Carbon modifier mask.
struct KeyCombo {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    bool operator==(const KeyCombo&) const = default;
    bool hasModifiers() const { return modifiers != 0; }
};

namespace ModifierBridge {
std::uint64_t cocoaFlags(std::uint32_t carbon);
std::uint32_t carbonFlags(std::uint64_t cocoa);
} // namespace ModifierBridge

} // namespace movlet
