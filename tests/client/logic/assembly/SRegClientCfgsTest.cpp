/*
 * Checks how the client's configuration tables are registered, loaded and taken as readers,
 * against real files written to disk for each test. A registry that records accepted registrations
 * stands in for the process registry, so a test can compare names, creators, flags and order. The
 * tests write member files first, then call SRegClientCfgs, then LoadAll, then
 * SLoadClientCfgReaders, and finally ask the accessors what they return. Files must come before
 * registration because the numbered groups register members according to which files exist.
 * Several tests stop partway or remove an entry to show what is left after a refusal or a missing
 * reader.
 */
#include "client/logic/assembly/SRegClientCfgs.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/combat/SCameraCombatCfg.h"
#include "client/logic/combat/SCombatPosCameraCfg.h"
#include "client/logic/combat/SMainSeriesRelationSet.h"
#include "client/logic/combat/SProfSkillMainSeriesRelationSet.h"
#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillLvRtCfg.h"
#include "client/logic/combat/SSkillNumeric.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/combat/SStatusTemplateSet.h"
#include "client/logic/common/SAudioCfg.h"
#include "client/logic/common/SMultivalCfg.h"
#include "client/logic/common/SNameGenCfg.h"
#include "client/logic/common/SRepresentStyle.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/common/STextFilter.h"
#include "client/logic/common/SToolTxt.h"
#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/creature/SCreatureCfg.h"
#include "client/logic/creature/SCreatureTemplateSet.h"
#include "client/logic/creature/SNpcAniCfgSet.h"
#include "client/logic/creature/SNpcCfg.h"
#include "client/logic/creature/SNpcDropSet.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcMotionSet.h"
#include "client/logic/creature/SNpcResSet.h"
#include "client/logic/creature/SNpcScaleCfg.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/creature/SPlayerFaceSet.h"
#include "client/logic/creature/SPlayerLvCfg.h"
#include "client/logic/login/SLoginScenceCfg.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieDialogCfg.h"
#include "client/logic/task/SActivityCfg.h"
#include "client/logic/task/STaskCfgSet.h"
#include "client/logic/task/STaskSeriesCfg.h"
#include "client/logic/task/STaskVal.h"
#include "client/logic/world/SBuysellCfg.h"
#include "client/logic/world/SCombatCfgCfg.h"
#include "client/logic/world/SInstFightSet.h"
#include "client/logic/world/SInstRwdCfg.h"
#include "client/logic/world/SInstRwdSingleCfg.h"
#include "client/logic/world/SInstanceChoice.h"
#include "client/logic/world/SItemCfg.h"
#include "client/logic/world/SMapPathSet.h"
#include "client/logic/world/SMapPosPathCfg.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "client/logic/world/SObjTemplateCfg.h"
#include "client/logic/world/SRankColDesCfg.h"
#include "client/logic/world/SRankListSet.h"
#include "client/logic/world/SResourceCfg.h"
#include "client/logic/world/SScoreTypeSet.h"
#include "tests/client/logic/assembly/TClientCfgTree.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
// One registration as the registry saw it.
struct TRegistration
{
    std::string name;
    // Held as a bare pointer and compared by identity, which works because the creators of the
    // fixed tables are singletons reached through GetInstance().
    ILogicCfgCreator* creator;
    int32_t flag;

    // EXPECT_EQ on two vectors of registrations uses this for each pair, so a differing creator or
    // flag fails the comparison just as a differing name does.
    bool operator==(const TRegistration& other) const
    {
        return name == other.name && creator == other.creator && flag == other.flag;
    }
};

// GoogleTest calls this to print an entry in a failure message, for example "firstgift/1". The
// creator is not printed, so two entries that differ in nothing but the creator look the same in
// the output.
void PrintTo(const TRegistration& reg, std::ostream* out)
{
    *out << reg.name << "/" << reg.flag;
}

// The process registry, remembering every registration it accepted with its creator and flag.
class TRecordingCfgMgr : public SLogicCfgMgr
{
public:
    // The base class decides whether the registration is accepted; this override passes its result
    // on unchanged, so callers behave as they would with the plain registry.
    int32_t Register(const char* name, ILogicCfgCreator* creator, int32_t flag) override
    {
        const int32_t result = SLogicCfgMgr::Register(name, creator, flag);
        // A refused name returns 0 and is not recorded. The tests on refusals depend on this,
        // since their list must end at the last accepted name.
        if (result)
            registrations.push_back({name, creator, flag});
        return result;
    }

    // Kept in order of acceptance. The registry's own Clear and Unregister do not touch this list,
    // so a test that empties the registry and starts again must clear it as well.
    std::vector<TRegistration> registrations;
};

// Gives each test an empty recording registry and the files of the fixed tables. A test adds the
// group members it needs, then calls Start, or calls the steps one by one when it wants to
// interfere between them.
class SRegClientCfgsTest : public TCoreCfgFixture
{
protected:
    void SetUp() override
    {
        TCoreCfgFixture::SetUp();
        // Lets go of the registry that the base SetUp left in m_registry before the pointer is
        // overwritten on the lines below.
        m_registry->Release();
        m_recording = new TRecordingCfgMgr();
        m_registry = m_recording;
        // SRegClientCfgs takes no registry argument, so the recording one has to be installed
        // globally before any test registers tables.
        SSetLogicCfgMgr(m_registry);
        // No numbered member is written here apart from the shop list and the four level tables,
        // so the other groups start out empty and each test controls their content.
        TClientCfgTree::WriteFixedTables();
    }

    // The registered names in registration order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const TRegistration& reg : m_recording->registrations)
            names.push_back(reg.name);
        return names;
    }
    // 1 when a name is registered.
    bool IsRegistered(const std::string& name) const
    {
        for (const TRegistration& reg : m_recording->registrations)
        {
            if (reg.name == name)
                return true;
        }
        return false;
    }
    // Registers, loads and takes the readers, each step asserted.
    void Start()
    {
        // The order matters: loading works on what has been registered, and readers are taken from
        // what has been loaded. The function returns void because the ASSERT macros leave it with
        // a plain return.
        ASSERT_EQ(SRegClientCfgs(), 1);
        ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
        ASSERT_EQ(SLoadClientCfgReaders(), 1);
    }

    // The same object as m_registry, kept under its derived type so that tests can reach the
    // recorded list. It is not released separately here.
    TRecordingCfgMgr* m_recording = nullptr;
};

// The group member registered under `format` with n, with the creator the registry was given.
TRegistration Member(const std::vector<TRegistration>& seen, const char* format, int32_t n,
                     int32_t flag)
{
    // The number replaces %d and the rest of the format stays literal: "PlayerLv%d0" with 2 gives
    // "PlayerLv20", and "MSpawn_%d" with 7 gives "MSpawn_7".
    char name[64];
    std::snprintf(name, sizeof(name), format, static_cast<int>(n));
    // Number 0 of the shop group is the shop list, whose name does not follow the pattern, so
    // "buysell0" is replaced by "buysellinfo".
    if (n == 0 && std::string(format) == "buysell%d")
        std::snprintf(name, sizeof(name), "buysellinfo");
    // Group creators are looked up in the recorded list instead of being named in the test.
    // Comparing such an entry therefore checks its name, place and flag, while the creator is
    // merely required to be non-null.
    for (const TRegistration& reg : seen)
    {
        if (reg.name == name)
            return {name, reg.creator, flag};
    }
    // A name that was never registered still yields an entry, with a null creator, so the
    // comparison fails and prints the name that was expected.
    return {name, nullptr, flag};
}

// Compares the complete registration list with a handwritten one. Nothing is loaded here, so the
// member files matter by their existence and not by their rows.
TEST_F(SRegClientCfgsTest, RegistersEveryTableInLoadOrderWithItsCreatorAndFlag)
{
    for (const char* format : {"settings/map/spawn/%d.txt", "settings/map/revive/%d.txt",
                               "settings/map/path/%d.txt", "settings/map/trap/%d.txt"})
    {
        // The gaps between 1, 7 and 1024 are deliberate: all three are expected below, so a
        // missing number does not end these map groups.
        for (int32_t id : {1, 7, 1024})
            TClientCfgTree::WriteMember(format, id);
    }
    // These groups are numbered without gaps from 1, and two members are enough to show their
    // order.
    for (int32_t n : {1, 2})
    {
        TClientCfgTree::WriteMember("settings/player/names/gen%d.txt", n);
        TClientCfgTree::WriteMember("settings/map/instrwd/r%d.txt", n);
        TClientCfgTree::WriteMember("settings/map/instrwd/rsingle%d.txt", n);
        TClientCfgTree::WriteMember("settings/item/buysell/%d.txt", n);
    }
    // Skill numbers start at 0 and may have gaps, so 0 and 7 are both expected although 1 to 6
    // have no file.
    TClientCfgTree::WriteMember("settings/skill/numeric_%d.txt", 0);
    TClientCfgTree::WriteMember("settings/skill/numeric_%d.txt", 7);

    ASSERT_EQ(SRegClientCfgs(), 1);

    const std::vector<TRegistration>& seen = m_recording->registrations;
    // Order is part of the expectation: moving a row here means that the registration order has
    // changed too. The last column is the flag passed to Register.
    std::vector<TRegistration> expected{
        {"StringRes", SStringResCreator::GetInstance(), 0},
        {"scriptres", SToolTxtCreator::GetInstance(), 0},
        {"RepresentStyle", SRepresentStyleCreator::GetInstance(), 0},
        {"MultiVal", SMultivalCfgCreator::GetInstance(), 0},
        {"TextFilter", STextFilterCreator::GetInstance(), 0},
        {"Movie", SMovieCreator::GetInstance(), 0},
        {"MovieDialog", SMovieDialogCreator::GetInstance(), 0},
        {"CombatCameraCtrl", SCameraCombatCfgCreator::GetInstance(), 0},
        {"CombatPosCamera", SCombatPosCameraCfgCreator::GetInstance(), 0},
        {"task", STaskCfgSetCreator::GetInstance(), 0},
        {"TaskSeries", STaskSeriesCfgCreator::GetInstance(), 0},
        {"AudioCfg", SAudioCfgCreator::GetInstance(), 0},
        {"firstgift", SFirstGiftCfgCreator::GetInstance(), 1},
        {"pointrank", SScoreTypeSetCreator::GetInstance(), 1},
        {"activitycfg", SActivityCfgCreator::GetInstance(), 1},
        {"PlayerCfg", SPlayerCfgCreator::GetInstance(), 0},
        {"PlayerFace", SPlayerFaceSetCreator::GetInstance(), 0},
        {"taskvaldesc", STaskValCreator::GetInstance(), 0},
        Member(seen, "namegen%d", 1, 0),
        Member(seen, "namegen%d", 2, 0),
        {"MapTemplate", SMapTemplateSetCreator::GetInstance(), 0},
        {"InstFight", SInstFightSetCreator::GetInstance(), 0},
        {"CombatCfg", SCombatCfgCfgCreator::GetInstance(), 0},
        {"LoginScence", SLoginScenceCfgCreator::GetInstance(), 0},
        {"InstanceChoice", SInstanceChoiceCreator::GetInstance(), 0},
    };
    // The format is the outer loop, so one group is complete before the next begins: MSpawn_1,
    // MSpawn_7, MSpawn_1024, then MReve_1 and so on.
    for (const char* format : {"MSpawn_%d", "MReve_%d", "MPath_%d", "MTrap_%d"})
    {
        for (int32_t id : {1, 7, 1024})
            expected.push_back(Member(seen, format, id, 0));
    }
    // Both instrwd members come before the first instrwdsingle member; the two groups are not
    // interleaved by number.
    for (const char* format : {"instrwd%d", "instrwdsingle%d"})
    {
        for (int32_t n : {1, 2})
            expected.push_back(Member(seen, format, n, 0));
    }
    // Continues the same ordered list after the map and reward groups, which were appended by
    // loops and could not be part of the first initializer.
    std::vector<TRegistration> rest{
        {"PathSet", SMapPathSetCreator::GetInstance(), 0},
        {"RankColDes", SRankColDesCreator::GetInstance(), 0},
        {"RankList", SRankListSetCreator::GetInstance(), 0},
        Member(seen, "PlayerLv%d0", 0, 1),
        Member(seen, "PlayerLv%d0", 1, 1),
        Member(seen, "PlayerLv%d0", 2, 1),
        Member(seen, "PlayerLv%d0", 3, 1),
        {"SkillTemplate", SSkillTemplateSetCreator::GetInstance(), 0},
        {"MainSkill", SMainSeriesRelationSetCreator::GetInstance(), 0},
        {"ProfSeriesSkill", SProfMainSeriesRelationSetCreator::GetInstance(), 0},
        {"NpcStatus", SStatusTemplateSetCreator::GetInstance(), 0},
        {"SkillRtCfg", SSkillLvRtCfgCreator::GetInstance(), 0},
        Member(seen, "SkillNumeric_%d", 0, 0),
        Member(seen, "SkillNumeric_%d", 7, 0),
        {"SkillCtrlCfg", SSkillCtrlSetCreator::GetInstance(), 1},
        {"obj", SObjTemplateCreator::GetInstance(), 1},
        {"buysellinfo", Member(seen, "buysell%d", 0, 1).creator, 1},
        Member(seen, "buysell%d", 1, 1),
        Member(seen, "buysell%d", 2, 1),
        {"ItemCfg", SItemCfgCreator::GetInstance(), 1},
        {"ResourceCfg", SResourceCfgCreator::GetInstance(), 1},
        {"NpcScale", SNpcScaleCfgCreator::GetInstance(), 0},
        {"NpcTemplate", SNpcTemplateSetCreator::GetInstance(), 0},
        {"NpcCfg", SNpcCfgCreator::GetInstance(), 1},
        {"NpcDrop", SNpcDropSetCreator::GetInstance(), 1},
        {"Anicfgs", SNpcAniCfgCreator::GetInstance(), 1},
        {"NpcFigure", SNpcFigureSetCreator::GetInstance(), 1},
        {"NpcRes", SNpcResSetCreator::GetInstance(), 1},
        {"creature", SCreatureTemplateSetCreator::GetInstance(), 1},
        {"CreatureCfg", SCreatureCfgCreator::GetInstance(), 1},
        {"MotionCfg", SNpcMotionSetCreator::GetInstance(), 1},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(seen, expected);
    // Needed because Member copies creators from the recorded list: a group entry registered with
    // a null creator would equal its expectation, and this loop catches it.
    for (const TRegistration& reg : seen)
        EXPECT_NE(reg.creator, nullptr) << reg.name;
    // Ties the recorded list to the registry's own load order, so the order checked above is also
    // the order of loading.
    EXPECT_EQ(m_registry->GetLoadOrder(), Names());
    // The row whose path the creator keeps as written, without a leading "./".
    EXPECT_STREQ(SNpcScaleCfgCreator::GetInstance()->GetFilePath(), "settings/npc/npcscale.txt");
    EXPECT_STREQ(SLoginScenceCfgCreator::GetInstance()->GetFilePath(),
                 "./settings/map/loginscence.ini");
}

// Runs the whole start with one member in each of three groups, then checks that the accessors
// answer for what is there and return null for what is not.
TEST_F(SRegClientCfgsTest, LoadedTablesFillTheRecordAndEveryAccessorAnswers)
{
    TClientCfgTree::WriteMember("settings/map/trap/%d.txt", 3);
    TClientCfgTree::WriteMember("settings/player/names/gen%d.txt", 1);
    TClientCfgTree::WriteMember("settings/skill/numeric_%d.txt", 4);
    Start();

    EXPECT_NE(SGetStringRes(), nullptr);
    EXPECT_NE(SGetToolTxt(), nullptr);
    EXPECT_NE(SGetMultivalCfg(), nullptr);
    EXPECT_NE(SPlayerComVar(), nullptr);
    EXPECT_NE(SGetMapTemplateSet(), nullptr);
    EXPECT_NE(SGetNpcTemplateSet(), nullptr);
    EXPECT_NE(SGetNpcFigureSet(), nullptr);
    EXPECT_NE(SGetRepresentStyle(), nullptr);
    EXPECT_NE(SGetSkillTemplateSet(), nullptr);
    EXPECT_NE(SGetMainSkillSet(), nullptr);
    EXPECT_NE(SGetProfSeriesSkillSet(), nullptr);
    EXPECT_NE(SNpcComVar(), nullptr);
    EXPECT_NE(SGetStatusTemplateSet(), nullptr);
    EXPECT_NE(SGetNpcResSet(), nullptr);
    EXPECT_NE(SGetNpcScaleCfg(), nullptr);
    EXPECT_NE(SGetMapPathSet(), nullptr);
    EXPECT_NE(SGetNpcAniCfgSet(), nullptr);
    EXPECT_NE(SGetPlayerFaceSet(), nullptr);
    EXPECT_NE(SItemStrVar(), nullptr);
    EXPECT_NE(SGetNpcDropSet(), nullptr);
    EXPECT_NE(SGetTextFilter(), nullptr);
    EXPECT_NE(SGetInstanceChoice(), nullptr);
    EXPECT_NE(SGetLoginScenceCfg(), nullptr);
    EXPECT_NE(SGetCameraCombatCfg(), nullptr);
    EXPECT_NE(SGetCombatPosCameraCfg(), nullptr);
    EXPECT_NE(SGetNpcMotionSet(), nullptr);
    EXPECT_NE(SGetTaskCfgSet(), nullptr);
    EXPECT_NE(SGetTaskSeriesCfg(), nullptr);
    EXPECT_NE(SGetAudioCfg(), nullptr);
    EXPECT_NE(SGetRankListSet(), nullptr);
    EXPECT_NE(SGetCreatureTemplateSet(), nullptr);
    EXPECT_NE(SGetSkillRtCfgSet(), nullptr);
    EXPECT_NE(SGetTaskValDesc(), nullptr);
    EXPECT_NE(SGetInstFightSet(), nullptr);
    EXPECT_NE(SGetCombatCfgCfg(), nullptr);
    EXPECT_NE(SGetActivityCfg(), nullptr);
    EXPECT_NE(SGetSkillCtrlSet(), nullptr);
    // The record slots whose tables the cut-scene and rank modules read.
    const SClientCfgReaders* readers = SGetClientCfgReaders();
    // These slots are read straight from the record. The null test comes first so that an empty
    // slot fails the expectation instead of being dereferenced.
    for (ILogicCfgReader* slot : {readers->movie, readers->movieDialog, readers->rankColDes,
                                  readers->pointRank, readers->firstGift, readers->resourceCfg})
        EXPECT_TRUE(slot != nullptr && slot->GetCfg() != nullptr);

    // Groups: the members present and nothing else.
    EXPECT_EQ(SGetPlayerMaxLv(0, 0), 3);
    // The level files end with the row for level 3, which gives the maximum of 3; professions 0
    // and 3 are the first and last that have a file.
    EXPECT_EQ(SGetPlayerMaxLv(3, 0), 3);
    EXPECT_TRUE(SGetPlayerLvRow(2, 0, 3).IsValid());
    EXPECT_NE(SGetBuysellCfg()->GetShopList(), nullptr);
    // The list file exists but no file for shop 1 was written, so the list is present while the
    // shop has no goods.
    EXPECT_EQ(SGetBuysellCfg()->GetGoods(1), nullptr);
    EXPECT_NE(SGetMapTrapCfg(3), nullptr);
    // Trap 3 is the single file written. Number 1 has no file, and 0 and 1025 lie just outside the
    // lowest and highest map numbers used in these tests; each gives null.
    EXPECT_EQ(SGetMapTrapCfg(1), nullptr);
    EXPECT_EQ(SGetMapTrapCfg(0), nullptr);
    EXPECT_EQ(SGetMapTrapCfg(1025), nullptr);
    EXPECT_NE(SGetNameGenTable(SGetNameGenCfg(), 1), nullptr);
    EXPECT_EQ(SGetNameGenTable(SGetNameGenCfg(), 2), nullptr);
    EXPECT_NE(SGetSkillNumeric(4), nullptr);
    EXPECT_EQ(SGetSkillNumeric(0), nullptr);

    // 44 fixed readers ("CreatureCfg" loaded but not taken), the four level tables, the shop
    // list, one trap table, one name generator and one skill-number table.
    EXPECT_EQ(readers->taken.size(), 44u + 4u + 1u + 1u + 1u + 1u);
    // Being loaded and being taken are separate: the registry holds this table, yet no entry for
    // it appears among the taken readers.
    EXPECT_EQ(readers->taken.count("CreatureCfg"), 0u);
    EXPECT_NE(m_registry->GetInstalledCfg("CreatureCfg"), nullptr);
}

// An empty group is not an error. A revive file with the same number is present, to show that the
// map groups are found independently of each other.
TEST_F(SRegClientCfgsTest, WithoutSpawnFilesNoSpawnTableIsRegisteredAndTheStartSucceeds)
{
    TClientCfgTree::WriteMember("settings/map/revive/%d.txt", 1);
    Start();
    for (const std::string& name : Names())
        EXPECT_NE(name.rfind("MSpawn_", 0), 0u) << name;
    EXPECT_TRUE(IsRegistered("MReve_1"));
    for (int32_t id : {0, 1, 1024, 1025})
        EXPECT_EQ(SGetMapSpawnCfg(id), nullptr) << id;
    EXPECT_NE(SGetMapReviveCfg(1), nullptr);
}

// Files 1 and 3 exist and 2 does not. Counting stops at 2, so file 3 stays unregistered although
// it is on disk.
TEST_F(SRegClientCfgsTest, NameGeneratorsEndAtTheFirstMissingFile)
{
    TClientCfgTree::WriteMember("settings/player/names/gen%d.txt", 1);
    TClientCfgTree::WriteMember("settings/player/names/gen%d.txt", 3);
    Start();
    EXPECT_TRUE(IsRegistered("namegen1"));
    EXPECT_FALSE(IsRegistered("namegen2"));
    EXPECT_FALSE(IsRegistered("namegen3"));
    EXPECT_NE(SGetNameGenTable(SGetNameGenCfg(), 1), nullptr);
    EXPECT_EQ(SGetNameGenTable(SGetNameGenCfg(), 3), nullptr);
}

// Registration and loading accept number 7, but the reader step leaves it out and the accessor
// returns null. Number 4 in the test of loaded tables shows one that is reachable.
TEST_F(SRegClientCfgsTest, SkillNumberSevenIsLoadedButHasNoAccessorSlot)
{
    TClientCfgTree::WriteMember("settings/skill/numeric_%d.txt", 7);
    Start();
    EXPECT_TRUE(IsRegistered("SkillNumeric_7"));
    EXPECT_NE(m_registry->GetInstalledCfg("SkillNumeric_7"), nullptr);
    EXPECT_EQ(SGetSkillNumeric(7), nullptr);
    EXPECT_EQ(SGetSkillNumeric(-1), nullptr);
    EXPECT_EQ(SGetClientCfgReaders()->taken.count("SkillNumeric_7"), 0u);
}

TEST_F(SRegClientCfgsTest, ShopsEndAtTheFirstMissingFileAndTheListIsAlwaysThere)
{
    // Shop 3 is left out, so shops 1 and 2 are registered and shop 4 is not. The list comes from
    // its own file and does not depend on the numbered ones.
    for (int32_t shop : {1, 2, 4})
        TClientCfgTree::WriteMember("settings/item/buysell/%d.txt", shop);
    Start();
    EXPECT_TRUE(IsRegistered("buysellinfo"));
    EXPECT_TRUE(IsRegistered("buysell1"));
    EXPECT_TRUE(IsRegistered("buysell2"));
    EXPECT_FALSE(IsRegistered("buysell4"));
    EXPECT_NE(SGetBuysellCfg()->GetGoods(2), nullptr);
    EXPECT_EQ(SGetBuysellCfg()->GetGoods(4), nullptr);
}

TEST_F(SRegClientCfgsTest, ARegisteredNameStopsTheRegistrationsAtIt)
{
    // Occupies the first name that SRegClientCfgs registers, so its very first attempt is refused.
    // The single recorded name comes from this direct call.
    ASSERT_EQ(m_registry->Register("StringRes", SStringResCreator::GetInstance(), 0), 1);
    EXPECT_EQ(SRegClientCfgs(), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"StringRes"});

    // A refusal further on keeps what came before and registers nothing after it.
    m_registry->Clear();
    // Without this, the names from the first half would remain at the front and the check on
    // names.front() would fail.
    m_recording->registrations.clear();
    // NpcCfg comes late in the order, so this time many tables are accepted before the refusal.
    ASSERT_EQ(m_registry->Register("NpcCfg", SNpcCfgCreator::GetInstance(), 1), 1);
    EXPECT_EQ(SRegClientCfgs(), 0);
    const std::vector<std::string> names = Names();
    // Guards the iterator arithmetic below: end() - 3 needs at least three names, and the fourth
    // is the NpcCfg entry put in by hand.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "NpcCfg");
    // NpcTemplate directly precedes NpcCfg in the registration order, so it must be the last name
    // accepted.
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"ResourceCfg", "NpcScale", "NpcTemplate"}));
}

TEST_F(SRegClientCfgsTest, AMissingFixedReaderIsNamedAndTheReadersBeforeItStayTaken)
{
    ASSERT_EQ(SRegClientCfgs(), 1);
    // Removed after registration and before loading, so LoadAll still succeeds and the gap shows
    // up when the readers are taken.
    m_registry->Unregister("TextFilter");
    ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();

    testing::internal::CaptureStderr();
    EXPECT_EQ(SLoadClientCfgReaders(), 0);
    // The match is exact: the bare table name, with no line end or other text.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "TextFilter");

    const SClientCfgReaders* readers = SGetClientCfgReaders();
    std::vector<std::string> taken;
    // The keys are collected in the order the container yields them, to be compared with a sorted
    // list.
    for (const auto& [name, reader] : readers->taken)
        taken.push_back(name);
    std::vector<std::string> expected{
        "StringRes",   "scriptres", "RepresentStyle", "MultiVal",   "PlayerCfg",
        "MapTemplate", "InstFight", "CombatCfg",      "PathSet",    "NpcCfg",
        "NpcTemplate", "NpcScale",  "SkillTemplate",  "MainSkill",  "ProfSeriesSkill",
        "NpcStatus",   "obj",       "NpcRes",         "PlayerFace", "NpcDrop"};
    // Comparison is by character code, so capitals come before lower case and the sorted list ends
    // with "StringRes", "obj", "scriptres". The test thus shows which readers were taken, not in
    // what order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(taken, expected);
    EXPECT_NE(SGetNpcDropSet(), nullptr);
    EXPECT_EQ(SGetTextFilter(), nullptr);
    // ItemCfg is registered and loaded, but its reader had not been taken when the step stopped at
    // TextFilter, so its accessor still returns null.
    EXPECT_EQ(SItemStrVar(), nullptr);
    // No group was looked up.
    EXPECT_EQ(SGetBuysellCfg()->GetShopList(), nullptr);

    // Every reader taken goes back; the registry can then drop its tables.
    SReleaseClientCfgReaders();
    EXPECT_TRUE(SGetClientCfgReaders()->taken.empty());
    // An accessor that answered before the release goes back to returning null, so callers must
    // not expect tables after this point.
    EXPECT_EQ(SGetStringRes(), nullptr);
}
} // namespace
