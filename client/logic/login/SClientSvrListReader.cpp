/*
 * Turns an XML list of server groups into login records, in two passes over the file. The first
 * pass only measures it, by size and by number of tags; the second parses it into a tree and walks
 * the groups and their servers. Records gather in a local vector and reach the caller's vector
 * after the whole walk, so a refusal midway adds nothing. The cause, the notes and the entry count
 * belong to the last read, since Read resets them at its start.
 */
#include "client/logic/login/SClientSvrListReader.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "client/logic/login/SClientLoginMgrShared.h"
#include "engine/base/pak/SPakfile.h"
#include "ui/gameui/xml/SXMLElem.h"
#include "ui/gameui/xml/SXMLFile.h"

namespace
{
// The longest host name the name system has.
constexpr size_t MAX_HOST_NAME = 253;
constexpr size_t MAX_LABEL = 63;
constexpr int32_t MAX_PORT = 65535;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDottedAddress(const std::string& text)
{
    in_addr parsed{};
    return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

// `label` counts the characters of the current label and returns to 0 at a dot, so one pass checks
// both the characters and the label lengths.
bool IsHostName(const std::string& text)
{
    if (text.empty() || text.size() > MAX_HOST_NAME)
        return false;
    size_t label = 0;
    for (size_t at = 0; at < text.size(); ++at)
    {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // The test for an empty label comes first, so a dot at position 0 never reads the
        // character before it.
        if (c == '.')
        {
            // No empty label, none ending in a hyphen.
            if (label == 0 || text[at - 1] == '-')
                return false;
            label = 0;
            continue;
        }
        if (!isalnum(c) && !(c == '-' && label > 0))
            return false;
        if (++label > MAX_LABEL)
            return false;
    }
    // The loop judges a label's end only at a dot, so the last label is judged here: "host."
    // leaves `label` at 0 and "host-" ends in a hyphen, and both fail.
    return label > 0 && text.back() != '-';
}

// A text of the file as it may stand in a log line: control bytes shown as '?', so that a name
// cannot start a line of its own.
std::string Shown(const std::string& text)
{
    std::string shown = text;
    // The cast matters where char is signed: bytes from 0x80 up would count as negative and turn
    // into '?', spoiling names in a multibyte encoding.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return shown;
}

// The group's tips "T0", "T1", ... up to the first missing or empty one.
void ReadTips(const SXMLElem& group, std::vector<std::string>* tips)
{
    // Read uses one vector for all groups, so the tips of the group before must go first.
    tips->clear();
    for (int32_t n = 0;; ++n)
    {
        std::string tip = group.GetAttr("T" + std::to_string(n), "");
        if (tip.empty())
            break;
        tips->push_back(std::move(tip));
    }
}

// Tip `index` of the list, or `fallback` outside it.
const std::string& TipAt(const std::vector<std::string>& tips, int32_t index,
                         const std::string& fallback)
{
    return index >= 0 && static_cast<size_t>(index) < tips.size() ? tips[static_cast<size_t>(index)]
                                                                  : fallback;
}
} // namespace

// Trims blanks at both ends, then takes digits only, so a sign or an inner blank fails. `port` is
// written on success alone. " 80 " gives begin 1 and end 3, and the value goes 8, 80.
int32_t SClientSvrListReader::ReadPort(const std::string& text, int32_t* port)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    if (begin == end)
        return 0;
    int32_t value = 0;
    for (size_t at = begin; at < end; ++at)
    {
        if (!isdigit(static_cast<unsigned char>(text[at])))
            return 0;
        // The value was at most 65535 before this step, so it reaches at most 655359 and cannot
        // overflow. "65536" goes from 6553 to 65536 and is refused.
        value = value * 10 + (text[at] - '0');
        // Stops before the number could grow past what it is checked against.
        if (value > MAX_PORT)
            return 0;
    }
    if (value < 1)
        return 0;
    *port = value;
    return 1;
}

int32_t SClientSvrListReader::IsServerAddress(const std::string& text)
{
    return IsDottedAddress(text) || IsHostName(text) ? 1 : 0;
}

// Drops the notes gathered so far, so a refused file reports its cause alone. The entry count
// keeps the value it had reached.
int32_t SClientSvrListReader::Refuse(const std::string& cause)
{
    m_cause = cause;
    m_notes.clear();
    return READ_REFUSED;
}

int32_t SClientSvrListReader::Read(const char* path, std::vector<SClientSvrInfo>* servers)
{
    m_cause.clear();
    m_notes.clear();
    m_entries = 0;
    {
        // The size is known before anything is parsed: the parse's trees take many times the
        // file's bytes.
        SPakfile file;
        if (path == nullptr || !file.Open(path))
        {
            m_cause = "it cannot be opened";
            return READ_MISSING;
        }
        uint32_t high = 0;
        // The size comes in two 32-bit halves; a nonzero high half means 4 GB or more, whatever
        // the low half says.
        const uint32_t size = file.GetFileSize(&high);
        if (high != 0 || size > MAX_BYTES)
            return Refuse("it has " + std::to_string((static_cast<uint64_t>(high) << 32) | size) +
                          " bytes, more than the " + std::to_string(MAX_BYTES) +
                          " a server list may have");
        // Each element costs the parse's trees far more than its bytes: a file of tiny elements
        // is refused by the count of its tags before any is built. Every element has at least
        // one tag ("<"), so the count bounds the elements.
        std::string bytes(size, '\0');
        uint32_t count = 0;
        if (size != 0 && !file.ReadFile(&bytes[0], size, &count))
            count = 0;
        if (std::count(bytes.begin(), bytes.begin() + count, '<') > MAX_TAGS)
            return Refuse("it holds more than the " + std::to_string(MAX_TAGS) +
                          " tags a server list may have");
    }
    SXMLElem root;
    std::string parseError;
    if (!SXMLFile().Load(path, &root, nullptr, &parseError))
        return Refuse(parseError.empty() ? "it holds no XML element"
                                         : "it is cut short or damaged: " + parseError);
    // A load can succeed and still report an error; the tree may then be partial, so it is refused
    // as well.
    if (!parseError.empty())
        return Refuse("it is cut short or damaged: " + parseError);
    std::vector<SClientSvrInfo> read;
    std::vector<std::string> tips;
    for (uint32_t g = 0; g < root.GetChildCount(); ++g)
    {
        const SXMLElem* group = root.GetChild(g);
        uint32_t groupBegin = 0;
        uint32_t groupEnd = 0;
        const std::string window = group->GetAttr("M", "");
        // "%u,%u" fills what it can: "100" sets the begin and leaves the end at 0.
        if (!window.empty())
            sscanf(window.c_str(), "%u,%u", &groupBegin, &groupEnd);
        ReadTips(*group, &tips);
        // `groupTip` may refer to this string or to an element of `tips`, so both must stay
        // unchanged while the group's servers are walked.
        const std::string none;
        const std::string& groupTip = TipAt(tips, group->GetAttrInt("T", -1), none);
        for (uint32_t s = 0; s < group->GetChildCount(); ++s)
        {
            // Counts every child of a group before judging it, so servers left out use up the
            // bound too. Entry 8193 refuses the whole file.
            if (++m_entries > MAX_SERVERS)
                return Refuse("it names more than the " + std::to_string(MAX_SERVERS) +
                              " servers a server list may have");
            const SXMLElem* server = group->GetChild(s);
            const std::string name = server->GetAttr("N", "");
            const std::string address = server->GetAttr("A", "");
            const std::string portText = server->GetAttr("P", "");
            SClientSvrInfo info = {};
            std::string problem;
            // The first problem found ends the chain, so a server gets one note at most. ReadPort
            // comes last and fills the record's port as it checks it.
            if (address.empty())
                problem = "it has no address";
            else if (!IsServerAddress(address))
                problem = "its address \"" + Shown(address) +
                          "\" is neither a dotted address nor a host name";
            else if (portText.empty())
                problem = "it has no port";
            else if (!ReadPort(portText, &info.ServerPort))
                problem = "its port \"" + Shown(portText) + "\" is not a number from 1 to 65535";
            if (!problem.empty())
            {
                // Groups and servers are numbered from 1 in the note, while the loops count from
                // 0.
                m_notes.push_back("the server \"" + Shown(name) + "\" (group " +
                                  std::to_string(g + 1) + ", server " + std::to_string(s + 1) +
                                  ") is left out: " + problem);
                continue;
            }
            SClientLoginMgrShared::CopyField(info.ServerName, sizeof(info.ServerName), name);
            SClientLoginMgrShared::CopyField(info.ServerIP, sizeof(info.ServerIP), address);
            info.ServerState = static_cast<int32_t>(server->GetAttrUInt("S", 0));
            info.ServerFlag = static_cast<int32_t>(server->GetAttrUInt("F", 0));
            info.StopingTimeBegin = groupBegin;
            info.StopingTimeEnd = groupEnd;
            const std::string own = server->GetAttr("M", "");
            // The record already holds the group's window, so the server's own text replaces only
            // the numbers it gives: "100" changes the begin and keeps the group's end.
            if (!own.empty())
                sscanf(own.c_str(), "%u,%u", &info.StopingTimeBegin, &info.StopingTimeEnd);
            // A server without a tip index, or with one outside the list, takes the group's tip,
            // which is itself empty when the group's index names none.
            SClientLoginMgrShared::CopyField(info.StopingTip, sizeof(info.StopingTip),
                                             TipAt(tips, server->GetAttrInt("T", -1), groupTip));
            read.push_back(info);
        }
    }
    servers->insert(servers->end(), read.begin(), read.end());
    return READ_OK;
}
