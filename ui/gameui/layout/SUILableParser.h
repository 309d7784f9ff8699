#pragma once

#include "ui/gameui/layout/SUILableInfo.h"

#include <cstddef>
#include <map>
#include <string>

class SUILableParseFunc;

/// The tag scanner: splits one tag text ("<", key, "=", payload, ">") into its key and payload,
/// hands the payload to the parser registered for the key and returns the one result record.
/// Scripts may store a payload format (a filter) per tag type; the script, skill, coloured-text
/// and text-user-function parsers consult it at every scan. Nothing is logged. UI thread only
/// (the instance itself may first be reached from any thread).
class SUILableParser
{
public:
    /// The longest tag text scanned, in bytes; a longer one yields `SLT_None`.
    static constexpr size_t MAX_TEXT = 1024;

    /// The scanner, built with its fourteen parsers on first use.
    static SUILableParser& Instance();
    SUILableParser(const SUILableParser&) = delete;
    SUILableParser& operator=(const SUILableParser&) = delete;

    /// Resets `m_Info` and fills it from `text`. A text that is no tag, too long or of an unknown
    /// key leaves `SLT_None` and zeros (and the previous content). The record is replaced by the
    /// next call.
    const SUILableInfo& ParseText(const std::string& text);
    /// Stores `filter` for `type`, replacing an earlier one; the empty filter restores the
    /// default format.
    void SetFilter(int type, const std::string& filter);
    /// The filter stored for `type`, or the empty text.
    std::string GetFilter(int type) const;

private:
    SUILableParser();

    SUILableInfo m_Info;
    /// Non-owning: the parsers are static objects that outlive the scanner's users.
    std::map<std::string, SUILableParseFunc*> m_Parsers;
    std::map<int, std::string> m_Filters;
};
