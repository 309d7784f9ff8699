/*
 * Turns a parsed layout into one line of JSON text. Markup is parsed into a fresh list and given
 * its defaults; the list is then walked from the box to its segments and their elements, each
 * level building its own object and handing the finished text to the level above. In segments and
 * elements a field equal to that of a newly constructed record, or to zero or empty, is mostly
 * left out, so the output depends on the constructors' defaults as well as on the markup.
 */
#include "tools/TLayoutDump.h"

#include "engine/base/system/SConvert.h"
#include "ui/gameui/layout/SLayoutParser.h"
#include "ui/gameui/layout/SLayoutSegList.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Builds one JSON object of "key": value members.
class JsonObject
{
public:
    void Number(const char* key, double value)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%.9g", value);
        Raw(key, text);
    }
    void Int(const char* key, long long value) { Raw(key, std::to_string(value)); }
    void Text(const char* key, const std::string& utf8) { Raw(key, Quote(utf8)); }
    // `json` goes in as it stands, so it must already be a complete JSON value. Members keep the
    // order of the calls, and a key given twice would appear twice.
    void Raw(const char* key, const std::string& json)
    {
        m_body += m_body.empty() ? "" : ",";
        m_body += Quote(key) + ":" + json;
    }
    std::string Close() const { return "{" + m_body + "}"; }

    static std::string Quote(const std::string& utf8)
    {
        std::string out = "\"";
        for (const char c : utf8)
        {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\')
                out += std::string("\\") + c;
            else if (byte < 0x20)
            {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", byte);
                out += escape;
            }
            else
                out += c;
        }
        return out + "\"";
    }

private:
    std::string m_body;
};

std::string Utf8Of(const SLOString& text)
{
    const uint32_t units = text.Length();
    // A UTF-16 unit needs at most 3 bytes of UTF-8, and a surrogate pair 4 for its two units, so 3
    // per unit is enough: 2 units get 7 bytes. The extra byte keeps the buffer from being empty
    // for an empty text.
    std::vector<char> out(static_cast<size_t>(units) * 3 + 1);
    const int32_t written = SConvertFromUtf16(text.At(0), units, out.data(),
                                              static_cast<uint32_t>(out.size()), "utf-8");
    return written < 0 ? std::string("<not UTF-16>") : std::string(out.data(), written);
}

std::string ColoursJson(const SLOColourRect& colours)
{
    std::string out = "[";
    for (const SLOColour* corner :
         {&colours.m_TopLeft, &colours.m_TopRight, &colours.m_BottomLeft, &colours.m_BottomRight})
    {
        char text[160];
        // A comma goes before each corner but the first, when `out` holds only the bracket. Six
        // significant digits are kept, so smaller differences do not show.
        std::snprintf(text, sizeof(text), "%s[%.6g,%.6g,%.6g,%.6g]", out.size() > 1 ? "," : "",
                      corner->r, corner->g, corner->b, corner->a);
        out += text;
    }
    return out + "]";
}

std::string ElementJson(const SLayoutElement& elem)
{
    const SLayoutElement fresh;
    JsonObject json;
    // Written even when empty, unlike the fields below.
    json.Text("content", Utf8Of(elem.m_Content));
    if (elem.m_ElemType != fresh.m_ElemType)
        json.Int("type", elem.m_ElemType);
    if (elem.m_VertAlign != fresh.m_VertAlign)
        json.Int("tva", elem.m_VertAlign);
    // The limit of 32 ends a name that has no terminator within that length.
    if (elem.m_FontName[0] != '\0')
        json.Text("ff", std::string(elem.m_FontName, strnlen(elem.m_FontName, 32)));
    if (!(elem.m_Colours == fresh.m_Colours))
        json.Raw("colours", ColoursJson(elem.m_Colours));
    if (elem.m_GameObjType != 0)
        json.Int("gt", elem.m_GameObjType);
    for (int i = 0; i < SLOElemHeader::GameObjIdCount; ++i)
    {
        // The key carries the slot: with only slot 1 set, the object has "id1" and no "id0".
        if (elem.m_GameObjId[i] != 0)
            json.Int(("id" + std::to_string(i)).c_str(), elem.m_GameObjId[i]);
    }
    if (elem.m_LineExtra != 0)
        json.Int("le", elem.m_LineExtra);
    if (elem.m_PicWidth != 0)
        json.Int("pw", elem.m_PicWidth);
    if (elem.m_PicHeight != 0)
        json.Int("ph", elem.m_PicHeight);
    if (elem.m_FontSize != fresh.m_FontSize)
        json.Int("fs", elem.m_FontSize);
    if (elem.m_GlyphType != fresh.m_GlyphType)
        json.Int("fgt", elem.m_GlyphType);
    if (elem.m_Flags != fresh.m_Flags)
        json.Int("flags", elem.m_Flags);
    if (elem.m_Description.Length() != 0)
        json.Text("d", Utf8Of(elem.m_Description));
    return json.Close();
}

std::string SegmentJson(const SLayoutSeg& seg)
{
    const SLayoutSeg fresh;
    JsonObject json;
    if (seg.m_HorzAlign != fresh.m_HorzAlign)
        json.Int("tha", seg.m_HorzAlign);
    if (seg.m_Flow != fresh.m_Flow)
        json.Int("f", seg.m_Flow);
    if (!(seg.m_Colours == fresh.m_Colours))
        json.Raw("colours", ColoursJson(seg.m_Colours));
    if (seg.m_FontName[0] != '\0')
        json.Text("ff", std::string(seg.m_FontName, strnlen(seg.m_FontName, 32)));
    if (seg.m_LineExtra != fresh.m_LineExtra)
        json.Int("le", seg.m_LineExtra);
    if (seg.m_SegWidth != fresh.m_SegWidth)
        json.Int("sw", seg.m_SegWidth);
    if (seg.m_GlyphType != fresh.m_GlyphType)
        json.Int("fgt", seg.m_GlyphType);
    if (seg.m_FontSize != fresh.m_FontSize)
        json.Int("fs", seg.m_FontSize);
    // An empty segment still gets its array, as [].
    std::string elems = "[";
    for (const SLayoutElement& elem : seg.m_Elems)
        elems += (elems.size() > 1 ? "," : "") + ElementJson(elem);
    json.Raw("elems", elems + "]");
    return json.Close();
}
} // namespace

std::string TLayoutDumpJson(const SLayoutSegList& list)
{
    // The box's members are written even when zero, so its shape is the same for each layout.
    JsonObject box;
    box.Int("w", list.m_Width);
    box.Int("h", list.m_Height);
    box.Int("ml", list.m_MarginLeft);
    box.Int("mr", list.m_MarginRight);
    box.Int("mt", list.m_MarginTop);
    box.Int("mb", list.m_MarginBottom);
    box.Int("cfl", list.m_ClipFlag);
    std::string segs = "[";
    for (const SLayoutSeg& seg : list.m_Segs)
        segs += (segs.size() > 1 ? "," : "") + SegmentJson(seg);
    JsonObject json;
    json.Raw("box", box.Close());
    json.Raw("segs", segs + "]");
    return json.Close();
}

std::string TLayoutDumpMarkup(const std::string& markup)
{
    SLayoutSegList list;
    // The defaults come after the parse, so the dump shows the list as they leave it, not the bare
    // result of the parse.
    list.Reset();
    SLayoutParser::Instance().Parse(markup.c_str(), list);
    list.ApplyDefaults();
    return TLayoutDumpJson(list);
}
