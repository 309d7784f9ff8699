#pragma once

#include <cstdint>

// Classes bound by the test-only package: each method stores the converted
// argument and returns it, so that tests see what a binding handed on.

// A value type that the package declares only as a user type; bindings
// return it by value, so Lua owns the copies.
class TBindValue
{
public:
    explicit TBindValue(int value) : m_value(value) { ++s_live; }
    TBindValue(const TBindValue& other) : m_value(other.m_value) { ++s_live; }
    TBindValue& operator=(const TBindValue&) = default;
    ~TBindValue() { --s_live; }

    int GetValue() const { return m_value; }

    static int s_live;

private:
    int m_value;
};

class TBindProbe
{
public:
    TBindProbe() : bytes{0, 0, 0, 0}, m_int(0) {}

    int SetInt(int v) { return m_int = v; }
    unsigned int SetUInt(unsigned int v) { return v; }
    unsigned char SetUInt8(unsigned char v) { return v; }
    signed char SetInt8(signed char v) { return v; }
    short SetInt16(short v) { return v; }
    unsigned short SetUInt16(unsigned short v) { return v; }
    long long SetInt64(long long v) { return v; }
    float SetFloat(float v) { return v; }
    double SetDouble(double v) { return v; }
    int GetInt() const { return m_int; }
    TBindValue MakeValue(int v) const { return TBindValue(v); }
    static int LiveValues() { return TBindValue::s_live; }
    static int ValueOf(const TBindValue* value)
    {
        return value != nullptr ? value->GetValue() : -1;
    }
    /// An object scripts only ever get as const.
    static const TBindProbe* Shared()
    {
        static const TBindProbe shared;
        return &shared;
    }

    uint8_t bytes[4];
    /// Scripts read it and may not write it.
    int fixedCount = 7;
    /// Scripts read and write it.
    int count = 0;

private:
    int m_int;
};

/// A class that adds nothing: scripts reach its base's variables through it.
class TBindChild : public TBindProbe
{
};

/// A record that names a probe, as the engine's records name its objects.
struct TBindLink
{
    TBindProbe* target = nullptr;
};

/// A global that scripts read and may not write.
extern int g_tbindLimit;
