#pragma once

#include <cstddef>
#include <string>

class SUILableInfo;

/// The payload parser of one tag key: writes its tag type into the scanner's record and reads
/// the tag's payload into it. Each concrete parser exists once, as a static object entered into
/// `SUILableParser` under `m_Key`; they are never destroyed through this base. UI thread only.
class SUILableParseFunc
{
public:
    SUILableParseFunc(const SUILableParseFunc&) = delete;
    SUILableParseFunc& operator=(const SUILableParseFunc&) = delete;

    /// Writes the tag type into `info` and reads `payload` (without "<", key, "=" and ">") into
    /// it; numbers the payload does not reach stay as they are (0 after a reset).
    virtual void Parse(SUILableInfo& info, const std::string& payload) = 0;

    /// The key the parser is registered under.
    const std::string m_Key;

protected:
    /// What a scanning parser reads: its type, default format, the byte limit of its text (0 when
    /// it has none) and whether a script's filter may replace the format.
    struct PayloadFormat
    {
        int m_Type;
        const char* m_Format;
        size_t m_TextLimit;
        bool m_Filtered;
    };

    explicit SUILableParseFunc(const char* key) : m_Key(key) {}
    ~SUILableParseFunc() = default;

    /// Sets the type, scans `payload` with the default format or the type's usable filter, and
    /// for a format with a text sets the content (empty when the scan did not store the text).
    static void ScanPayload(SUILableInfo& info, const std::string& payload,
                            const PayloadFormat& format);
    /// Sets the type and the whole payload as the content.
    static void TakePayload(SUILableInfo& info, const std::string& payload, int type);
};

/// "C": a countenance number.
class SUIParseCountenance final : public SUILableParseFunc
{
public:
    SUIParseCountenance();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "I": six item numbers.
class SUIParseItem final : public SUILableParseFunc
{
public:
    SUIParseItem();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "M": two map numbers, then one word.
class SUIParseMap final : public SUILableParseFunc
{
public:
    SUIParseMap();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "N": an NPC number.
class SUIParseNpc final : public SUILableParseFunc
{
public:
    SUIParseNpc();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "PL": the whole payload, a player's name.
class SUIParsePlayer final : public SUILableParseFunc
{
public:
    SUIParsePlayer();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "P": four position numbers.
class SUIParsePosition final : public SUILableParseFunc
{
public:
    SUIParsePosition();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "Q": a quest number.
class SUIParseQuest final : public SUILableParseFunc
{
public:
    SUIParseQuest();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "SC": a text and five numbers (the second hexadecimal); a filter may replace the format.
class SUIParseScript final : public SUILableParseFunc
{
public:
    SUIParseScript();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "TUF": a text and four numbers; a filter may replace the format.
class SUIParseTextUserFunc final : public SUILableParseFunc
{
public:
    SUIParseTextUserFunc();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "S": a skill text and two numbers; a filter may replace the format.
class SUIParseSkill final : public SUILableParseFunc
{
public:
    SUIParseSkill();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "SND": a sound number.
class SUIParseSound final : public SUILableParseFunc
{
public:
    SUIParseSound();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "CT": a text, a hexadecimal colour and a number; a filter may replace the format.
class SUIParseColorText final : public SUILableParseFunc
{
public:
    SUIParseColorText();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "URL": a text and two hexadecimal numbers.
class SUIParseURL final : public SUILableParseFunc
{
public:
    SUIParseURL();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};

/// "FUN": the whole payload, a function call for the scripts.
class SUIParseFun final : public SUILableParseFunc
{
public:
    SUIParseFun();
    void Parse(SUILableInfo& info, const std::string& payload) override;
};
