/*
 * Keeps the journal's lines and turns engine objects into stable text, so that tests compare
 * strings instead of pointers.
 */
#include "tests/client/logic/actor/bench/TBenchJournal.h"

#include "client/logic/world/SLMap.h"

TBenchJournal::TBenchJournal()
{
    SetIndexer("SLMap", [](void* map) { return static_cast<SLMap*>(map)->GetIndex(); });
}

std::vector<std::string> TBenchJournal::Take()
{
    std::vector<std::string> lines;
    // Swapping empties the list without copying, and m_lines stays the same object, so pointers
    // given out by Sink remain valid.
    lines.swap(m_lines);
    return lines;
}

std::vector<std::string> TBenchJournal::Matching(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : m_lines)
    {
        // A line shorter than the prefix compares unequal, so it needs no length check.
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    }
    return lines;
}

void TBenchJournal::SetIndexer(const std::string& className, std::function<int32_t(void*)> indexer)
{
    m_indexers[className] = std::move(indexer);
}

std::string TBenchJournal::ObjectText(const char* className, void* object) const
{
    if (!object)
        return "nil";
    const std::string name = className ? className : "?";
    auto indexer = m_indexers.find(name);
    if (indexer == m_indexers.end())
        return name + "#?";
    return name + "#" + std::to_string(indexer->second(object));
}
