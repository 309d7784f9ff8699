/*
 * Tells why a script failed by listening to what its environment prints. The constructor notes a
 * read fault of the file and takes over the printer, PrintMsg keeps the last message while passing
 * text on, and Fault reduces these to one line. The destructor puts the earlier printer back, so
 * objects sharing an environment must end in reverse order.
 */
#include "client/logic/core/SStartScript.h"

#include <cstdio>

#include "engine/base/pak/SPakfileMgr.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// The head the environment's error handler puts before a run's error.
constexpr const char* ERROR_HEAD = "] Error:\n";
} // namespace

SStartScript::SStartScript(IScriptEnv* env, const char* path)
    : m_env(env), m_previous(nullptr), m_path(path != nullptr ? path : "")
{
    const SPakfileMgr* files = SPakfileMgr::GetInstance();
    if (files != nullptr)
        m_fileFault = files->GetReadFault(m_path.c_str());
    if (m_env != nullptr)
        m_previous = m_env->SetPrinter(this);
}

SStartScript::~SStartScript()
{
    if (m_env != nullptr)
        m_env->SetPrinter(m_previous);
}

// Empty means no fault. A read fault outranks the loaded state, and printed text counts only for a
// script that is not loaded.
std::string SStartScript::Fault() const
{
    if (!m_fileFault.empty())
        return m_fileFault;
    if (m_env != nullptr && m_env->IsLoaded(m_path.c_str()) != 0)
        return "";
    const std::string line = ErrorLine(m_lastPrinted);
    return line.empty() ? "did not run" : line;
}

void SStartScript::PrintMsg(const char* text)
{
    if (text == nullptr)
        return;
    // A line end or tab the script's print adds between its pieces is no message.
    if (text[0] != '\0' && !(text[1] == '\0' && (text[0] == '\n' || text[0] == '\t')))
        m_lastPrinted = text;
    // What the environment printed goes where it went before.
    if (m_previous != nullptr)
        m_previous->PrintMsg(text);
    else
        std::fputs(text, stdout);
}

std::string SStartScript::ErrorLine(const std::string& text)
{
    size_t start = 0;
    const size_t head = text.find(ERROR_HEAD);
    // "[a] Error:" with "bad call" on the next line gives "bad call"; text without that head gives
    // its own first line.
    if (text.compare(0, 1, "[") == 0 && head != std::string::npos)
        start = head + std::char_traits<char>::length(ERROR_HEAD);
    const size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string clean;
    // Without the cast, bytes from 0x80 up, as in UTF-8 text, would be dropped where char is
    // signed.
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            clean.push_back(c);
    return clean;
}
