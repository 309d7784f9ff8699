/*
 * Finds, sets and removes values in a tree of named sections and keys that the caller supplies.
 * Lookups run a fresh SXMLFile search under the root or under a section, and SetValue builds on
 * them, creating what is missing. Remove takes elements such as those FindAllKeys collects and
 * rebuilds the tree without them, so element pointers obtained before a Remove or Clear must be
 * looked up again afterwards.
 */
#include "ui/gameui/config/SConfigTree.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ui/gameui/xml/SXMLElem.h"
#include "ui/gameui/xml/SXMLFile.h"

SXMLElem* SConfigTree::FindSection(SXMLElem* root, const std::string& section)
{
    SXMLFile search;
    search.SetRoot(root);
    return search.FindFirstWithAttr(SECTION, NAME, section);
}

SXMLElem* SConfigTree::FindKey(SXMLElem* root, const std::string& section, const std::string& key)
{
    SXMLElem* sectionElem = FindSection(root, section);
    if (sectionElem == nullptr)
        return nullptr;
    // Only the first section of that name is searched: with two sections "A" and the key in the
    // second alone, the result is null.
    SXMLFile search;
    search.SetRoot(sectionElem);
    return search.FindFirstWithAttr(KEY, NAME, key);
}

void SConfigTree::SetValue(SXMLElem* root, const std::string& section, const std::string& key,
                           const std::string& value)
{
    SXMLElem* keyElem = FindKey(root, section, key);
    if (keyElem == nullptr)
    {
        // A null key does not tell whether its section exists, so the section is looked up
        // separately and a second one of the same name is not added.
        SXMLElem* sectionElem = FindSection(root, section);
        if (sectionElem == nullptr)
        {
            sectionElem = new SXMLElem();
            sectionElem->SetName(SECTION);
            sectionElem->SetAttr(NAME, section);
            root->AddChild(sectionElem);
        }
        keyElem = new SXMLElem();
        keyElem->SetName(KEY);
        keyElem->SetAttr(NAME, key);
        sectionElem->AddChild(keyElem);
    }
    // Reached for found and new keys alike, so an existing key keeps its place in the tree.
    keyElem->SetAttr(VALUE, value);
}

namespace
{
// A new copy of `source` and everything below it but `skip`; a list of elements still to copy
// instead of recursion, so the depth of a tree is no limit.
SXMLElem* CopyWithout(const SXMLElem* source, const std::set<const SXMLElem*>& skip)
{
    SXMLElem* copy = new SXMLElem();
    std::vector<std::pair<const SXMLElem*, SXMLElem*>> pending;
    pending.emplace_back(source, copy);
    // Each pass fills one copy and queues its children. Taking from the back changes only the
    // order in which copies are filled: a child is attached to its parent before it is queued, so
    // siblings keep their order.
    while (!pending.empty())
    {
        const SXMLElem* from = pending.back().first;
        SXMLElem* to = pending.back().second;
        pending.pop_back();
        to->SetName(from->CopyString());
        for (const auto& attr : from->GetAttrs())
            to->SetAttr(attr.first, attr.second.Value);
        for (uint32_t i = 0; i < from->GetChildCount(); ++i)
        {
            const SXMLElem* child = from->GetChild(i);
            // A skipped child is never queued, so everything below it is left out too.
            if (child == nullptr || skip.count(child) != 0)
                continue;
            SXMLElem* childCopy = new SXMLElem();
            to->AddChild(childCopy);
            pending.emplace_back(child, childCopy);
        }
    }
    return copy;
}
} // namespace

std::vector<const SXMLElem*> SConfigTree::FindAllKeys(SXMLElem* root, const std::string& section,
                                                      const std::string& key)
{
    std::vector<const SXMLElem*> keys;
    SXMLFile sections;
    sections.SetRoot(root);
    for (SXMLElem* sectionElem = sections.FindFirstWithAttr(SECTION, NAME, section);
         sectionElem != nullptr; sectionElem = sections.FindNextWithAttr(SECTION, NAME, section))
    {
        // A section inside a section is found with it: its keys were searched with it.
        SXMLFile search;
        search.SetRoot(sectionElem);
        for (SXMLElem* keyElem = search.FindFirstWithAttr(KEY, NAME, key); keyElem != nullptr;
             keyElem = search.FindNextWithAttr(KEY, NAME, key))
        {
            // A key in a section "A" nested in another "A" turns up in both searches; the check
            // keeps it once.
            if (std::find(keys.begin(), keys.end(), keyElem) == keys.end())
                keys.push_back(keyElem);
        }
    }
    return keys;
}

void SConfigTree::Remove(SXMLElem* root, const std::vector<const SXMLElem*>& elems)
{
    if (elems.empty())
        return;
    const std::set<const SXMLElem*> skip(elems.begin(), elems.end());
    // The tree cannot give up a child, so the root's children are rebuilt without the elements.
    std::vector<SXMLElem*> children;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const SXMLElem* child = root->GetChild(i);
        // The copies must be finished before the Reset below, because they are read from the old
        // tree.
        if (child != nullptr && skip.count(child) == 0)
            children.push_back(CopyWithout(child, skip));
    }
    // Reset empties the root, so its name and attributes are saved first and put back afterwards.
    const std::string name = root->CopyString();
    std::map<std::string, std::string> attrs;
    root->CopyAttrs(attrs);
    root->Reset();
    root->SetName(name);
    for (const auto& attr : attrs)
        root->SetAttr(attr.first, attr.second);
    for (SXMLElem* child : children)
        root->AddChild(child);
}

void SConfigTree::Clear(SXMLElem* root)
{
    root->Reset();
    root->SetName(ROOT);
}
