/*
 * Translates key scan codes and system-key bits into short names through two lookup maps. The
 * constructor copies the constant tables below into them, and it runs once, inside the first call
 * of Instance. Both getters then share Find, which reduces the code to 8 bits and turns a miss
 * into an empty string. The maps are not changed after construction.
 */
#include "ui/gameui/widgets/text/SInputKeysNameMap.h"

namespace
{
// Codes are unique within a table but names are not: 53 and 181 both give "/", so a name cannot be
// turned back into its code.
struct SNamedCode
{
    uint8_t code;
    const char* name;
};

// Keys without an entry (the shift, control, right alt, windows and menu keys among them) have
// no name of their own.
const SNamedCode KEY_NAMES[] = {
    {1, "Esc"},        {2, "1"},           {3, "2"},       {4, "3"},          {5, "4"},
    {6, "5"},          {7, "6"},           {8, "7"},       {9, "8"},          {10, "9"},
    {11, "0"},         {12, "-"},          {13, "="},      {14, "Backspace"}, {15, "Tab"},
    {16, "Q"},         {17, "W"},          {18, "E"},      {19, "R"},         {20, "T"},
    {21, "Y"},         {22, "U"},          {23, "I"},      {24, "O"},         {25, "P"},
    {26, "["},         {27, "]"},          {28, "Return"}, {30, "A"},         {31, "S"},
    {32, "D"},         {33, "F"},          {34, "G"},      {35, "H"},         {36, "J"},
    {37, "K"},         {38, "L"},          {39, ";"},      {40, "'"},         {41, "~"},
    {43, "\\"},        {44, "Z"},          {45, "X"},      {46, "C"},         {47, "V"},
    {48, "B"},         {49, "N"},          {50, "M"},      {51, ","},         {52, "."},
    {53, "/"},         {55, "*"},          {56, "Alt"},    {57, "Space"},     {58, "Cap"},
    {59, "F1"},        {60, "F2"},         {61, "F3"},     {62, "F4"},        {63, "F5"},
    {64, "F6"},        {65, "F7"},         {66, "F8"},     {67, "F9"},        {68, "F10"},
    {69, "Num"},       {70, "ScrollLock"}, {71, "Num7"},   {72, "Num8"},      {73, "Num9"},
    {74, "Sub"},       {75, "Num4"},       {76, "Num5"},   {77, "Num6"},      {78, "+"},
    {79, "Num1"},      {80, "Num2"},       {81, "Num3"},   {82, "Num0"},      {83, "."},
    {87, "F11"},       {88, "F12"},        {100, "F13"},   {101, "F14"},      {102, "F15"},
    {156, "NumEnter"}, {181, "/"},         {197, "Pause"}, {199, "Home"},     {200, "Up"},
    {201, "PageUp"},   {203, "Lt"},        {205, "Rt"},    {207, "End"},      {208, "Dn"},
    {209, "PageDown"}, {210, "Ins"},       {211, "Del"}};

// The codes are single bits, so a combination has no entry: 5 (1 and 4 together) gives the empty
// string.
const SNamedCode SYS_KEY_NAMES[] = {{1, "LeftMouse"}, {2, "RightMouse"},   {4, "s"},
                                    {8, "c"},         {16, "MiddleMouse"}, {32, "X1Mouse"},
                                    {64, "X2Mouse"},  {128, "a"}};
} // namespace

SInputKeysNameMap& SInputKeysNameMap::Instance()
{
    static SInputKeysNameMap map;
    return map;
}

SInputKeysNameMap::SInputKeysNameMap()
{
    // `emplace` keeps the first entry of a code; a second entry for the same code would be dropped
    // without notice.
    for (const SNamedCode& key : KEY_NAMES)
        m_KeyNames.emplace(key.code, CEGUI::String(key.name));
    for (const SNamedCode& key : SYS_KEY_NAMES)
        m_SysKeyNames.emplace(key.code, CEGUI::String(key.name));
}

CEGUI::String SInputKeysNameMap::GetKeyName(uint32_t code) const
{
    return Find(m_KeyNames, code);
}

CEGUI::String SInputKeysNameMap::GetSysKeyName(uint32_t code) const
{
    return Find(m_SysKeyNames, code);
}

CEGUI::String SInputKeysNameMap::Find(const NameMap& names, uint32_t code)
{
    // The mask makes the cast to the map's 8-bit key explicit and lossless. Higher bits are
    // ignored: 0x11C becomes 0x1C, which is 28, and finds "Return".
    const auto found = names.find(static_cast<uint8_t>(code & 0xFFu));
    return found != names.end() ? found->second : CEGUI::String();
}
