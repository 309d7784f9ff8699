#include "ui/gameui/layout/SLOPieceArena.h"

#include "tests/ui/gameui/layout/TLayoutText.h"
#include "ui/gameui/layout/SLOElemPool.h"

#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The line pieces of a relayout: views into the arena's chunks that behave as the SubString
// copies they replace, chunks filled again only once nothing views them, and the node pool of
// the element lists.
namespace
{
using tlayout::ScopedCodePage;
using tlayout::Units;
using tlayout::Utf16;
using UnitList = std::vector<uint16_t>;

SLOString WideText(const char16_t* text)
{
    return SLOString(Utf16(text).data());
}

TEST(SLOPieceArenaTest, APieceIsTheSubStringOfItsUnits)
{
    ScopedCodePage codePage("ascii");
    // An ANSI text keeps spare zero units behind its terminator; a piece never has them.
    const SLOString texts[] = {WideText(u"ab\ncd\n"), SLOString("ab\ncd\n")};
    for (const SLOString& text : texts)
    {
        SLOPieceArena arena;
        struct Cut
        {
            uint32_t first;
            uint32_t count;
        };
        for (const Cut cut : {Cut{0, 3}, Cut{3, 3}, Cut{1, 1}, Cut{2, 0}})
        {
            SCOPED_TRACE(std::to_string(cut.first) + "+" + std::to_string(cut.count));
            const SLOString piece = arena.Piece(text.At(cut.first), cut.count);
            const SLOString copy = text.SubString(cut.first, cut.first + cut.count - 1);
            EXPECT_EQ(Units(piece), cut.count == 0 ? UnitList{0} : Units(copy));
            EXPECT_EQ(piece.Length(), cut.count);
            EXPECT_EQ(piece.Size(), cut.count);
            EXPECT_TRUE(piece == copy && copy == piece);
            EXPECT_EQ(piece.MemSize(), 2 * (cut.count + 1)) << "a view reserves its own units";
        }
    }
}

// A piece cut across a zero unit ends there, as the text it copies does.
TEST(SLOPieceArenaTest, APieceOverAZeroUnitEndsAtIt)
{
    SLOPieceArena arena;
    const UnitList units{'a', 'b', 0, 'c'};
    const SLOString piece = arena.Piece(units.data(), 4);
    EXPECT_EQ(piece.Length(), 2u);
    EXPECT_EQ(piece.Size(), 4u);
    EXPECT_EQ(arena.Piece(units.data() + 2, 2).Length(), 0u);
}

TEST(SLOPieceArenaTest, ChangingAPieceLeavesTheOthersAndTheChunkAlone)
{
    SLOPieceArena arena;
    const UnitList text = Utf16(u"abcdef");
    SLOString first = arena.Piece(text.data(), 3);
    const SLOString second = arena.Piece(text.data() + 3, 3);
    SLOString copy = first;
    *first.At(0) = 'z';
    first.Insert(Utf16(u"xy").data(), 3);
    EXPECT_EQ(Units(first), Utf16(u"zbcxy"));
    EXPECT_EQ(first.Length(), 5u) << "a changed piece measures its own units";
    EXPECT_EQ(Units(copy), Utf16(u"abc"));
    EXPECT_EQ(Units(second), Utf16(u"def"));
    copy.Append(second);
    EXPECT_EQ(Units(copy), Utf16(u"abcdef"));
    EXPECT_EQ(Units(second), Utf16(u"def"));
    EXPECT_FALSE(first == second);
}

TEST(SLOPieceArenaTest, ARewindRefillsOnlyChunksNoTextViews)
{
    SLOPieceArena arena;
    const UnitList a = Utf16(u"aaaa");
    const UnitList b = Utf16(u"bbbb");
    const SLOString held = arena.Piece(a.data(), 4);
    {
        const SLOString dropped = arena.Piece(a.data(), 4);
    }
    arena.Rewind();
    const SLOString next = arena.Piece(b.data(), 4);
    EXPECT_EQ(Units(held), Utf16(u"aaaa")) << "a viewed chunk is never written again";
    EXPECT_EQ(Units(next), Utf16(u"bbbb"));

    // Once nothing views the chunk, a rewind fills it again from its start.
    const uint16_t* place = nullptr;
    {
        SLOPieceArena reused;
        {
            const SLOString old = reused.Piece(a.data(), 4);
            place = old.At(0);
        }
        reused.Rewind();
        const SLOString again = reused.Piece(b.data(), 4);
        EXPECT_EQ(again.At(0), place);
        EXPECT_EQ(Units(again), Utf16(u"bbbb"));
    }
}

TEST(SLOPieceArenaTest, PiecesFillChunksAndALongPieceGetsItsOwn)
{
    SLOPieceArena arena;
    const UnitList longText(SLOPieceArena::CHUNK_UNITS + 10, 'w');
    std::vector<SLOString> pieces;
    // Pieces of 99 units and their terminators: the chunk runs out part way.
    for (uint32_t i = 0; i < 2 * SLOPieceArena::CHUNK_UNITS / 100; ++i)
        pieces.push_back(arena.Piece(longText.data(), 99));
    pieces.push_back(arena.Piece(longText.data(), SLOPieceArena::CHUNK_UNITS + 10));
    pieces.push_back(arena.Piece(longText.data(), 5));
    for (const SLOString& piece : pieces)
    {
        EXPECT_EQ(*piece.At(piece.Size()), 0u);
        EXPECT_EQ(piece.Length(), piece.Size());
    }
    EXPECT_EQ(pieces[pieces.size() - 2].Length(), SLOPieceArena::CHUNK_UNITS + 10);
}

TEST(SLOPieceArenaTest, ThePoolHandsBackFreedNodesAndServesOneSize)
{
    auto pool = std::make_shared<SLOElemPool>();
    const SLOElemAllocator<std::string> pooled(pool);
    std::list<std::string, SLOElemAllocator<std::string>> list(pooled);
    for (int i = 0; i < 300; ++i)
        list.push_back(std::to_string(i));
    const std::string* second = &*std::next(list.begin());
    list.erase(std::next(list.begin()));
    list.push_back("again");
    EXPECT_EQ(&list.back(), second) << "a freed node is the next one handed out";
    EXPECT_EQ(list.size(), 300u);
    EXPECT_EQ(list.front(), "0");

    // Another node size is not the pool's: it comes from the heap and goes back there.
    std::list<double, SLOElemAllocator<double>> other((SLOElemAllocator<double>(pool)));
    other.assign(5, 1.5);
    EXPECT_EQ(other.size(), 5u);
    EXPECT_TRUE(pooled == SLOElemAllocator<double>(pool));
    EXPECT_FALSE(pooled == SLOElemAllocator<std::string>());

    // The pool outlives its creator while a list holds it.
    std::list<std::string, SLOElemAllocator<std::string>> kept(std::move(list));
    pool.reset();
    kept.push_back("still pooled");
    EXPECT_EQ(kept.size(), 301u);
}
} // namespace
