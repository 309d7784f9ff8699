/*
 * Maps character codes to pixel rectangles for a two-row bitmap font and keeps a reference on the
 * texture that holds the glyphs. The constructor takes the texture from the host's registry, then
 * AddRow turns the span tables into map entries, which Find afterwards only reads. The rectangles
 * do not depend on the texture, so they are there even when the registry gives none. The object
 * counts its references and deletes itself at the last Release.
 */
#include "engine/scene/core/SFontGlyphTable.h"

#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/SSceneHost.h"

namespace
{
// The font texture's two rows of glyphs.
constexpr uint32_t ROW1_TOP = 0;
constexpr uint32_t ROW1_BOTTOM = 36;
constexpr uint32_t ROW2_TOP = 37;
constexpr uint32_t ROW2_BOTTOM = 73;
constexpr int ROW1_FIRST = 32;
constexpr int ROW2_FIRST = 97;

// Left and right pixel of each character of row 1 (32 to 96) and row 2 (97 to 126).
// clang-format off
constexpr uint16_t ROW1_SPANS[][2] = {
    {0, 1}, {2, 5}, {6, 15}, {16, 33}, {34, 50}, {51, 75}, {76, 95}, {96, 99}, {100, 108},
    {109, 117}, {118, 128}, {129, 144}, {145, 148}, {149, 158}, {159, 162}, {163, 172},
    {173, 189}, {190, 199}, {200, 215}, {216, 232}, {233, 249}, {250, 266}, {267, 283},
    {284, 299}, {300, 316}, {317, 333}, {334, 337}, {338, 341}, {342, 357}, {358, 373},
    {374, 389}, {390, 406}, {407, 437}, {438, 459}, {460, 477}, {478, 499}, {500, 519},
    {520, 536}, {537, 553}, {554, 576}, {577, 594}, {595, 598}, {599, 611}, {612, 631},
    {632, 646}, {647, 668}, {669, 686}, {687, 710}, {711, 728}, {729, 752}, {753, 772},
    {773, 791}, {792, 811}, {812, 829}, {830, 851}, {852, 883}, {884, 905}, {906, 927},
    {928, 947}, {948, 954}, {955, 964}, {965, 971}, {972, 984}, {985, 1004}, {1005, 1011},
};
constexpr uint16_t ROW2_SPANS[][2] = {
    {0, 15}, {16, 30}, {31, 45}, {46, 60}, {61, 76}, {77, 87}, {88, 102}, {103, 117},
    {118, 121}, {122, 129}, {130, 144}, {145, 148}, {149, 172}, {173, 187}, {188, 203},
    {204, 218}, {219, 233}, {234, 243}, {244, 258}, {259, 267}, {268, 282}, {283, 298},
    {299, 324}, {325, 339}, {340, 355}, {356, 370}, {371, 380}, {381, 383}, {384, 393},
    {394, 410},
};
// clang-format on
static_assert(sizeof(ROW1_SPANS) / sizeof(ROW1_SPANS[0]) == 65, "row 1 holds 32 to 96");
// One span too few would move later characters onto a neighbour's pixels; 97 + 30 - 1 = 126
// confirms the last one.
static_assert(sizeof(ROW2_SPANS) / sizeof(ROW2_SPANS[0]) == 30, "row 2 holds 97 to 126");

// Entry i belongs to character first + i, so the order of the spans is the mapping. For 'A' (65) i
// is 33, which gives the rectangle 438, 0, 459, 36; for 'a' (97) i is 0 in the second row, which
// gives 0, 37, 15, 73.
template <size_t N>
void AddRow(std::map<char, SFontCharacter>* glyphs, const uint16_t (&spans)[N][2], int first,
            uint32_t top, uint32_t bottom)
{
    for (size_t i = 0; i < N; ++i)
        (*glyphs)[static_cast<char>(first + static_cast<int>(i))] = {spans[i][0], top, spans[i][1],
                                                                     bottom};
}
} // namespace

ITolvek* SFontGlyphTable::Create(const SSceneHost* host)
{
    SFontGlyphTable* table = new SFontGlyphTable(host);
    // The count starts at 0, so this makes the one reference the caller has to release.
    table->AddRef();
    return table;
}

SFontGlyphTable::SFontGlyphTable(const SSceneHost* host)
{
    TakeTexture(host);
    FillGlyphs();
}

SFontGlyphTable::~SFontGlyphTable()
{
    if (m_texture != nullptr)
        m_texture->Release();
    m_texture = nullptr;
    m_glyphs.clear();
}

uint32_t SFontGlyphTable::AddRef()
{
    return m_refCount.fetch_add(1) + 1;
}

uint32_t SFontGlyphTable::Release()
{
    // fetch_sub returns the value before the subtraction. The result stays in a local because the
    // member is gone after the delete.
    const uint32_t count = m_refCount.fetch_sub(1) - 1;
    if (count == 0)
        delete this;
    return count;
}

uint32_t SFontGlyphTable::GetRefCount()
{
    return m_refCount.load();
}

const SFontCharacter* SFontGlyphTable::Find(char character) const
{
    auto found = m_glyphs.find(character);
    // Points into the map, whose entries do not move, so it stays valid while the table lives.
    return found != m_glyphs.end() ? &found->second : nullptr;
}

void SFontGlyphTable::TakeTexture(const SSceneHost* host)
{
    SResourceRegistry* registry = host != nullptr ? host->Registry() : nullptr;
    if (registry == nullptr)
        return;
    // The reference that comes with the object passes to m_texture, and the destructor gives it
    // back.
    SGraphicObject* object = SResourceFindOrCreate(registry, "STexture", TEXTURE_NAME, 1);
    m_texture = dynamic_cast<STexture*>(object);
    // Whatever else the registry holds under the name is no font texture: the table keeps none.
    if (m_texture == nullptr && object != nullptr)
        object->Release();
}

void SFontGlyphTable::FillGlyphs()
{
    AddRow(&m_glyphs, ROW1_SPANS, ROW1_FIRST, ROW1_TOP, ROW1_BOTTOM);
    AddRow(&m_glyphs, ROW2_SPANS, ROW2_FIRST, ROW2_TOP, ROW2_BOTTOM);
}
