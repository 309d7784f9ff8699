/*
 * Holds a tree of section and key elements that can be filled from an XML file, changed in memory
 * and written out on request. CreateXmlConfigs hands out the object and Release destroys it, with
 * no save on the way. Reads by key go through Find, and the getters that return a value are built
 * on those that report whether the key exists. Number setters turn their value into text for
 * SetString.
 */
#include "ui/gameui/config/SXMLConfigs.h"

#include "ui/gameui/config/SConfigFileWriter.h"
#include "ui/gameui/config/SConfigTree.h"
#include "ui/gameui/xml/SXMLFile.h"

IXmlConfigs* CreateXmlConfigs()
{
    return new SXMLConfigs();
}

SXMLConfigs::SXMLConfigs()
{
    SConfigTree::Clear(&m_root);
}

uint32_t SXMLConfigs::Release()
{
    // Not reference counted: the one holder ends its use here.
    m_root.Reset();
    // No member may be touched after this, and the caller's pointer is dead once the call returns.
    delete this;
    return 0;
}

int32_t SXMLConfigs::Load(const char* path, int32_t remember)
{
    // After one successful load, later calls answer 1 without reading, even for a different path.
    if (m_loaded != 0)
        return 1;
    const char* target = path != nullptr ? path : "";
    SXMLFile file;
    m_loaded = file.Load(target, &m_root) ? 1 : 0;
    // A failed load can still name the file to create: Load("a.xml", 1) on a missing file returns
    // 0, and a later Save with a null path writes "a.xml".
    if (m_loaded != 0 || remember != 0)
        m_path = target;
    return m_loaded;
}

int32_t SXMLConfigs::Save(const char* path, int32_t bom)
{
    const std::string target = path != nullptr && path[0] != '\0' ? std::string(path) : m_path;
    if (target.empty())
        return 0;
    // A path given here becomes the target of later saves without one, whether or not this write
    // succeeds.
    m_path = target;
    // Not private data: the file gets the usual permissions.
    return SConfigFileWriter::Write(&m_root, target, bom != 0, 0666);
}

void SXMLConfigs::Clear()
{
    SConfigTree::Clear(&m_root);
}

SXMLElem* SXMLConfigs::Find(const char* section, const char* key)
{
    if (section == nullptr || key == nullptr)
        return nullptr;
    return SConfigTree::FindKey(&m_root, section, key);
}

uint32_t SXMLConfigs::GetUInt(const char* section, const char* key)
{
    // Stays 0 for a missing key, which looks the same as a stored 0; the overload with `out` tells
    // them apart.
    uint32_t value = 0;
    GetUInt(section, key, &value);
    return value;
}

int32_t SXMLConfigs::GetUInt(const char* section, const char* key, uint32_t* out)
{
    const SXMLElem* found = Find(section, key);
    if (found == nullptr)
        return 0;
    // A null `out` makes the call a plain test for the key. For a missing key `out` keeps its old
    // value.
    if (out != nullptr)
        *out = found->GetAttrUInt(SConfigTree::VALUE, 0);
    return 1;
}

void SXMLConfigs::SetUInt(const char* section, const char* key, uint32_t value)
{
    SetString(section, key, std::to_string(value).c_str());
}

int32_t SXMLConfigs::GetInt(const char* section, const char* key)
{
    int32_t value = 0;
    GetInt(section, key, &value);
    return value;
}

int32_t SXMLConfigs::GetInt(const char* section, const char* key, int32_t* out)
{
    const SXMLElem* found = Find(section, key);
    if (found == nullptr)
        return 0;
    if (out != nullptr)
        *out = found->GetAttrInt(SConfigTree::VALUE, 0);
    return 1;
}

void SXMLConfigs::SetInt(const char* section, const char* key, int32_t value)
{
    SetString(section, key, std::to_string(value).c_str());
}

std::string SXMLConfigs::GetString(const char* section, const char* key)
{
    std::string value;
    GetString(section, key, &value);
    return value;
}

int32_t SXMLConfigs::GetString(const char* section, const char* key, std::string* out)
{
    const SXMLElem* found = Find(section, key);
    if (found == nullptr)
        return 0;
    if (out != nullptr)
        *out = found->GetAttr(SConfigTree::VALUE, "");
    return 1;
}

void SXMLConfigs::SetString(const char* section, const char* key, const char* value)
{
    if (section == nullptr || key == nullptr)
        return;
    SConfigTree::SetValue(&m_root, section, key, value != nullptr ? value : "");
}

int32_t SXMLConfigs::HasSection(const char* section)
{
    if (section == nullptr || section[0] == '\0')
        return 0;
    return SConfigTree::FindSection(&m_root, section) != nullptr ? 1 : 0;
}

int32_t SXMLConfigs::HasKey(const char* section, const char* key)
{
    if (section == nullptr || section[0] == '\0' || key == nullptr || key[0] == '\0')
        return 0;
    return Find(section, key) != nullptr ? 1 : 0;
}

void SXMLConfigs::GetSection(const char* section, std::map<std::string, std::string>* map)
{
    if (section == nullptr || map == nullptr)
        return;
    const SXMLElem* found = SConfigTree::FindSection(&m_root, section);
    if (found == nullptr)
        return;
    // Entries are added to what the map already holds. Of two children with the same name the
    // later one wins: values "1" then "2" leave "2".
    for (uint32_t i = 0; i < found->GetChildCount(); ++i)
    {
        const SXMLElem* child = found->GetChild(i);
        if (child != nullptr)
            (*map)[child->GetAttr(SConfigTree::NAME, "")] = child->GetAttr(SConfigTree::VALUE, "");
    }
}
