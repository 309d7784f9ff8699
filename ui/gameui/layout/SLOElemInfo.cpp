/*
 * Fills, compares and empties the exchange record of one rich-text element. Texts arrive in the UI
 * code page and are converted to SLOString, while numbers go into the inherited header. Both
 * colour setters write the four-corner colours and the packed value together, so the two change in
 * step.
 */
#include "ui/gameui/layout/SLOElemInfo.h"

#include "ui/gameui/layout/SLayoutElement.h"

#include <cstdio>

SLOElemInfo::SLOElemInfo()
{
    // The header's own default is 0, which is also what Reset leaves, since it assigns a fresh
    // header without running this constructor.
    m_FontSize = 10;
}

bool SLOElemInfo::operator==(const SLOElemInfo& other) const
{
    // The texts are compared only when the headers match. SLOString compares whole arrays, spare
    // zero units included.
    return SameHeader(other) && m_Content == other.m_Content &&
           m_Description == other.m_Description && m_ExtraText1 == other.m_ExtraText1 &&
           m_ExtraText2 == other.m_ExtraText2 && m_ExtraText3 == other.m_ExtraText3;
}

void SLOElemInfo::FromElement(const SLayoutElement& element)
{
    // The cast limits the assignment to the header part, so the extra texts survive.
    static_cast<SLOElemHeader&>(*this) = element;
    m_Content = element.m_Content;
    m_Description = element.m_Description;
}

void SLOElemInfo::Reset()
{
    static_cast<SLOElemHeader&>(*this) = SLOElemHeader();
    m_Content = SLOString();
    m_Description = SLOString();
    m_ExtraText1 = SLOString();
    m_ExtraText2 = SLOString();
    m_ExtraText3 = SLOString();
}

void SLOElemInfo::SetElemType(int type)
{
    m_ElemType = type < 3 ? type : SLOET_TEXT;
}

void SLOElemInfo::SetGameObjType(int type)
{
    m_GameObjType = type < 19 ? type : SLOGOT_NOTHING;
}

uint32_t SLOElemInfo::GetGameObjIdByIdx(uint32_t index) const
{
    return index < GameObjIdCount ? m_GameObjId[index] : 0;
}

void SLOElemInfo::SetGameObjIdByIdx(uint32_t index, uint32_t id)
{
    if (index < GameObjIdCount)
        m_GameObjId[index] = id;
}

void SLOElemInfo::SetContent(const char* ansi)
{
    // A new string replaces the old text even for null, which gives an empty text; SetAnsi on the
    // existing one would keep it.
    m_Content = SLOString(ansi);
}

void SLOElemInfo::SetDescription(const char* ansi)
{
    m_Description = SLOString(ansi);
}

void SLOElemInfo::SetColor(const char* text)
{
    // Channels that are not read stay 1, so null or unreadable text gives opaque white.
    float channel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const int read = text == nullptr ? 0
                                     : std::sscanf(text, "%f,%f,%f,%f", &channel[0], &channel[1],
                                                   &channel[2], &channel[3]);
    // Three or four numbers are bytes; fewer are kept as they are, since
    // scripts also pass single 0-to-1 values.
    if (read == 3 || read == 4)
    {
        // Only the channels read are scaled: "255,0,0" gives 1, 0, 0 and leaves the preset alpha
        // at 1.
        for (int i = 0; i < read; ++i)
            channel[i] /= 255.0f;
    }
    m_Colours.SetAll(SLOColour{channel[0], channel[1], channel[2], channel[3]});
    // Not masked: a channel above 1 spills into the next byte, and scripts
    // read the value back as it is.
    m_HexColor = SLOChannelToUnsigned(channel[3]) << 24 | SLOChannelToUnsigned(channel[0]) << 16 |
                 SLOChannelToUnsigned(channel[1]) << 8 | SLOChannelToUnsigned(channel[2]);
}

void SLOElemInfo::SetColorNum(uint32_t argb)
{
    // For 0x80FF0000 the colour is opaque red, while the packed value keeps the 0x80.
    const SLOColour colour{static_cast<float>((argb >> 16) & 255u) / 255.0f,
                           static_cast<float>((argb >> 8) & 255u) / 255.0f,
                           static_cast<float>(argb & 255u) / 255.0f, 1.0f};
    m_Colours.SetAll(colour);
    m_HexColor = argb;
}

void SLOElemInfo::SetFontSize(int size)
{
    // 300 is stored as 44.
    m_FontSize = static_cast<uint8_t>(size & 0xFF);
}
