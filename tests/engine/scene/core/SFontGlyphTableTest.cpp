/*
 * Looks glyphs up by character and follows the reference the table holds on its font texture.
 * Tables are built by MakeTable from the scene parts a test passes in, and the parts decide
 * whether there is a texture, while the glyph rectangles are there without them.
 */
#include "engine/scene/core/SFontGlyphTable.h"

#include <gtest/gtest.h>

#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TSceneHost.h"

namespace
{
struct TGlyphCase
{
    char character;
    uint32_t left;
    uint32_t top;
    uint32_t right;
    uint32_t bottom;
};

// The samples cover both rows of the texture: tops 0 and 37, each 36 high. '`' and 'a' are
// neighbours in the character set but lie on different rows.
const TGlyphCase GLYPH_CASES[] = {
    {' ', 0, 0, 1, 36},       {'!', 2, 0, 5, 36},     {'A', 438, 0, 459, 36},
    {'`', 1005, 0, 1011, 36}, {'a', 0, 37, 15, 73},   {'m', 149, 37, 172, 73},
    {'~', 394, 37, 410, 73},  {'0', 173, 0, 189, 36},
};

// Tables are reference counted, so the pointer must end with Release() and not with delete.
struct TReleaseTable
{
    void operator()(SFontGlyphTable* table) const { table->Release(); }
};
using TTablePtr = std::unique_ptr<SFontGlyphTable, TReleaseTable>;

TTablePtr MakeTable(const SSceneHost* parts)
{
    return TTablePtr(static_cast<SFontGlyphTable*>(SFontGlyphTable::Create(parts)));
}
} // namespace

TEST(SFontGlyphTableTest, HoldsTheFixedRectanglesOfThePrintableCharacters)
{
    TSceneHost host;
    TTablePtr table = MakeTable(host.Parts());
    // The characters run from 32 to 126, which makes 95. Codes 31 and 127, tested below, are the
    // first ones outside.
    EXPECT_EQ(95u, table->GetCount());
    for (const TGlyphCase& c : GLYPH_CASES)
    {
        const SFontCharacter* glyph = table->Find(c.character);
        ASSERT_NE(nullptr, glyph) << c.character;
        EXPECT_EQ(c.left, glyph->left) << c.character;
        EXPECT_EQ(c.top, glyph->top) << c.character;
        EXPECT_EQ(c.right, glyph->right) << c.character;
        EXPECT_EQ(c.bottom, glyph->bottom) << c.character;
    }
    EXPECT_EQ(nullptr, table->Find(static_cast<char>(31)));
    EXPECT_EQ(nullptr, table->Find(static_cast<char>(127)));
}

TEST(SFontGlyphTableTest, TakesTheFontTextureFromTheRegistry)
{
    TSceneHost host;
    TTablePtr table = MakeTable(host.Parts());
    STexture* texture = table->GetTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("tvk_font_max", texture->GetName());
    // The registry and the table each hold one reference; the table's goes with it.
    EXPECT_EQ(2u, texture->GetRefCount());
    // The test's own reference makes three and keeps the texture readable. Destroying the table
    // brings the count back to two.
    texture->AddRef();
    table.reset();
    EXPECT_EQ(2u, texture->GetRefCount());
    texture->Release();
}

TEST(SFontGlyphTableTest, WithoutTheFacadesPartsTheTableHasGlyphsButNoTexture)
{
    // The table takes its texture from the parts it is handed, not from whatever resource host
    // is installed: the bench's host is there, but this table was handed none.
    TSceneHost host;
    TTablePtr table = MakeTable(nullptr);
    EXPECT_EQ(nullptr, table->GetTexture());
    EXPECT_NE(nullptr, table->Find('~'));
    EXPECT_EQ(nullptr, host.FindRegistered("STexture", "tvk_font_max"));
}
