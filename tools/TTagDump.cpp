/*
 * Turns tag text into a plain listing by running the shared parser and printing the fields of its
 * result.
 */
#include "tools/TTagDump.h"

#include "ui/gameui/layout/SUILableInfo.h"
#include "ui/gameui/layout/SUILableParser.h"

std::string TTagDumpInfo(const SUILableInfo& info)
{
    std::string out = "type " + std::to_string(info.m_Type) + "\ndata";
    for (unsigned i = 0; i < SUILableInfo::DATA_COUNT; ++i)
        out += " " + std::to_string(info.GetDataAsUInt(i));
    // The content goes in unescaped, so line breaks inside it remain.
    out += "\ncontent " + info.m_Content + "\n";
    return out;
}

std::string TTagDumpText(const std::string& text)
{
    return TTagDumpInfo(SUILableParser::Instance().ParseText(text));
}
