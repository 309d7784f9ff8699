#pragma once

// The scene's test bench: resource-file bytes built field by field as a test lists them,
// independently of the readers under test (little-endian words, length-prefixed strings, the
// resource header).
#include <cstdint>
#include <cstring>
#include <string>

class TFixtureWriter
{
public:
    TFixtureWriter& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    TFixtureWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    TFixtureWriter& U16(uint16_t value)
    {
        m_bytes.push_back(static_cast<char>(value & 0xFF));
        m_bytes.push_back(static_cast<char>(value >> 8));
        return *this;
    }
    TFixtureWriter& F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return U32(bits);
    }
    // A u32 length, then the bytes without terminator.
    TFixtureWriter& Str(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        m_bytes += text;
        return *this;
    }
    TFixtureWriter& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // The resource file's header: "TLVK", the version and the object's name.
    TFixtureWriter& Header(uint32_t version, const std::string& name)
    {
        m_bytes += "TLVK";
        U32(version);
        return Str(name);
    }
    // A shared reference: flag 1, class and object name; flag 0 alone for none.
    TFixtureWriter& Ref(const std::string& className, const std::string& name)
    {
        if (className.empty())
            return U32(0);
        U32(1);
        Str(className);
        return Str(name);
    }

    // The head of an embedded object: flag 1, class and object name; the test appends the
    // object's own fields. Flag 0 alone for none.
    TFixtureWriter& Embedded(const std::string& className, const std::string& name)
    {
        return Ref(className, name);
    }

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};
