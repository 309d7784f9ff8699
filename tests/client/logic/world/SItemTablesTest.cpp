/*
 * Checks the item tables and the objects built from them, from declared names and file paths up to
 * items and the per-player block. The declaration tests ask the creators alone and need no file.
 * The loading tests write a small game file, install its creator under a registry name so that a
 * reader pointer gets filled, and then read values through that reader or a row handle. Item tests
 * go one step further: they point an item's template reference at a reader and row before any
 * set-up, since the set-up takes its values from there.
 */
#include "client/logic/world/SItemCfg.h"

#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/ILogicCfgWriter.h"
#include "client/logic/config/STabConfigReaderRow.h"
#include "client/logic/world/SItem.h"
#include "client/logic/world/SItemTemplateCfg.h"
#include "client/logic/world/SObjTemplateCfg.h"
#include "client/logic/world/SPlayerItemState.h"
#include "client/logic/world/SResourceCfg.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"

namespace
{
// Declarations ----------------------------------------------------------

TEST(SItemTablesDeclTest, ItemSettingsDeclareTheirSectionsAndKeysInOrder)
{
    const std::vector<SIniConfigSectionDec>& sections =
        *SItemCfgCreator::GetInstance()->GetSections();
    // The counts are asserted, not just expected, because the lines below index into the vectors
    // and a shorter one would be read past its end.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "ItemCommonVar");
    EXPECT_EQ(sections[1].name, "ItemStrVar");
    EXPECT_EQ(sections[2].name, "LotteryVar");
    ASSERT_EQ(sections[0].keys.size(), size_t(SItemCfg::COMMON_KEY_COUNT));
    ASSERT_EQ(sections[1].keys.size(), size_t(SItemCfg::STR_KEY_COUNT));
    ASSERT_EQ(sections[2].keys.size(), size_t(SItemCfg::LOTTERY_KEY_COUNT));
    // The quote characters belong to the key name itself, so the name is 18 characters long and
    // not 16. SItemCfgTest shows what this means for the file.
    EXPECT_EQ(sections[0].keys[2].name, "\"item_userid_gain\"");
    EXPECT_EQ(sections[0].keys[2].kind, SIniConfigKeyValDec::KIND_INT);
    // Samples of key number and name. The special sounds run without a gap: sound 0 is key 4, so
    // sound 13 is key 4 + 13 = 17, and the gain sound follows at 18.
    const std::pair<int32_t, const char*> strKeys[] = {
        {0, "item_exchange_sound"},    {3, "item_drop_sound"},      {4, "item_special_sound_0"},
        {17, "item_special_sound_13"}, {18, "item_gain_sound"},     {19, "item_enhance_suc"},
        {21, "item_cap_reset_item_1"}, {22, "item_soul_reset_item"}};
    for (const auto& [index, name] : strKeys)
    {
        EXPECT_EQ(sections[1].keys[size_t(index)].name, name) << index;
        EXPECT_EQ(sections[1].keys[size_t(index)].kind, SIniConfigKeyValDec::KIND_STR) << index;
    }
    EXPECT_EQ(sections[2].keys[0].name, "ib_gaingiftid");
    EXPECT_EQ(sections[2].keys[5].name, "vipib_gaingiftcnt");
}

TEST(SItemTablesDeclTest, TabTablesDeclareTheirColumnsInOrder)
{
    struct Case
    {
        // The creators differ in type, so the table holds them through their common base and the
        // loop can treat them alike.
        const STabConfigCreator* creator;
        const char* path;
        size_t count;
        std::vector<std::pair<int32_t, const char*>> names;
    };
    // Only some columns are named; the count check covers the rest. In the item table the
    // attribute columns come in id and value pairs: value 0 is column 10, and value 5 is 10 + 2 *
    // 5 = 20. The second group starts right after it at 21 and ends at 21 + 2 * 5 + 1 = 32. Names
    // are compared letter for letter, and InstallTemplates writes its header with the same
    // spellings.
    const Case cases[] = {
        {SObjTemplateCreator::GetInstance(),
         "./settings/item/obj.txt",
         size_t(SObjTemplateCfg::COL_COUNT),
         {{0, "obj_attr_id"},
          {2, "obj_attr_lifetime"},
          {5, "obj_attr_bind_ef"},
          {9, "obj_attr_dropsound"},
          {10, "obj_attr_scale"}}},
        {SResourceCfgCreator::GetInstance(),
         "./settings/item/resourcecfg.txt",
         size_t(SResourceCfg::COL_COUNT),
         {{0, "resource_id"},
          {4, "resource_source_effect_id"},
          {9, "resource_icon"},
          {10, "resource_save_taskid"}}},
        {SItemTemplateCreator::GetInstance(0),
         "./settings/item/weapon.txt",
         size_t(SItemTemplateCfg::COL_COUNT),
         {{0, "item_attr_name"},
          {5, "item_attr_particualr"},
          {8, "item_attr_funcdesc"},
          {9, "item_attr_baseattr_id0"},
          {10, "item_attr_baseattr_val0"},
          {20, "item_attr_baseattr_val5"},
          {21, "item_attr_extattr_id0"},
          {32, "item_attr_extattr_val5"},
          {33, "item_attr_image"},
          {37, "item_attr_statck"},
          {49, "item_attr_overdata_candiscard"},
          {53, "item_attr_use_times"},
          {54, "item_attr_useaction"},
          {55, "item_attr_res_prof0_man"},
          {62, "item_attr_res_prof3_woman"},
          {63, "item_attr_user_param0"}}},
    };
    for (const Case& c : cases)
    {
        const STabConfigDec* dec = c.creator->GetDeclaration();
        EXPECT_STREQ(c.creator->GetFilePath(), c.path);
        // A wrong count ends the whole test here, so later tables are not looked at; going on
        // could index a column that does not exist.
        ASSERT_EQ(dec->cols.size(), c.count) << c.path;
        for (const auto& [col, name] : c.names)
            EXPECT_EQ(dec->cols[size_t(col)].name, name) << c.path << " " << col;
    }
    const STabConfigDec* item = SItemTemplateCreator::GetInstance(0)->GetDeclaration();
    // The kind decides which getter works on a column: the object table test shows a text column
    // read as int giving -1.
    for (int32_t col : {0, 1, 7, 8, 33, 34})
        EXPECT_EQ(item->cols[size_t(col)].kind, STabConfigCol::KIND_STR) << col;
    for (int32_t col : {2, 6, 9, 32, 35, 63})
        EXPECT_EQ(item->cols[size_t(col)].kind, STabConfigCol::KIND_INT) << col;
}

TEST(SItemTablesDeclTest, NineItemTemplateFilesShareTheLayout)
{
    const char* files[] = {"weapon",           "armorup",       "medicine",
                           "material",         "val_atker",     "val_dfder",
                           "val_explodedfder", "val_protector", "gems"};
    // This guards the loop: files has nine entries, so a larger FILE_COUNT would index past its
    // end. A new template file needs a new entry here, in the creator's order.
    ASSERT_EQ(SItemTemplateCreator::FILE_COUNT, 9);
    for (int32_t i = 0; i < SItemTemplateCreator::FILE_COUNT; ++i)
    {
        const SItemTemplateCreator* creator = SItemTemplateCreator::GetInstance(i);
        ASSERT_NE(creator, nullptr) << i;
        // The expected path is built as a std::string, which makes this a comparison of contents
        // and not of pointers.
        EXPECT_EQ(creator->GetFilePath(), std::string("./settings/item/") + files[i] + ".txt");
        EXPECT_EQ(creator->GetDeclaration()->cols.size(), 64u) << i;
    }
    // The indexes just below and just above the range 0 to 8 give null, so a caller can probe
    // without knowing the count.
    EXPECT_EQ(SItemTemplateCreator::GetInstance(-1), nullptr);
    EXPECT_EQ(SItemTemplateCreator::GetInstance(9), nullptr);
}

// Item settings ---------------------------------------------------------

class SItemCfgTest : public TWorldCfgFixture
{
protected:
    // The file has to be written before Install, which loads it. Passing the address of the shared
    // itemCfg reader is what lets SItemStrVar find the table afterwards. The result is 1 on
    // success.
    int32_t InstallItemCfg(const std::vector<std::string>& lines)
    {
        WriteGameFile("settings/item/itemcfg.ini", Rows(lines));
        return Install("ItemCfg", SItemCfgCreator::GetInstance(), &SGetClientCfgReaders()->itemCfg);
    }
};

TEST_F(SItemCfgTest, TheUserIdGainKeyMustCarryItsQuotes)
{
    struct Case
    {
        const char* line;
        int32_t value;
    };
    // The same setting with and without quotes. The bare name matches no declared key, so the
    // value stays at the default of -1 and the load still succeeds.
    const Case cases[] = {{"\"item_userid_gain\"=5", 5}, {"item_userid_gain=5", -1}};
    for (const Case& c : cases)
    {
        // Both rounds install under the name ItemCfg, so the second has to start without the
        // readers and the registry entry of the first.
        SReleaseClientCfgReaders();
        m_registry->Clear();
        ASSERT_EQ(InstallItemCfg({"[ItemCommonVar]", "item_log_lv_min=10", c.line}), 1) << c.line;
        ASSERT_NE(SItemStrVar(), nullptr);
        EXPECT_EQ(SItemStrVar()->GetCommonVar(2), c.value) << c.line;
        // Key 0 is read in both rounds, which shows that an unmatched line does not spoil the rest
        // of its section. Key 1 is never written and keeps -1.
        EXPECT_EQ(SItemStrVar()->GetCommonVar(0), 10) << c.line;
        EXPECT_EQ(SItemStrVar()->GetCommonVar(1), -1) << c.line;
    }
}

TEST_F(SItemCfgTest, ItemStrVarReadsTheTextsByKeyNumber)
{
    // Without the table every key reads as empty.
    EXPECT_EQ(SItemStrVar(), nullptr);
    EXPECT_STREQ(SItemStrVar(4), "");

    // The lines name only some of the declared keys and leave out the whole ItemCommonVar section,
    // so the defaults can be checked as well.
    ASSERT_EQ(
        InstallItemCfg({"[ItemStrVar]", "item_exchange_sound=swap.wav",
                        "item_special_sound_0=special0.wav", "item_special_sound_13=special13.wav",
                        "item_gain_sound=gain.wav", "item_soul_reset_item=soul", "[LotteryVar]",
                        "ib_gaingiftid=301", "vipib_gaingiftcnt=9"}),
        1);
    EXPECT_STREQ(SItemStrVar(0), "swap.wav");
    // The named constant and the plain number 4 must reach the same text, since callers may count
    // on from the constant to get the other special sounds.
    EXPECT_STREQ(SItemStrVar(SItemCfg::STR_SPECIAL_SOUND_0), "special0.wav");
    EXPECT_STREQ(SItemStrVar(4), "special0.wav");
    EXPECT_STREQ(SItemStrVar(17), "special13.wav");
    EXPECT_STREQ(SItemStrVar(18), "gain.wav");
    EXPECT_STREQ(SItemStrVar(22), "soul");
    // Keys missing from the file and numbers outside the section.
    for (int32_t index : {1, 19, 23, -1, 1000})
        EXPECT_STREQ(SItemStrVar(index), "") << index;
    EXPECT_EQ(SItemStrVar()->GetLotteryVar(0), 301);
    EXPECT_EQ(SItemStrVar()->GetLotteryVar(5), 9);
    // Numbers fall back to -1 where texts fall back to empty. Key 1 is declared but not in the
    // file, and 6 is one past the last key checked above.
    EXPECT_EQ(SItemStrVar()->GetLotteryVar(1), -1);
    EXPECT_EQ(SItemStrVar()->GetLotteryVar(6), -1);
    EXPECT_EQ(SItemStrVar()->GetCommonVar(0), -1);
}

// World-object templates and resources ----------------------------------

class SObjTemplateCfgTest : public TWorldCfgFixture
{
protected:
    static constexpr const char* OBJ_PATH = "settings/item/obj.txt";

    // The object table with the columns id, name and scale; `flags` is the update-flag row.
    static void WriteObjects(const std::string& flags, const std::vector<std::string>& names)
    {
        std::vector<std::string> lines{Cells({"obj_attr_id", "obj_attr_name", "obj_attr_scale"}),
                                       flags};
        // Ids count from 1 while rows count from 0. With coin and chest, chest is row 1 and gets
        // id 2 and scale 1001. The flags line always comes second, so the objects start on the
        // third line.
        for (size_t i = 0; i < names.size(); ++i)
            lines.push_back(Cells({Num(int32_t(i) + 1), names[i], Num(1000 + int32_t(i))}));
        WriteGameFile(OBJ_PATH, Rows(lines));
    }
};

TEST_F(SObjTemplateCfgTest, TemplateIdsAddressRowsThroughTheReader)
{
    // Without the reader every handle is empty.
    EXPECT_EQ(SGetObjTemplate(1).GetReader(), nullptr);
    EXPECT_EQ(SGetObjTemplate(1).GetInt(SObjTemplateCfg::COL_ID), -1);

    WriteObjects("", {"coin", "chest"});
    ASSERT_EQ(Install("obj", SObjTemplateCreator::GetInstance(), &SGetClientCfgReaders()->obj), 1);
    // A template id addresses row id - 1, so id 2 is the second object. The id column is not
    // searched.
    const STabConfigReaderRow second = SGetObjTemplate(2);
    EXPECT_EQ(second.GetReader(), SGetClientCfgReaders()->obj);
    EXPECT_EQ(second.GetRowIndex(), 1);
    EXPECT_EQ(second.IsValid(), 1);
    EXPECT_STREQ(second.GetStr(SObjTemplateCfg::COL_NAME), "chest");
    EXPECT_EQ(second.GetInt(SObjTemplateCfg::COL_SCALE), 1001);
    // An undeclared column, a text column read as int, a column the file lacks.
    EXPECT_EQ(second.GetInt(11), -1);
    EXPECT_EQ(second.GetInt(SObjTemplateCfg::COL_NAME), -1);
    EXPECT_STREQ(second.GetStr(SObjTemplateCfg::COL_REPRESENT), "");

    // Id 0 gives the empty handle; ids past the rows or below 0 read as missing.
    const STabConfigReaderRow none = SGetObjTemplate(0);
    EXPECT_EQ(none.GetReader(), nullptr);
    // The empty handle also reports row 0, the same as a handle for id 1, so the row index alone
    // cannot tell them apart; the reader or IsValid can.
    EXPECT_EQ(none.GetRowIndex(), 0);
    EXPECT_EQ(none.IsValid(), 0);
    // Id 3 would be row 2, which equals the row count and is the first one outside. INT32_MIN is
    // the edge where id - 1 no longer fits a signed 32-bit number.
    for (int32_t id : {3, -1, INT32_MIN})
    {
        const STabConfigReaderRow row = SGetObjTemplate(id);
        EXPECT_EQ(row.IsValid(), 0) << id;
        EXPECT_EQ(row.GetInt(SObjTemplateCfg::COL_ID), -1) << id;
        EXPECT_STREQ(row.GetStr(SObjTemplateCfg::COL_NAME), "") << id;
    }
}

// A handle keeps the reader and a row number and looks the text up on each call, so one taken
// before a reload shows the new values once the reader has switched.
TEST_F(SObjTemplateCfgTest, HandleFollowsTheReaderToAReloadedTable)
{
    WriteObjects("", {"coin"});
    ASSERT_EQ(Install("obj", SObjTemplateCreator::GetInstance(), &SGetClientCfgReaders()->obj), 1);
    const STabConfigReaderRow row = SGetObjTemplate(1);
    EXPECT_STREQ(row.GetStr(SObjTemplateCfg::COL_NAME), "coin");

    WriteObjects(Cells({"1", "1", "1"}), {"gold"});
    ILogicCfgWriter* writer = m_registry->GetWriter("obj");
    ASSERT_NE(writer, nullptr);
    // Prepare and Commit bring in the new table on the writer's side only. ReleaseOld has to wait
    // until after the reader's Update, because up to then the reader still serves the old table.
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    // The reader keeps the old table until it switches.
    EXPECT_STREQ(row.GetStr(SObjTemplateCfg::COL_NAME), "coin");
    SGetClientCfgReaders()->obj->Update();
    EXPECT_STREQ(row.GetStr(SObjTemplateCfg::COL_NAME), "gold");
    writer->ReleaseOld();
    writer->Release();
}

TEST_F(SObjTemplateCfgTest, ResourceTableLoadsItsColumns)
{
    // The header names five columns and leaves out others that are declared, and the second row
    // has empty cells. That gives both kinds of missing value.
    WriteTable("settings/item/resourcecfg.txt",
               {"resource_id", "resource_need_count", "resource_name", "resource_icon",
                "resource_save_taskid"},
               {{"1", "30", "ore", "ore.png", "12"}, {"2", "", "wood", "", "13"}});
    ASSERT_EQ(Install("ResourceCfg", SResourceCfgCreator::GetInstance(),
                      &SGetClientCfgReaders()->resourceCfg),
              1);
    // GetCfg returns the general table type. The cast is right only because this reader was
    // installed with the SResourceCfg creator.
    const auto* resources =
        static_cast<const SResourceCfg*>(SGetClientCfgReaders()->resourceCfg->GetCfg());
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->GetRowNum(), 2);
    // The table is addressed by row from 0 here, not by id from 1 as with SGetObjTemplate.
    EXPECT_EQ(resources->GetInt(0, SResourceCfg::COL_NEED_COUNT), 30);
    EXPECT_STREQ(resources->GetStr(0, SResourceCfg::COL_ICON), "ore.png");
    EXPECT_EQ(resources->GetInt(1, SResourceCfg::COL_SAVE_TASKID), 13);
    // An empty number cell reads as -1 and not as 0, the same as a column the file lacks, which
    // the last check covers.
    EXPECT_EQ(resources->GetInt(1, SResourceCfg::COL_NEED_COUNT), -1);
    EXPECT_STREQ(resources->GetStr(1, SResourceCfg::COL_NAME), "wood");
    EXPECT_EQ(resources->GetInt(1, SResourceCfg::COL_SOURCE_COLOR), -1);
}

// Item objects ------------------------------------------------------------

// A template row with the columns the set-up reads.
struct TItemRow
{
    // The tests fill these by position, so the order matters: {7, 70, 12, 20, 3} is detail 7,
    // particular 70, level 12, stack 20 and uses 3.
    int32_t detail;
    int32_t particular;
    int32_t level;
    int32_t stack;
    int32_t uses;
};

class SItemTest : public TWorldCfgFixture
{
protected:
    // Writes the weapon file, registers the weapon declaration under a test name, loads it and
    // takes its reader.
    ILogicCfgReader* InstallTemplates(const std::vector<TItemRow>& rows)
    {
        std::vector<std::vector<std::string>> cells;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const TItemRow& r = rows[i];
            // The cells must stay in the order of the header names below, because each value is
            // tied to its column by position.
            cells.push_back({"item" + Num(int32_t(i)), Num(r.detail), Num(r.particular),
                             Num(r.level), Num(r.stack), Num(r.uses)});
        }
        WriteTable("settings/item/weapon.txt",
                   {"item_attr_name", "item_attr_detail", "item_attr_particualr", "item_attr_level",
                    "item_attr_statck", "item_attr_use_times"},
                   cells);
        // The reader goes into a local pointer, not the shared set. EXPECT is used because ASSERT
        // cannot return from a function with a result, so a failed load may hand back null.
        ILogicCfgReader* reader = nullptr;
        EXPECT_EQ(Install("weapon", SItemTemplateCreator::GetInstance(0), &reader), 1);
        return reader;
    }

    static SItemTemplateId Id(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
    {
        SItemTemplateId id;
        id.words[0] = w0;
        id.words[1] = w1;
        id.words[2] = w2;
        id.words[3] = w3;
        return id;
    }

    // Every value of the item as text, to compare whole objects.
    static std::string State(const SItem& item)
    {
        std::string text = std::string(item.GetUniqueId()) + "|";
        for (int32_t value : {item.GetGeneral(), item.GetDetail(), item.GetParticular(),
                              item.GetLevel(), item.GetCount(), item.GetUses()})
            text += Num(value) + ",";
        // Taking in the caller values, marks and other values means a stray write to one of them
        // changes the text too.
        for (int32_t i = 0; i < SItem::CALLER_VALUE_COUNT; ++i)
            text += Num(item.GetCallerValue(i)) + ",";
        for (int32_t i = 0; i < SItem::MARK_COUNT; ++i)
            text += Num(item.GetMark(i)) + ",";
        for (int32_t i = 0; i < SItem::OTHER_VALUE_COUNT; ++i)
            text += Num(item.GetOtherValue(i)) + ",";
        return text;
    }

    static bool IsUpperHex32(const std::string& id)
    {
        if (id.size() != 32)
            return false;
        // isxdigit accepts a to f as well, so lower case is ruled out separately. The cast matters
        // because these functions are undefined for negative char values.
        for (char c : id)
            if (!std::isxdigit(static_cast<unsigned char>(c)) ||
                std::islower(static_cast<unsigned char>(c)))
                return false;
        return true;
    }
};

TEST_F(SItemTest, SetUpTakesTheTemplateValues)
{
    struct Case
    {
        TItemRow row;
        int32_t count;
        int32_t wantCount;
        int32_t wantUses;
    };
    const Case cases[] = {
        {{7, 70, 12, 20, 0}, 50, 20, 1}, // stack limits the count; no uses gives 1
        {{7, 70, 12, 20, 3}, 5, 5, 3},   // a count within the stack stays
        {{7, 70, 12, 0, 3}, 50, 1, 3},   // no stack size gives 1
        {{7, 70, 12, -1, -2}, 50, 1, 1}, // negative sizes count as none
        {{7, 70, 12, 1, 1}, 0, 0, 1},    // a count of 0 is kept below the stack
    };
    // Row i of the file comes from case i, so the same index picks the template row and the wanted
    // values below.
    std::vector<TItemRow> rows;
    for (const Case& c : cases)
        rows.push_back(c.row);
    ILogicCfgReader* reader = InstallTemplates(rows);
    ASSERT_NE(reader, nullptr);

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SItem item;
        // The reference has to be set before InitFromTemplate, which has no reader or row among
        // its arguments.
        item.GetTemplateRef()->Init(reader, int32_t(i));
        ASSERT_EQ(item.InitFromTemplate(-1, 9, Id(0x11, 0x22, 0x33, 0x44), c.count), 1) << i;
        EXPECT_EQ(item.GetCount(), c.wantCount) << i;
        EXPECT_EQ(item.GetUses(), c.wantUses) << i;
        EXPECT_EQ(item.GetGeneral(), 0x11) << i;
        EXPECT_EQ(item.GetDetail(), c.row.detail) << i;
        // The template's particular kind wins over word 2 of the id.
        EXPECT_EQ(item.GetParticular(), c.row.particular) << i;
        EXPECT_EQ(item.GetLevel(), c.row.level) << i;
        // The first two arguments of the set-up, -1 and 9, come back as caller values 0 and 1.
        EXPECT_EQ(item.GetCallerValue(0), -1) << i;
        EXPECT_EQ(item.GetCallerValue(1), 9) << i;
        // Marks start at -1 and the other values at 0, so the two groups must not be reset with
        // one common value.
        for (int32_t m = 0; m < SItem::MARK_COUNT; ++m)
            EXPECT_EQ(item.GetMark(m), -1) << i << " " << m;
        for (int32_t o = 0; o < SItem::OTHER_VALUE_COUNT; ++o)
            EXPECT_EQ(item.GetOtherValue(o), 0) << i << " " << o;
        EXPECT_TRUE(IsUpperHex32(item.GetUniqueId())) << item.GetUniqueId();
    }
}

TEST_F(SItemTest, EachSetUpGivesANewUniqueId)
{
    ILogicCfgReader* reader = InstallTemplates({{1, 2, 3, 10, 1}});
    SItem item;
    EXPECT_STREQ(item.GetUniqueId(), "");
    item.GetTemplateRef()->Init(reader, 0);
    ASSERT_EQ(item.InitFromTemplate(0, 0, Id(1, 0, 0, 0), 1), 1);
    // The id is copied into a string because the next set-up changes the item's own id; two kept
    // pointers could end up comparing the same buffer.
    const std::string first = item.GetUniqueId();
    ASSERT_EQ(item.InitFromTemplate(0, 0, Id(1, 0, 0, 0), 1), 1);
    const std::string second = item.GetUniqueId();
    EXPECT_TRUE(IsUpperHex32(first)) << first;
    EXPECT_TRUE(IsUpperHex32(second)) << second;
    EXPECT_NE(first, second);
    // The id fills 32 of the 33 bytes and stays terminated.
    EXPECT_EQ(item.GetUniqueId()[32], '\0');
}

TEST_F(SItemTest, SetUpFailsWithoutARowAndLeavesTheItemAlone)
{
    ILogicCfgReader* reader = InstallTemplates({{1, 2, 3, 10, 4}, {5, 6, 7, 8, 9}});
    SItem item;
    item.GetTemplateRef()->Init(reader, 1);
    // A successful set-up from row 1 gives the item values worth protecting: count 3 under a stack
    // of 8, and 9 uses.
    ASSERT_EQ(item.InitFromTemplate(4, 5, Id(6, 0, 0, 0), 3), 1);
    const std::string before = State(item);

    // A row at the row count, a negative row, no reader.
    struct Case
    {
        ILogicCfgReader* reader;
        int32_t row;
    };
    const Case cases[] = {{reader, 2}, {reader, 100}, {reader, -1}, {nullptr, 0}};
    for (const Case& c : cases)
    {
        item.GetTemplateRef()->Init(c.reader, c.row);
        // The arguments differ from those of the first set-up, so a partial write before the
        // failure would show. The unique id is part of the compared text and must not be renewed
        // either.
        EXPECT_EQ(item.InitFromTemplate(-1, 0, Id(99, 0, 99, 0), 50), 0) << c.row;
        EXPECT_EQ(State(item), before) << c.row;
    }
}

TEST_F(SItemTest, RefreshWithoutAReaderFallsBackToOne)
{
    SItem item;
    EXPECT_EQ(item.GetTemplateRef()->GetReader(), nullptr);
    EXPECT_EQ(item.GetTemplateRef()->GetRowIndex(), 0);
    // Unlike InitFromTemplate, the refresh succeeds without a reader. The missing stack size and
    // uses each count as 1, so a count of 40 drops to 1, while particular and level become 0.
    EXPECT_EQ(item.RefreshFromTemplate(40), 1);
    EXPECT_EQ(item.GetCount(), 1);
    EXPECT_EQ(item.GetUses(), 1);
    EXPECT_EQ(item.GetParticular(), 0);
    EXPECT_EQ(item.GetLevel(), 0);

    // With a reader the refresh follows the row.
    ILogicCfgReader* reader = InstallTemplates({{1, 2, 3, 10, 4}});
    item.GetTemplateRef()->Init(reader, 0);
    EXPECT_EQ(item.GetTemplateRef()->GetValue(), 0);
    EXPECT_EQ(item.RefreshFromTemplate(40), 1);
    // The stack size of 10 now limits the requested 40, and the values left by the first refresh
    // are replaced.
    EXPECT_EQ(item.GetCount(), 10);
    EXPECT_EQ(item.GetUses(), 4);
    EXPECT_EQ(item.GetParticular(), 2);
    EXPECT_EQ(item.GetLevel(), 3);
}

// Per-player item block -----------------------------------------------------

TEST(SPlayerItemStateTest, AttachClearsTheBlockAndDetachReleasesIt)
{
    // A new block has no owner, shown as -1. The test checks the data and slots only after Attach,
    // which sets both.
    SPlayerItemState state;
    EXPECT_EQ(state.GetOwnerIndex(), -1);
    state.Attach(7);
    EXPECT_EQ(state.GetOwnerIndex(), 7);
    for (int32_t i = 0; i < SPlayerItemState::DATA_SIZE; ++i)
        ASSERT_EQ(state.GetData()[i], 0) << i;
    for (int32_t i = 0; i < SPlayerItemState::SLOT_COUNT; ++i)
    {
        ASSERT_NE(state.GetSlot(i), nullptr);
        // A slot that holds nothing is the pair -1 and 0. The valid slots are 0 to 5, so -1 and 6
        // give null below.
        EXPECT_EQ(state.GetSlot(i)->first, -1) << i;
        EXPECT_EQ(state.GetSlot(i)->second, 0) << i;
    }
    EXPECT_EQ(state.GetSlot(-1), nullptr);
    EXPECT_EQ(state.GetSlot(6), nullptr);

    state.Detach();
    EXPECT_EQ(state.GetOwnerIndex(), -1);
    // The OR of the four values is 0 only if each of them is 0.
    EXPECT_EQ(state.GetData()[0] | state.GetData()[1] | state.GetData()[2] | state.GetData()[3], 0);
    // Detaching leaves the slots; the next attach sets them up again.
    EXPECT_EQ(state.GetSlot(5)->first, -1);
    // The same object can be attached again after Detach, here to a different owner.
    state.Attach(3);
    EXPECT_EQ(state.GetOwnerIndex(), 3);
}
} // namespace
