#include "ui/gameui/xml/SXMLElem.h"

#include <sstream>
#include <vector>

namespace
{
// Reads a number from the start of the text as the standard stream extraction does: leading
// blanks skipped, reading stops at the first character that cannot continue the number, and a
// text that does not begin with one gives 0.
template <class T> T ReadNumber(const std::string& text)
{
    std::istringstream in(text);
    T value = T();
    in >> value;
    return value;
}
} // namespace

SXMLElem::~SXMLElem()
{
    Reset();
}

void SXMLElem::AddChild(SXMLElem* child)
{
    if (child == nullptr)
        return;
    child->m_parent = this;
    m_children.push_back(child);
}

SXMLElem* SXMLElem::GetChild(uint32_t index) const
{
    return index < m_children.size() ? m_children[index] : nullptr;
}

void SXMLElem::SetAttr(const std::string& name, const std::string& value)
{
    if (name.empty())
        return;
    auto found = m_attrs.find(name);
    if (found != m_attrs.end())
        found->second.Value = value;
    else
        m_attrs.emplace(name, SXMLAttr(value));
}

std::string SXMLElem::GetAttr(const std::string& name, const std::string& defaultValue) const
{
    auto found = m_attrs.find(name);
    return found != m_attrs.end() ? found->second.Value : defaultValue;
}

int32_t SXMLElem::GetAttrInt(const std::string& name, int32_t defaultValue) const
{
    std::string text = GetAttr(name, "");
    return text.empty() ? defaultValue : ReadNumber<int32_t>(text);
}

uint32_t SXMLElem::GetAttrUInt(const std::string& name, uint32_t defaultValue) const
{
    std::string text = GetAttr(name, "");
    return text.empty() ? defaultValue : ReadNumber<uint32_t>(text);
}

float SXMLElem::GetAttrFloat(const std::string& name, float defaultValue) const
{
    std::string text = GetAttr(name, "");
    return text.empty() ? defaultValue : ReadNumber<float>(text);
}

void SXMLElem::CopyAttrs(std::map<std::string, std::string>& map) const
{
    for (const auto& attr : m_attrs)
        map[attr.first] = attr.second.Value;
}

void SXMLElem::Reset()
{
    m_name.clear();
    m_attrs.clear();
    // Every element below is taken off its parent before it is deleted, so
    // no destructor descends: the depth of a tree is no limit here.
    std::vector<SXMLElem*> pending;
    pending.swap(m_children);
    while (!pending.empty())
    {
        SXMLElem* elem = pending.back();
        pending.pop_back();
        if (elem == nullptr)
            continue;
        pending.insert(pending.end(), elem->m_children.begin(), elem->m_children.end());
        elem->m_children.clear();
        delete elem;
    }
}
