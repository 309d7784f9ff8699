#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/TFuzzTarget.h"
#include "ui/gameui/xml/SXMLElem.h"
#include "ui/gameui/xml/SXMLFile.h"

// The UI's XML configuration files as the game reads them: the tree loaded,
// every attribute read as text and numbers, the breadth-first searches run
// by tag and by attribute, and the tree saved again. A search never returns
// an element twice nor more elements than the tree has.
namespace fuzz_xml
{
// Every element of the tree, without recursion (trees may be 256 deep).
std::vector<SXMLElem*> Elements(SXMLElem* root)
{
    std::vector<SXMLElem*> all{root};
    for (size_t i = 0; i < all.size(); ++i)
    {
        for (uint32_t c = 0; c < all[i]->GetChildCount(); ++c)
            all.push_back(all[i]->GetChild(c));
    }
    return all;
}

void ReadAttributes(const SXMLElem& elem)
{
    for (const auto& [name, attr] : elem.GetAttrs())
    {
        TFUZZ_CHECK(elem.GetAttr(name, "\x01") == attr.Value);
        elem.GetAttrInt(name, 0);
        elem.GetAttrUInt(name, 0);
        elem.GetAttrFloat(name, 0.0f);
    }
    std::map<std::string, std::string> copy;
    elem.CopyAttrs(copy);
    TFUZZ_CHECK(copy.size() == elem.GetAttrs().size());
}

// The elements a search finds, each once, at most `limit` of them.
template <class First, class Next> size_t CountFound(size_t limit, First first, Next next)
{
    std::map<SXMLElem*, int> seen;
    for (SXMLElem* found = first(); found != nullptr; found = next())
    {
        TFUZZ_CHECK(++seen[found] == 1);
        if (seen.size() > limit)
            break;
    }
    return seen.size();
}
} // namespace fuzz_xml

TFUZZ_TARGET(xml)
{
    if (size > 1u << 18)
        return;
    const std::string path = TFuzzWriteFile("ui.xml", data, size);
    SXMLElem root;
    SXMLFile file;
    std::ostringstream log;
    if (!file.Load(path.c_str(), &root, &log))
        return;
    const std::vector<SXMLElem*> all = fuzz_xml::Elements(&root);
    for (SXMLElem* elem : all)
        fuzz_xml::ReadAttributes(*elem);

    // Searches by the tag and by the first attribute of the last element.
    const SXMLElem& last = *all.back();
    const std::string tag = last.CopyString();
    const std::string attr = last.GetAttrs().empty() ? "id" : last.GetAttrs().begin()->first;
    const std::string value = last.GetAttr(attr, "");
    file.SetRoot(&root);
    const size_t byTag = fuzz_xml::CountFound(
        all.size(), [&] { return file.FindFirst(tag); }, [&] { return file.FindNext(tag); });
    TFUZZ_CHECK(byTag >= 1 && byTag <= all.size());
    const size_t byAttr = fuzz_xml::CountFound(
        all.size(), [&] { return file.FindFirstByAttr(attr, value); },
        [&] { return file.FindNextByAttr(attr, value); });
    TFUZZ_CHECK(byAttr >= 1 && byAttr <= all.size());
    const size_t both = fuzz_xml::CountFound(
        all.size(), [&] { return file.FindFirstWithAttr(tag, attr, value); },
        [&] { return file.FindNextWithAttr(tag, attr, value); });
    TFUZZ_CHECK(both >= 1 && both <= all.size());

    // Saving syncs a file: one input in eight (by its length) is saved.
    if (size % 8 == 0)
        file.Save((TFuzzTempFolder() + "/saved.xml").c_str(), &root, size % 16 == 0);
}
