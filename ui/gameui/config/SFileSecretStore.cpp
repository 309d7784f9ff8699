/*
 * Reads, changes and rewrites one XML file of named secrets, caching nothing between calls. Get,
 * Set and Erase each load the file into a local tree; the two that change it then write the whole
 * tree back, so of two overlapping changes one would be lost.
 */
#include "ui/gameui/config/SFileSecretStore.h"

#include "engine/base/system/SDir.h"
#include "ui/gameui/config/SConfigFileWriter.h"
#include "ui/gameui/config/SConfigTree.h"
#include "ui/gameui/xml/SXMLElem.h"
#include "ui/gameui/xml/SXMLFile.h"

namespace
{
// The file's layout: the settings layout with one section of these keys.
const char* const SECTION = "Secrets";

// Reads the file into `root` ("Root" and empty when there is none).
void ReadAll(const std::string& path, SXMLElem* root)
{
    SConfigTree::Clear(root);
    SXMLFile file;
    // A failed load may have filled part of the tree, so it is emptied again.
    if (!file.Load(path.c_str(), root))
        SConfigTree::Clear(root);
}
} // namespace

SFileSecretStore::SFileSecretStore(const std::string& folder)
    : m_folder(folder), m_path(folder + "/secrets")
{
}

int32_t SFileSecretStore::Get(const std::string& name, std::string* out)
{
    SXMLElem root;
    ReadAll(m_path, &root);
    const SXMLElem* key = SConfigTree::FindKey(&root, SECTION, name);
    if (key == nullptr)
        return 0;
    // With a null `out` the call only tells whether the secret exists.
    if (out != nullptr)
        *out = key->GetAttr("Value", "");
    return 1;
}

int32_t SFileSecretStore::Set(const std::string& name, const std::string& value)
{
    SXMLElem root;
    ReadAll(m_path, &root);
    SConfigTree::SetValue(&root, SECTION, name, value);
    // SDirCreate makes the folder 0700.
    SDirCreate(m_folder.c_str(), 0);
    return SConfigFileWriter::Write(&root, m_path, false, 0600);
}

int32_t SFileSecretStore::Erase(const std::string& name)
{
    SXMLElem root;
    ReadAll(m_path, &root);
    // All duplicates go at once; removing just the first would let Get find the next one.
    const std::vector<const SXMLElem*> keys = SConfigTree::FindAllKeys(&root, SECTION, name);
    if (keys.empty())
        return 1;
    SConfigTree::Remove(&root, keys);
    return SConfigFileWriter::Write(&root, m_path, false, 0600);
}
