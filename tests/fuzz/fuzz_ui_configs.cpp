#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/fuzz/TFuzzTarget.h"
#include "ui/gameui/config/IXmlConfigs.h"
#include "ui/gameui/config/SUIGameConfigs.h"
#include "ui/gameui/xml/SXMLElem.h"
#include "ui/gameui/xml/SXMLFile.h"

// Settings files as the game reads them: the bytes loaded as a settings store
// and as an XML configuration file, every section and key read, one value
// set, the file saved into the temporary folder, loaded again and compared.
namespace fuzz_ui_configs
{
using SectionKey = std::pair<std::string, std::string>;

// The (section, key) names of every "Key" below a "Section", at most `limit`, without recursion.
std::vector<SectionKey> Names(SXMLElem* root, size_t limit)
{
    std::vector<SectionKey> names;
    std::vector<std::pair<SXMLElem*, const SXMLElem*>> pending{{root, nullptr}};
    while (!pending.empty() && names.size() < limit)
    {
        SXMLElem* elem = pending.back().first;
        const SXMLElem* section = pending.back().second;
        pending.pop_back();
        if (section != nullptr && elem->CopyString() == "Key")
            names.emplace_back(section->GetAttr("Name", ""), elem->GetAttr("Name", ""));
        if (elem->CopyString() == "Section")
            section = elem;
        for (uint32_t i = 0; i < elem->GetChildCount(); ++i)
            pending.emplace_back(elem->GetChild(i), section);
    }
    return names;
}

bool IsPassword(const SectionKey& name)
{
    return name.first == "LoginInfo" && name.second == "Password";
}

// Every value as text, read through the store.
std::vector<std::string> ReadStore(SUIGameConfigs& store, const std::vector<SectionKey>& names)
{
    std::vector<std::string> values;
    for (const SectionKey& name : names)
    {
        const char* section = name.first.c_str();
        const char* key = name.second.c_str();
        const int32_t has = store.HasKey(section, key);
        TFUZZ_CHECK(has == 0 || has == 1);
        store.GetInt(section, key, -1);
        store.GetUInt(section, key, 1);
        const int32_t flag = store.GetBool(section, key, 7);
        TFUZZ_CHECK(flag == 0 || flag == 1 || flag == 7);
        values.push_back(store.GetString(section, key, "\x01"));
    }
    return values;
}

// The store's file is the input file itself: the users folder is the temporary folder.
void CheckStore(const std::vector<SectionKey>& names)
{
    SUIGameConfigs::SetUsersRoot(TFuzzTempFolder().c_str());
    std::vector<std::string> values;
    {
        SUIGameConfigs store;
        if (store.Load("ui_configs", "", 0) == 0)
            return;
        values = ReadStore(store, names);
        store.SetString("Fuzz", "Value", "a<&\"'b");
        if (store.Save() == 0)
            return;
    }
    SUIGameConfigs again;
    TFUZZ_CHECK(again.Load("ui_configs", "", 0) == 1);
    TFUZZ_CHECK(again.GetString("Fuzz", "Value", "") == "a<&\"'b");
    const std::vector<std::string> reread = ReadStore(again, names);
    // A plain password leaves the tree with what is below it: then the trees differ by design.
    bool plainPassword = false;
    for (const SectionKey& name : names)
        plainPassword = plainPassword || IsPassword(name);
    for (size_t i = 0; i < names.size() && !plainPassword; ++i)
    {
        if (names[i] != SectionKey("Fuzz", "Value"))
            TFUZZ_CHECK(reread[i] == values[i]);
    }
    again.Reset();
    again.Save();
}

void CheckXmlConfigs(const std::string& path, const std::vector<SectionKey>& names)
{
    IXmlConfigs* configs = CreateXmlConfigs();
    std::map<std::string, std::map<std::string, std::string>> sections;
    if (configs->Load(path.c_str(), 0) == 1)
    {
        for (const SectionKey& name : names)
        {
            std::string text;
            configs->GetString(name.first.c_str(), name.second.c_str(), &text);
            configs->HasKey(name.first.c_str(), name.second.c_str());
            configs->HasSection(name.first.c_str());
        }
        configs->SetUInt("Fuzz", "Value", 4000000000u);
        // The sections as saved: the set value may land in one of them (a file whose root is a
        // section takes the new section below it).
        for (const SectionKey& name : names)
            configs->GetSection(name.first.c_str(), &sections[name.first]);
        const std::string saved = TFuzzTempFolder() + "/saved.cfg";
        if (configs->Save(saved.c_str(), 1) == 1)
        {
            IXmlConfigs* again = CreateXmlConfigs();
            TFUZZ_CHECK(again->Load(saved.c_str(), 0) == 1);
            TFUZZ_CHECK(again->GetUInt("Fuzz", "Value") == 4000000000u);
            for (const auto& section : sections)
            {
                std::map<std::string, std::string> reread;
                again->GetSection(section.first.c_str(), &reread);
                TFUZZ_CHECK(reread == section.second);
            }
            again->Release();
        }
    }
    configs->Release();
}
} // namespace fuzz_ui_configs

TFUZZ_TARGET(ui_configs)
{
    if (size > 1u << 16)
        return;
    const std::string path = TFuzzWriteFile("ui_configs.cfg", data, size);
    SXMLElem root;
    SXMLFile file;
    if (!file.Load(path.c_str(), &root))
        return;
    // Each lookup searches the tree: a bounded number keeps an input fast.
    const std::vector<fuzz_ui_configs::SectionKey> names = fuzz_ui_configs::Names(&root, 64);
    fuzz_ui_configs::CheckXmlConfigs(path, names);
    fuzz_ui_configs::CheckStore(names);
}
