#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/login/SClientSvrInfo.h"

/// Reads a server list file (XML of groups of servers) into server records, within bounds: a
/// file of more than MAX_BYTES or MAX_TAGS tags is refused before it is parsed, and a list of
/// more than MAX_SERVERS servers once the walk meets one more. A file that does not parse whole is
/// refused as damaged: what it held before the damage is not taken. Each server whose address
/// or port cannot be connected to is left out, with a note naming it and why.
/// Logic thread; made on the stack for one read.
class SClientSvrListReader
{
public:
    /// The most bytes of a list file. A server takes 100 to 200 bytes in a real list (its name,
    /// a dotted address, port, state, flag, stop window and tip index), a group's tips a few
    /// hundred: MAX_SERVERS servers fit in a quarter of this.
    static constexpr uint32_t MAX_BYTES = 2u << 20;
    /// The most servers of a list: several times the servers a large game lists, old ones
    /// included; their records take 6.5 MB.
    static constexpr uint32_t MAX_SERVERS = 8192;
    /// The most tags ("<") of a list file: four for each of MAX_SERVERS servers, room for their
    /// closing tags, the groups' and comments.
    static constexpr int64_t MAX_TAGS = 4 * int64_t{MAX_SERVERS};

    /// What Read found.
    enum SResult : int32_t
    {
        READ_OK = 1,      ///< the list was read; its usable servers are given
        READ_MISSING = 0, ///< no file at the path (or it cannot be opened)
        READ_REFUSED = -1 ///< the file is no list the client takes: GetCause says why
    };

    /// Reads the list at `path` (through the package file system) and appends its usable servers
    /// to `servers` (nothing on a refusal); READ_*.
    int32_t Read(const char* path, std::vector<SClientSvrInfo>* servers);
    /// Why the last Read refused the file: "it is cut short or damaged: ...", "it holds no XML
    /// element", or the bound it passed; "it cannot be opened" for a missing file.
    const std::string& GetCause() const { return m_cause; }
    /// One line for each server the last Read left out: its name, where it stands and why.
    const std::vector<std::string>& GetNotes() const { return m_notes; }
    /// The servers the file names, usable or not.
    uint32_t GetEntryCount() const { return m_entries; }

    /// 1 when `text` is a port a connection can be made to: a decimal number from 1 to 65535,
    /// blanks around it allowed; the number in `port`.
    static int32_t ReadPort(const std::string& text, int32_t* port);
    /// 1 when `text` is an address a connection can be asked for: a dotted IPv4 address, or a
    /// host name (labels of letters, digits and inner hyphens, at most 253 bytes) the scripts
    /// resolve first.
    static int32_t IsServerAddress(const std::string& text);

private:
    /// Refuses the file with `cause`; READ_REFUSED.
    int32_t Refuse(const std::string& cause);

    std::string m_cause;
    std::vector<std::string> m_notes;
    uint32_t m_entries = 0;
};
