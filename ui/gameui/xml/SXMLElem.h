#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The value of one attribute of an SXMLElem.
struct SXMLAttr
{
    explicit SXMLAttr(const std::string& value) : Value(value) {}

    std::string Value;
};

/// One element of the UI services' own XML tree: a name, attributes ordered by
/// name, and the children in the order they were added. An element owns its
/// children and deletes them with itself or on Reset; the parent link is not
/// owning. One thread at a time.
class SXMLElem
{
public:
    /// An element without name, attributes, children or parent.
    SXMLElem() = default;
    /// Deletes the children and everything below them.
    ~SXMLElem();
    SXMLElem(const SXMLElem&) = delete;
    SXMLElem& operator=(const SXMLElem&) = delete;

    /// Makes this element the child's parent and appends the child, which it owns from now on;
    /// nothing for null.
    void AddChild(SXMLElem* child);
    /// The child at `index`, or null when the index is not below the child count.
    SXMLElem* GetChild(uint32_t index) const;
    /// The number of children.
    uint32_t GetChildCount() const { return static_cast<uint32_t>(m_children.size()); }
    /// The element this one was added to, or null.
    SXMLElem* GetParent() const { return m_parent; }

    /// Sets the element's tag.
    void SetName(const std::string& name) { m_name = name; }
    /// A copy of the element's tag ("" until set).
    std::string CopyString() const { return m_name; }

    /// Creates the attribute or replaces its value; nothing for an empty name.
    void SetAttr(const std::string& name, const std::string& value);
    /// A copy of the attribute's value, or of `defaultValue` when there is no such attribute.
    std::string GetAttr(const std::string& name, const std::string& defaultValue) const;
    /// The number at the start of the attribute's text (stream extraction: leading blanks skipped,
    /// 0 when no number begins it); `defaultValue` when the attribute is missing or empty.
    int32_t GetAttrInt(const std::string& name, int32_t defaultValue) const;
    /// As GetAttrInt, read as an unsigned 32-bit number.
    uint32_t GetAttrUInt(const std::string& name, uint32_t defaultValue) const;
    /// As GetAttrInt, read as a float.
    float GetAttrFloat(const std::string& name, float defaultValue) const;
    /// Sets map[name] to the value of every attribute, in name order; other entries stay.
    void CopyAttrs(std::map<std::string, std::string>& map) const;
    /// The attributes, ordered by name.
    const std::map<std::string, SXMLAttr>& GetAttrs() const { return m_attrs; }

    /// Empties the name, removes every attribute and deletes every child; the parent link stays.
    void Reset();

private:
    std::string m_name;
    std::map<std::string, SXMLAttr> m_attrs;
    std::vector<SXMLElem*> m_children; // owned
    SXMLElem* m_parent = nullptr;      // non-owning
};
