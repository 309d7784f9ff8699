#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/math/SLogicVectorBase.h"

// The one journal of a bench test: every script callback the recorder prelude
// receives and every call of a recording fake is appended as one line of text,
// "Table.Function(args)" for plain calls, "Table:Function(args)" for method
// calls (self left out), "Seam.Operation(args)" for fakes. Engine objects
// appear as their class and pool index ("SNpc#3"); the index comes from the
// indexer set for the class ("SLMap" has one), "?" without one.
class TBenchJournal
{
public:
    TBenchJournal();

    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    // The lines since the last Take or Clear, then forgets them.
    std::vector<std::string> Take();
    void Clear() { m_lines.clear(); }
    const std::vector<std::string>& Lines() const { return m_lines; }
    // The line list itself, for fakes that write text lines (TWorldFakes.h).
    std::vector<std::string>* Sink() { return &m_lines; }
    // The lines that start with `prefix`, in order.
    std::vector<std::string> Matching(const std::string& prefix) const;

    // Objects of `className` appear with the index `indexer` gives for their pointer.
    void SetIndexer(const std::string& className, std::function<int32_t(void*)> indexer);
    // "Class#index", "Class#?" without an indexer, "nil" for a null object.
    std::string ObjectText(const char* className, void* object) const;

    // Appends "name(a, b, ...)" with each argument as Arg writes it.
    template <class... Args> void Call(const std::string& name, const Args&... args)
    {
        std::string line = name + "(";
        bool first = true;
        ((line += (first ? "" : ", ") + Arg(args), first = false), ...);
        Add(line + ")");
    }

    // Integers in decimal, texts quoted (a null text as nil), positions as "(x, y, z)", booleans as
    // true or false.
    template <class T> static std::string Arg(const T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return value ? "true" : "false";
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return std::to_string(static_cast<int64_t>(value));
        else if constexpr (std::is_same_v<T, SLogicVectorBase>)
            return "(" + std::to_string(value.x) + ", " + std::to_string(value.y) + ", " +
                   std::to_string(value.z) + ")";
        else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
            return value ? Quoted(value) : "nil";
        else
            return Quoted(std::string(value));
    }
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

private:
    std::vector<std::string> m_lines;
    std::map<std::string, std::function<int32_t(void*)>> m_indexers;
};
