/*
 * Loads and saves element trees through a short-lived SXMLFileIo, and searches a tree
 * breadth-first. The six find methods share one queue: the First forms refill it from the root and
 * then call their Next form, which resumes where the last call stopped. The queue holds plain
 * pointers, so elements waiting in it must not be deleted between calls.
 */
#include "ui/gameui/xml/SXMLFile.h"

#include "ui/gameui/xml/SXMLElem.h"
#include "ui/gameui/xml/SXMLFileIo.h"

// Does not touch the search state: a loaded tree is searched only after SetRoot.
bool SXMLFile::Load(const char* path, SXMLElem* root, std::ostream* log, std::string* parseError)
{
    SXMLFileIo io;
    return io.Read(path, root, log, parseError);
}

bool SXMLFile::Save(const char* path, const SXMLElem* root, bool bom)
{
    SXMLFileIo io;
    return io.Write(root, path, bom);
}

void SXMLFile::Restart()
{
    m_queue.clear();
    m_queue.push_back(m_root);
}

template <class Test> SXMLElem* SXMLFile::Next(const Test& test)
{
    // With root R holding A and B, and A holding C, the order is R, A, B, C; if A matches, C is
    // never queued. A null root is skipped, so the search gives null.
    while (!m_queue.empty())
    {
        SXMLElem* elem = m_queue.front();
        m_queue.pop_front();
        if (elem == nullptr)
            continue;
        // A match is returned without its children: a continued search never enters it.
        if (test(*elem))
            return elem;
        for (uint32_t i = 0; i < elem->GetChildCount(); ++i)
        {
            if (SXMLElem* child = elem->GetChild(i))
                m_queue.push_back(child);
        }
    }
    return nullptr;
}

SXMLElem* SXMLFile::FindFirst(const std::string& tag)
{
    Restart();
    return FindNext(tag);
}

SXMLElem* SXMLFile::FindNext(const std::string& tag)
{
    return Next([&](const SXMLElem& elem) { return elem.CopyString() == tag; });
}

SXMLElem* SXMLFile::FindFirstByAttr(const std::string& attrName, const std::string& value)
{
    Restart();
    return FindNextByAttr(attrName, value);
}

SXMLElem* SXMLFile::FindNextByAttr(const std::string& attrName, const std::string& value)
{
    return Next([&](const SXMLElem& elem) { return elem.GetAttr(attrName, "") == value; });
}

SXMLElem* SXMLFile::FindFirstWithAttr(const std::string& tag, const std::string& attrName,
                                      const std::string& value)
{
    Restart();
    return FindNextWithAttr(tag, attrName, value);
}

SXMLElem* SXMLFile::FindNextWithAttr(const std::string& tag, const std::string& attrName,
                                     const std::string& value)
{
    return Next([&](const SXMLElem& elem)
                { return elem.CopyString() == tag && elem.GetAttr(attrName, "") == value; });
}
