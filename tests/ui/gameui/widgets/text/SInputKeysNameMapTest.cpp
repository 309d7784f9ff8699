/*
 * Checks the two name tables through the shared map object, with tables of codes and expected
 * names for keys and for system-key bits. A count over all 256 key codes completes the samples, so
 * that a name added or lost elsewhere is noticed as well.
 */
#include "ui/gameui/widgets/text/SInputKeysNameMap.h"

#include <gtest/gtest.h>

#include <string>

// The key and system-key names: looked up by the low 8 bits of the code, the empty string for
// codes without a name; only single system-key bits have names.
namespace
{
// Copies the name into a std::string, so that the comparisons go by content and not by pointer.
std::string Key(uint32_t code)
{
    return SInputKeysNameMap::Instance().GetKeyName(code).c_str();
}
std::string SysKey(uint32_t code)
{
    return SInputKeysNameMap::Instance().GetSysKeyName(code).c_str();
}

TEST(SInputKeysNameMapTest, KeyNamesByScanCode)
{
    struct TCase
    {
        uint32_t code;
        const char* name;
    };
    // The codes above 255 show the wrap: 257 is 256 + 1 and gives the name of 1, 0x1CB is 0x100 +
    // 203 and gives that of 203, and 256 falls on the nameless 0.
    const TCase cases[] = {
        {1, "Esc"},  {14, "Backspace"}, {28, "Return"},    {41, "~"},     {43, "\\"},
        {52, "."},   {83, "."},         {53, "/"},         {181, "/"},    {74, "Sub"},
        {78, "+"},   {102, "F15"},      {156, "NumEnter"}, {203, "Lt"},   {205, "Rt"},
        {208, "Dn"}, {211, "Del"},      {257, "Esc"},      {0x1CB, "Lt"}, {0, ""},
        {29, ""},    {42, ""},          {54, ""},          {157, ""},     {184, ""},
        {219, ""},   {220, ""},         {221, ""},         {255, ""},     {256, ""}};
    for (const TCase& c : cases)
        EXPECT_EQ(Key(c.code), c.name) << c.code;
}

TEST(SInputKeysNameMapTest, ExactlyTheListedKeysHaveNames)
{
    int named = 0;
    for (uint32_t code = 0; code < 256; ++code)
        named += Key(code).empty() ? 0 : 1;
    // Has to be changed together with the table whenever a key gains or loses its name.
    EXPECT_EQ(named, 98);
}

TEST(SInputKeysNameMapTest, SystemKeyNamesBySingleBit)
{
    struct TCase
    {
        uint32_t code;
        const char* name;
    };
    // 5 is 4 + 1 and 12 is 8 + 4, two bits each, so neither has a name. 0x104 loses its high bit
    // and is looked up as 4.
    const TCase cases[] = {
        {1, "LeftMouse"}, {2, "RightMouse"}, {4, "s"},    {8, "c"}, {16, "MiddleMouse"},
        {32, "X1Mouse"},  {64, "X2Mouse"},   {128, "a"},  {0, ""},  {5, ""},
        {12, ""},         {256, ""},         {0x104, "s"}};
    for (const TCase& c : cases)
        EXPECT_EQ(SysKey(c.code), c.name) << c.code;
}

TEST(SInputKeysNameMapTest, OneMapForTheProgram)
{
    EXPECT_EQ(&SInputKeysNameMap::Instance(), &SInputKeysNameMap::Instance());
}
} // namespace
