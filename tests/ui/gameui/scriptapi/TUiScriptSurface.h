#pragma once

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The committed expected script surface (data/ui-script-surface.txt): one row per module,
// class table, alias, function, variable and constant, "kind owner name value read-only base
// collector package". The walker's dump has the same columns but the last, and it cannot see
// overloads, so `DumpRows` gives functions the value "-".
class TUiScriptSurface
{
public:
    /// Which owners a count takes: tables of classes (owner is a class path), the module
    /// tables themselves, or both.
    enum Scope
    {
        IN_CLASSES,
        IN_MODULE,
        IN_CLASSES_OR_MODULE
    };

    explicit TUiScriptSurface(const std::string& path)
    {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream columns(line);
            Row row;
            columns >> row.kind >> row.owner >> row.name >> row.value >> row.readOnly >> row.base >>
                row.collector >> row.package;
            m_rows.push_back(row);
        }
    }

    /// The rows as the walker writes them, sorted.
    std::vector<std::string> DumpRows() const
    {
        std::vector<std::string> rows;
        for (const Row& row : m_rows)
        {
            const std::string value = row.kind == "function" ? "-" : row.value;
            rows.push_back(row.kind + " " + row.owner + " " + row.name + " " + value + " " +
                           row.readOnly + " " + row.base + " " + row.collector);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    /// Rows of `kind` that `package` registers in the owners of `scope`; functions that the
    /// package's Lua code defines are not counted.
    size_t Count(const std::string& kind, const std::string& package, Scope scope) const
    {
        size_t count = 0;
        for (const Row& row : m_rows)
            if (row.kind == kind && row.package == package && InScope(row, scope) &&
                row.value != "lua")
                ++count;
        return count;
    }

    /// Rows of `kind` in the table `owner`.
    size_t CountIn(const std::string& kind, const std::string& owner) const
    {
        size_t count = 0;
        for (const Row& row : m_rows)
            if (row.kind == kind && row.owner == owner)
                ++count;
        return count;
    }

    /// Registered function entries (overloads counted) of `package` in the owners of `scope`.
    size_t Registrations(const std::string& package, Scope scope) const
    {
        size_t count = 0;
        for (const auto& entry : RegisteredRows())
            if (entry->package == package && InScope(*entry, scope))
                count += static_cast<size_t>(std::stoi(entry->value));
        return count;
    }

    /// Registrations per "owner name" of every function the packages register in C++.
    std::map<std::string, int> Registrations() const
    {
        std::map<std::string, int> registrations;
        for (const auto& entry : RegisteredRows())
            registrations[entry->owner + " " + entry->name] = std::stoi(entry->value);
        return registrations;
    }

    /// Splits a dump into its rows.
    static std::vector<std::string> SplitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        std::string line;
        while (std::getline(stream, line))
            lines.push_back(line);
        return lines;
    }

    /// Rows only in `expected` ("- row") and only in `actual` ("+ row"), one per line; empty
    /// when both hold the same rows.
    static std::string Difference(std::vector<std::string> expected,
                                  std::vector<std::string> actual)
    {
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        std::vector<std::string> missing;
        std::vector<std::string> extra;
        std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                            std::back_inserter(missing));
        std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                            std::back_inserter(extra));
        std::string text;
        for (const std::string& row : missing)
            text += "- " + row + "\n";
        for (const std::string& row : extra)
            text += "+ " + row + "\n";
        return text;
    }

private:
    struct Row
    {
        std::string kind, owner, name, value, readOnly, base, collector, package;
    };

    static bool InScope(const Row& row, Scope scope)
    {
        const bool inClass = row.owner.find('.') != std::string::npos;
        return scope == IN_CLASSES_OR_MODULE || (scope == IN_CLASSES) == inClass;
    }

    std::vector<const Row*> RegisteredRows() const
    {
        std::vector<const Row*> rows;
        for (const Row& row : m_rows)
            if (row.kind == "function" && row.value != "lua")
                rows.push_back(&row);
        return rows;
    }

    std::vector<Row> m_rows;
};
