#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

// What the generated package sources register, read from the build tree: every
// `tolua_function` under its module path ("CEGUI.Window isChild" and its number of
// registrations, which Lua cannot see), the sequence of `tolua_cclass` Lua names with the
// embedded Lua chunks between them ("chunk 1"), and whether a file pushes Lua booleans.
// The C branch of the generated `#ifdef __cplusplus` pairs is skipped.
class TUiScriptCensus
{
public:
    explicit TUiScriptCensus(const std::vector<std::string>& files)
    {
        for (const std::string& file : files)
            Read(file);
    }

    const std::map<std::string, int>& Functions() const { return m_functions; }

    int FunctionCount(const std::string& key) const
    {
        const auto found = m_functions.find(key);
        return found == m_functions.end() ? 0 : found->second;
    }

    /// Function registrations of the class table `path`, overloads counted.
    int EntriesOf(const std::string& path) const
    {
        int entries = 0;
        for (const auto& function : m_functions)
            if (function.first.compare(0, path.size() + 1, path + " ") == 0)
                entries += function.second;
        return entries;
    }

    /// Distinct function names of the class table `path`.
    int NamesOf(const std::string& path) const
    {
        int names = 0;
        for (const auto& function : m_functions)
            if (function.first.compare(0, path.size() + 1, path + " ") == 0)
                ++names;
        return names;
    }

    std::vector<std::string> Order(const std::string& file) const
    {
        const auto found = m_orders.find(file);
        return found == m_orders.end() ? std::vector<std::string>{} : found->second;
    }

    /// The type names `file` registers (`tolua_usertype`), const forms not counted.
    int TypeNames(const std::string& file) const
    {
        const auto found = m_typeNames.find(file);
        return found == m_typeNames.end() ? 0 : found->second;
    }

    /// The registrations of `file` written by hand in a package (between `$<` and `$>`) rather
    /// than generated, as "call name" ("tolua_function GetPoint").
    std::vector<std::string> HandWritten(const std::string& file) const
    {
        const auto found = m_handWritten.find(file);
        return found == m_handWritten.end() ? std::vector<std::string>{} : found->second;
    }

    bool PushesBooleans(const std::string& file) const
    {
        const auto found = m_booleans.find(file);
        return found != m_booleans.end() && found->second;
    }

    /// Per key, where `expected` and `actual` differ ("key: expected N, generated M"), one
    /// per line; empty when they agree.
    static std::string Difference(const std::map<std::string, int>& expected,
                                  const std::map<std::string, int>& actual)
    {
        std::map<std::string, std::pair<int, int>> both;
        for (const auto& entry : expected)
            both[entry.first].first = entry.second;
        for (const auto& entry : actual)
            both[entry.first].second = entry.second;
        std::string text;
        for (const auto& entry : both)
            if (entry.second.first != entry.second.second)
                text += entry.first + ": expected " + std::to_string(entry.second.first) +
                        ", generated " + std::to_string(entry.second.second) + "\n";
        return text;
    }

private:
    // The quoted text after `prefix` on `line`, or empty.
    static std::string Quoted(const std::string& line, const std::string& prefix)
    {
        const size_t start = line.find(prefix);
        if (start == std::string::npos)
            return "";
        const size_t open = start + prefix.size();
        const size_t close = line.find('"', open);
        return close == std::string::npos ? "" : line.substr(open, close - open);
    }

    static std::string Path(const std::vector<std::string>& modules)
    {
        std::string path;
        for (const std::string& module : modules)
            if (!module.empty())
                path += (path.empty() ? "" : ".") + module;
        return path;
    }

    void Read(const std::string& file)
    {
        std::ifstream stream(file);
        m_orders[file];
        m_booleans[file] = false;
        std::vector<std::string> modules;
        bool inCBranch = false;
        std::string line;
        while (std::getline(stream, line))
        {
            NoteHandWritten(file, line);
            // Registrations written by hand in a package may put blanks after the commas.
            std::string text;
            for (char c : line)
                if (c != ' ' && c != '\t')
                    text += c;
            if (text == "#else")
                inCBranch = true;
            else if (text == "#endif")
                inCBranch = false;
            if (inCBranch)
                continue;
            if (text.rfind("tolua_beginmodule(tolua_S,NULL)", 0) == 0)
                modules.emplace_back();
            else if (text.rfind("tolua_beginmodule(tolua_S,\"", 0) == 0)
                modules.push_back(Quoted(text, "tolua_beginmodule(tolua_S,\""));
            else if (text.rfind("tolua_endmodule(tolua_S)", 0) == 0 && !modules.empty())
                modules.pop_back();
            else if (text.rfind("tolua_function(tolua_S,\"", 0) == 0)
                ++m_functions[Path(modules) + " " + Quoted(text, "tolua_function(tolua_S,\"")];
            else if (text.rfind("tolua_cclass(tolua_S,\"", 0) == 0)
                m_orders[file].push_back(Quoted(text, "tolua_cclass(tolua_S,\""));
            else if (text.rfind("tolua_usertype(tolua_S,\"", 0) == 0)
                ++m_typeNames[file];
            if (text.find("\"tolua:embeddedLuacode") != std::string::npos)
                m_orders[file].push_back("chunk " + Quoted(text, "embeddedLuacode"));
            if (text.find("tolua_pushboolean(") != std::string::npos ||
                text.find("lua_pushboolean(") != std::string::npos)
                m_booleans[file] = true;
        }
    }

    // The generator writes its registrations without blanks after the commas; code written
    // by hand in a package keeps them.
    void NoteHandWritten(const std::string& file, const std::string& line)
    {
        for (const char* call : {"tolua_function", "tolua_variable", "tolua_cclass",
                                 "tolua_constant", "tolua_usertype"})
        {
            const std::string prefix = std::string(call) + "(tolua_S, \"";
            if (line.find(prefix) != std::string::npos)
                m_handWritten[file].push_back(std::string(call) + " " + Quoted(line, prefix));
        }
    }

    std::map<std::string, int> m_functions;
    std::map<std::string, int> m_typeNames;
    std::map<std::string, std::vector<std::string>> m_handWritten;
    std::map<std::string, std::vector<std::string>> m_orders;
    std::map<std::string, bool> m_booleans;
};
