/*
 * Holds the fixed table of key positions and finds a row by virtual key code, XKB name or evdev X
 * keycode. Each lookup is a linear scan that returns the first match or null. The table is
 * constant with static storage, so the returned pointers and the span from all() stay valid for
 * the whole run, and callers can use one row to go from one numbering to another: code 123 leads
 * to "LEFT", keycode 113 and keysym 0xff51.
 */
#include "keys/KeyPositionTable.h"

#include <array>

namespace movlet::KeyPositionTable {

namespace {

// Rows are sorted by virtual key code, with gaps such as 52 and 63, so a code is not an index into
// the array: code 53 sits at index 52. Neighbouring codes need not be neighbouring keys either: 4
// is AC06 and 5 is AC05. The size must match the number of rows, since a larger one compiles and
// pads the end with zeroed rows that an empty name or keycode 0 would then find. Letters carry
// their lower-case keysym, and keypad digits have keysyms apart from the main row's: 0xffb1 for
// KP1, 0x31 for AE01.
constexpr std::array<KeyPosition, 113> table{{
    {0, "AC01", 38, 0x61},         {1, "AC02", 39, 0x73},         {2, "AC03", 40, 0x64},
    {3, "AC04", 41, 0x66},         {4, "AC06", 43, 0x68},         {5, "AC05", 42, 0x67},
    {6, "AB01", 52, 0x7a},         {7, "AB02", 53, 0x78},         {8, "AB03", 54, 0x63},
    {9, "AB04", 55, 0x76},         {10, "LSGT", 94, 0x3c},        {11, "AB05", 56, 0x62},
    {12, "AD01", 24, 0x71},        {13, "AD02", 25, 0x77},        {14, "AD03", 26, 0x65},
    {15, "AD04", 27, 0x72},        {16, "AD06", 29, 0x79},        {17, "AD05", 28, 0x74},
    {18, "AE01", 10, 0x31},        {19, "AE02", 11, 0x32},        {20, "AE03", 12, 0x33},
    {21, "AE04", 13, 0x34},        {22, "AE06", 15, 0x36},        {23, "AE05", 14, 0x35},
    {24, "AE12", 21, 0x3d},        {25, "AE09", 18, 0x39},        {26, "AE07", 16, 0x37},
    {27, "AE11", 20, 0x2d},        {28, "AE08", 17, 0x38},        {29, "AE10", 19, 0x30},
    {30, "AD12", 35, 0x5d},        {31, "AD09", 32, 0x6f},        {32, "AD07", 30, 0x75},
    {33, "AD11", 34, 0x5b},        {34, "AD08", 31, 0x69},        {35, "AD10", 33, 0x70},
    {36, "RTRN", 36, 0xff0d},      {37, "AC09", 46, 0x6c},        {38, "AC07", 44, 0x6a},
    {39, "AC11", 48, 0x27},        {40, "AC08", 45, 0x6b},        {41, "AC10", 47, 0x3b},
    {42, "BKSL", 51, 0x5c},        {43, "AB08", 59, 0x2c},        {44, "AB10", 61, 0x2f},
    {45, "AB06", 57, 0x6e},        {46, "AB07", 58, 0x6d},        {47, "AB09", 60, 0x2e},
    {48, "TAB", 23, 0xff09},       {49, "SPCE", 65, 0x20},        {50, "TLDE", 49, 0x60},
    {51, "BKSP", 22, 0xff08},      {53, "ESC", 9, 0xff1b},        {54, "RWIN", 134, 0xffec},
    {55, "LWIN", 133, 0xffeb},     {56, "LFSH", 50, 0xffe1},      {57, "CAPS", 66, 0xffe5},
    {58, "LALT", 64, 0xffe9},      {59, "LCTL", 37, 0xffe3},      {60, "RTSH", 62, 0xffe2},
    {61, "RALT", 108, 0xffea},     {62, "RCTL", 105, 0xffe4},     {64, "FK17", 195, 0xffce},
    {65, "KPDL", 91, 0xffae},      {67, "KPMU", 63, 0xffaa},      {69, "KPAD", 86, 0xffab},
    {71, "NMLK", 77, 0xff7f},      {72, "VOL+", 123, 0x1008ff13}, {73, "VOL-", 122, 0x1008ff11},
    {74, "MUTE", 121, 0x1008ff12}, {75, "KPDV", 106, 0xffaf},     {76, "KPEN", 104, 0xff8d},
    {78, "KPSU", 82, 0xffad},      {79, "FK18", 196, 0xffcf},     {80, "FK19", 197, 0xffd0},
    {81, "KPEQ", 125, 0xffbd},     {82, "KP0", 90, 0xffb0},       {83, "KP1", 87, 0xffb1},
    {84, "KP2", 88, 0xffb2},       {85, "KP3", 89, 0xffb3},       {86, "KP4", 83, 0xffb4},
    {87, "KP5", 84, 0xffb5},       {88, "KP6", 85, 0xffb6},       {89, "KP7", 79, 0xffb7},
    {90, "FK20", 198, 0xffd1},     {91, "KP8", 80, 0xffb8},       {92, "KP9", 81, 0xffb9},
    {96, "FK05", 71, 0xffc2},      {97, "FK06", 72, 0xffc3},      {98, "FK07", 73, 0xffc4},
    {99, "FK03", 69, 0xffc0},      {100, "FK08", 74, 0xffc5},     {101, "FK09", 75, 0xffc6},
    {103, "FK11", 95, 0xffc8},     {105, "FK13", 191, 0xffca},    {106, "FK16", 194, 0xffcd},
    {107, "FK14", 192, 0xffcb},    {109, "FK10", 76, 0xffc7},     {111, "FK12", 96, 0xffc9},
    {113, "FK15", 193, 0xffcc},    {114, "INS", 118, 0xff63},     {115, "HOME", 110, 0xff50},
    {116, "PGUP", 112, 0xff55},    {117, "DELE", 119, 0xffff},    {118, "FK04", 70, 0xffc1},
    {119, "END", 115, 0xff57},     {120, "FK02", 68, 0xffbf},     {121, "PGDN", 117, 0xff56},
    {122, "FK01", 67, 0xffbe},     {123, "LEFT", 113, 0xff51},    {124, "RGHT", 114, 0xff53},
    {125, "DOWN", 116, 0xff54},    {126, "UP", 111, 0xff52},
}};

} // namespace

std::span<const KeyPosition> all() { return table; }

// Code 0 is a real key, AC01, so a caller has to test the pointer for null and cannot treat a zero
// code as "no key".
const KeyPosition* byVirtualKeyCode(std::uint32_t virtualKeyCode)
{
    for (const KeyPosition& key : table) {
        if (key.virtualKeyCode == virtualKeyCode) {
            return &key;
        }
    }
    return nullptr;
}

// Names compare whole and with case: "UP" is found, but "up" or a "UP" padded to four characters
// is not.
const KeyPosition* byXkbName(std::string_view name)
{
    for (const KeyPosition& key : table) {
        if (key.xkbName == name) {
            return &key;
        }
    }
    return nullptr;
}

// The 8-bit table value is widened for the comparison, so a keycode above 255 matches nothing
// instead of wrapping: 294 is not taken for 38.
const KeyPosition* byEvdevXKeycode(std::uint32_t xKeycode)
{
    for (const KeyPosition& key : table) {
        if (key.evdevXKeycode == xKeycode) {
            return &key;
        }
    }
    return nullptr;
}

} // namespace movlet::KeyPositionTable
