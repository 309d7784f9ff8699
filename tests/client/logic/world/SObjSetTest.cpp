/*
 * Drives the object set, its pool and its scripts through whole lives of dropped items: creation
 * by message 92 or by script, flight, landing, timed notify, pick-up and removal by message 93. A
 * fixture builds a small client world with fake units, sound and NPCs, and these fakes and the Lua
 * stubs write what they are asked to do into one shared journal. Tests send raw message bytes or
 * call the set directly, step time by hand, and compare the journal and the object's state. Since
 * journal lines are compared in order, they also fix the order of calls. The pool has its own test
 * at the end, without that world.
 */
#include "client/logic/world/SObjSet.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/world/SLMapCell.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjPool.h"
#include "client/logic/world/SObjTemplateCfg.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"
#include "tests/client/logic/world/TMapSetFixture.h"
#include "tests/client/logic/world/TObjFakes.h"

namespace
{
using Journal = std::vector<std::string>;

// The item and combat managers and the player events the objects call; each
// call is a journal line. `TryMove` (a list) holds the results of
// G_CombatMgr.ObjTryMove; `OnNotify` runs inside NotifyObjRmv when set.
const char* const OBJ_SCRIPT =
    "local function log(text) TLog(text) end\n"
    "G_ItemMgr = {\n"
    "  NotifyObjRmv = function(self, obj)\n"
    "    log('NotifyObjRmv ' .. TObjId(obj) .. ' ' .. tostring(self == G_ItemMgr))\n"
    "    if OnNotify then OnNotify(obj) end end,\n"
    "  ObjFlyCallback = function(self, obj)\n"
    "    log('ObjFlyCallback ' .. TObjId(obj) .. ' ' .. tostring(self == G_ItemMgr)) end }\n"
    "G_CombatMgr = { ObjTryMove = function(self, id, kind, arg)\n"
    "  log('ObjTryMove ' .. id .. ' ' .. kind .. ' ' .. arg .. ' ' .. tostring(self == "
    "G_CombatMgr))\n"
    "  if TryMove then return unpack(TryMove) end end }\n"
    "OnPlayerEvent = { OnPickUp = function(...) log('OnPickUp ' .. select('#', ...)) end }\n";

// The object template rows: 1 with every resource, 2 without any, 3 with a model only.
const char* const OBJ_HEADER[] = {"obj_attr_id",        "obj_attr_name",      "obj_attr_lifetime",
                                  "obj_attr_represent", "obj_attr_showef",    "obj_attr_bind_ef",
                                  "obj_attr_destroyef", "obj_attr_select_ef", "obj_attr_picksound",
                                  "obj_attr_dropsound", "obj_attr_scale"};

// An NPC has an index and a serial. Message 92 names the dropper by its serial, 70, while the
// pending drop is journalled with its index, 7, so the two differ on purpose in value.
constexpr int32_t DROPPER = 7;
constexpr int32_t DROPPER_SERIAL = 70;
constexpr int32_t OWN_PLAYER = 0;
// The picker in message 93 is compared with this role id: an equal value is the player's own
// pick-up, OWN_ROLE + 1 is somebody else's.
constexpr uint32_t OWN_ROLE = 555;

// Message 92: id, template, dropper serial, landing point, flag byte, then `name` as it is
// (the caller adds the end zero).
std::string Msg92(uint32_t id, int32_t templateId, int32_t dropper, int32_t x, int32_t y, int32_t z,
                  uint8_t flags, const std::string& name)
{
    // The fixed part is 1 + 4 + 2 + 4 + 12 + 1 + 1 = 25 bytes, and the name starts right after it.
    // The template id is cut to 16 bits, so -1 travels as FF FF and is read back as -1. The flag
    // byte holds the object's kind in its high half and the drop mode in its low half: 0x23 is
    // kind 2, mode 3.
    return std::string(1, char(92)) + U32(id) + U16(uint32_t(templateId) & 0xFFFF) +
           U32(uint32_t(dropper)) + U32(uint32_t(x)) + U32(uint32_t(y)) + U32(uint32_t(z)) +
           std::string(1, '\0') + std::string(1, char(flags)) + name;
}

// Message 93 is 1 + 4 + 1 + 4 = 10 bytes long: id, reason byte, then the picker's role id. It has
// no variable part, so one byte less already makes it too short.
std::string Msg93(uint32_t id, uint8_t reason, uint32_t picker)
{
    return std::string(1, char(93)) + U32(id) + std::string(1, char(reason)) + U32(picker);
}

// Holds a full client module set over fake services. The globals it sets in SetUp point into the
// fixture itself, so TearDown has to clear them before the members go.
class SObjSetTest : public TMapSetFixture
{
protected:
    void SetUp() override
    {
        TMapSetFixture::SetUp();
        lua_State* L = m_env.Env()->GetLuaState();
        // The object classes are declared to tolua before any script receives an object, and
        // TObjId gives the stubs a way to turn such an object into its id for the journal.
        TDeclareToluaTypes(L, {"SObjSet", "SObj"});
        lua_register(L, "TObjId", &SObjSetTest::ObjIdFn);
        // The pool is filled and made the global instance before the modules start, because the
        // object set takes its objects from there.
        ASSERT_EQ(m_objPool.Init(), 1);
        SObjPool::SetInstance(&m_objPool);
        m_graphic.audio = &m_audio;
        SLogicEnv::Get().logicGraphic = &m_graphic;

        TMapRow field;
        // Three by three cells are enough: the usual drop point (1000, 2000) lies in cell 0, and
        // the tests that look into a cell expect the object there.
        field.width = 3 * SLMap::CELL_SIZE;
        field.height = 3 * SLMap::CELL_SIZE;
        WriteTemplates({field});
        WriteTable("settings/item/obj.txt",
                   std::vector<std::string>(std::begin(OBJ_HEADER), std::end(OBJ_HEADER)),
                   {{"1", "coin", "0", "coin.mesh", "show.mesh", "glow", "burst", "ring",
                     "pick.wav", "drop.wav", "1500"},
                    {"2", "bare", "5000", "", "", "", "", "", "", "", "1000"},
                    {"3", "short", "30", "m3", "", "", "", "", "", "", "1000"}});
        // The table file is written and its creator registered under "obj" before LoadWorld; the
        // reader is then taken by the same name and put where the client code looks for it.
        ASSERT_EQ(m_registry->Register("obj", SObjTemplateCreator::GetInstance(), 1), 1);
        LoadWorld();
        ASSERT_EQ(STakeClientCfgReader("obj", &SGetClientCfgReaders()->obj), 1);

        m_players.clientPlayer = OWN_PLAYER;
        m_players.npc = 1;
        m_players.roleId = OWN_ROLE;
        // The height matters for the flight: an object starts half of it above the dropper, so z
        // 1000 and height 150 give 1000 + 75 = 1075.
        TFakeNpc& dropper = m_npcs.npcs[DROPPER];
        dropper.serial = DROPPER_SERIAL;
        dropper.pos = {5000, 6000, 1000};
        dropper.height = 150;

        SSetClientModules(&m_modules);
        // The map set is initialised before the object set, and the stub script runs between them.
        // The client map is opened last, as objects can only be created while there is one.
        ASSERT_EQ(m_modules.GetMapSet().Init(), 1);
        m_env.Run(OBJ_SCRIPT);
        ASSERT_EQ(Objs().Init(), 1);
        m_modules.GetMapSet().ExportReloadClient(1, 0, 0, 0);
        ASSERT_NE(ClientMap(), nullptr);
        // The serial counter is static and outlives the fixture, so without this reset the ids of
        // script objects would depend on which tests ran before. The journal is cleared as well,
        // so that a test sees only its own calls.
        SObjSet::SetSerialCounter(SObjSet::FIRST_SERIAL);
        m_journal.clear();
    }

    void TearDown() override
    {
        // Unloading the map destroys the objects still on it, which needs the modules and the
        // pool, so it comes first. The pool is emptied next, since its objects hold units even
        // when unused, and only then can the check for units still alive pass.
        m_modules.GetMapSet().UnloadClient();
        SSetClientModules(nullptr);
        m_objPool.Destroy();
        SObjPool::SetInstance(nullptr);
        SLogicEnv::Get().logicGraphic = nullptr;
        // Every unit an object made was given back.
        EXPECT_TRUE(m_units.live.empty());
        TMapSetFixture::TearDown();
    }

    SObjSet& Objs() { return m_modules.GetObjSet(); }
    SLMap* ClientMap() { return m_modules.GetMapSet().GetClientMap(); }

    // Hands the message to the module in a buffer of exactly its length.
    void Send(const std::string& message)
    {
        // The copy has no spare bytes after the message, so a memory checker can notice a read
        // past the end, for instance when a name has no end zero.
        std::vector<uint8_t> bytes(message.begin(), message.end());
        m_modules.Dispatch(bytes.data(), uint32_t(bytes.size()));
    }

    // Message 92 of a living dropper's drop in mode 0 at (1000, 2000, 300).
    SObj* Drop(uint32_t id, int32_t templateId, uint8_t flags = 0x20)
    {
        // The length 2 is given so that the end zero becomes part of the name; without it the
        // string would stop after "x". The default flag byte 0x20 means kind 2, mode 0. The result
        // is null when the creation was refused.
        Send(Msg92(id, templateId, DROPPER_SERIAL, 1000, 2000, 300, flags, std::string("x\0", 2)));
        return Objs().FindObjByID(id);
    }

    // A script object of template `templateId` in cell 0.
    SObj* Place(int32_t templateId, int32_t kind = 1)
    {
        // ClientCreateObj returns 0 when it refuses, so a caller must check the result of the
        // lookup for null.
        return Objs().FindObjByID(Objs().ClientCreateObj(kind, "p", templateId, 0, 10, 20, 30));
    }

    void Seconds(int32_t count)
    {
        // Calls the one-second step directly instead of through the scheduler, so no real time
        // passes and the number of steps is exact.
        for (int32_t i = 0; i < count; ++i)
            Objs().TimeTrigger1FPS();
    }

    static std::string U(int32_t unit) { return TFakeRepresentUnits::Name(unit); }

    // Returns the journal lines that begin with the prefix, in their order. It compares text only:
    // "Show" also matches "ShowHide", and an id 1 without a following space would match 10 too.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_journal)
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        return lines;
    }

    // The fakes keep a pointer to the journal of the base class, which is built before these
    // members and destroyed after them. The modules stand last, so they are destroyed before the
    // pool and the graphic objects they use.
    TFakeRepresentUnits m_units{&m_journal};
    TFakeAudioSystem m_audio{&m_journal};
    TAudioGraphic m_graphic;
    SObjPool m_objPool;
    SClientModules m_modules;

private:
    static int ObjIdFn(lua_State* L)
    {
        // tolua hands an object over as a full userdata that holds a pointer to it, hence the
        // double pointer. A light userdata is itself the address and must not be read that way; it
        // gives -1 like any other value.
        const SObj* obj = lua_isuserdata(L, 1) && !lua_islightuserdata(L, 1)
                              ? *static_cast<SObj**>(lua_touserdata(L, 1))
                              : nullptr;
        lua_pushnumber(L, obj ? lua_Number(obj->GetID()) : -1);
        return 1;
    }
};

TEST_F(SObjSetTest, InitPublishesTheModuleAndItsTicks)
{
    EXPECT_EQ(TGlobalObject(m_env.Env()->GetLuaState(), "ObjSet"), &Objs());
    EXPECT_EQ(SGetObjSet(), &Objs());
    EXPECT_EQ(m_scheduler.GetTriggerCount(STTL_1FPS), 2u); // the map module's and ours
    EXPECT_EQ(m_scheduler.GetTriggerCount(STTL_10FPS), 1u);
    SStrOutput text;
    EXPECT_EQ(Objs().DumpMemory(&text), 64u);
    EXPECT_EQ(text.GetString(), "SObjSet:64\n");
    EXPECT_EQ(Objs().DumpMemory(nullptr), 64u);

    // Without a script environment Init refuses with 0. The environment is put back at once
    // because the fixture's own modules still need it in TearDown.
    SObjSet unpublished;
    SSetClientScriptEnv(nullptr);
    EXPECT_EQ(unpublished.Init(), 0);
    SSetClientScriptEnv(m_env.Env());
}

// The example of the issue: no template row (template -1), kind 1, mode 3 without a dropper.
TEST_F(SObjSetTest, MessageAddCreatesTheObjectInTheClientMap)
{
    // The bytes in order: 5C is 92, id 1, template FF FF, dropper 0, then 1000 (E8 03), 2000 (D0
    // 07) and 300 (2C 01), a zero byte, the flag byte 13 for kind 1 and mode 3, and "abc" with its
    // end zero.
    Send(Bytes("5C 01 00 00 00 FF FF 00 00 00 00 E8 03 00 00 D0 07 00 00 2C 01 00 00 00 13 "
               "61 62 63 00"));
    SObj* obj = Objs().FindObjByID(1);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetTemplateId(), -1);
    EXPECT_EQ(obj->GetType(), 1);
    EXPECT_STREQ(obj->GetName(), "abc");
    // Without a template row the notify time falls back to 60 seconds and the life to 3600, the
    // same values as for a row whose lifetime is 0.
    EXPECT_EQ(obj->GetNotifyRmvTime(), 60);
    EXPECT_EQ(obj->GetLifeLeft(), 3600);
    EXPECT_EQ(obj->IsLanded(), 1);
    EXPECT_EQ(TPosText(obj->GetPos()), "1000 2000 300");
    EXPECT_EQ(obj->GetMapIndex(), ClientMap()->GetIndex());
    EXPECT_EQ(obj->GetCellIndex(), 0);
    EXPECT_EQ(ClientMap()->GetCell(0)->GetObjs(), (std::list<int32_t>{obj->GetPoolIndex()}));
    EXPECT_EQ(Objs().GetObjNum(), 1);
    // No row: no model; the map only placed it.
    EXPECT_EQ(m_journal, (Journal{U(obj->GetModelUnit()) + " SetPosition 1000 2000 300"}));
}

TEST_F(SObjSetTest, MessageAddReadsTheNameOnlyInsideTheMessage)
{
    const std::string forty(40, 'n');
    struct Case
    {
        std::string name; // the bytes after the flag byte
        const char* stored;
    } cases[] = {
        {"abc" + std::string(1, '\0') + "zz", "abc"},
        {forty + std::string(1, '\0'), "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
        {"abc", "abc"}, // no end zero: the name ends with the message
        {forty, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
        {"", ""},
    };
    uint32_t id = 100;
    for (const Case& c : cases)
    {
        // The ids run from 101 to 105, so the five objects live side by side and the count below
        // also proves that the short message added none.
        Send(Msg92(++id, 2, 0, 10, 10, 0, 0x10, c.name));
        const SObj* obj = Objs().FindObjByID(id);
        ASSERT_NE(obj, nullptr) << c.stored;
        EXPECT_STREQ(obj->GetName(), c.stored);
    }
    // 24 bytes: shorter than the fixed part, ignored.
    const std::string full = Msg92(200, 2, 0, 10, 10, 0, 0x10, "");
    Send(full.substr(0, 24));
    EXPECT_EQ(Objs().FindObjByID(200), nullptr);
    EXPECT_EQ(Objs().GetObjNum(), 5);
}

TEST_F(SObjSetTest, DropFlightFromALivingDropperLandsWithinTheDistance)
{
    // The flight's start time is taken from this clock, so the later steps at 5300 and 5301 are
    // 300 and 301 ms into the flight.
    STimeSetTestMilliSecondes(5000);
    SObj* obj = Drop(9, 1);
    ASSERT_NE(obj, nullptr);
    const std::string model = U(obj->GetModelUnit());
    const std::string fly = U(obj->GetFlyModelUnit());
    const std::string pool = std::to_string(obj->GetPoolIndex());
    // The model is first placed at the landing point by the map, then moved to the dropper and
    // flown back. The fly model starts at the same raised point but keeps the dropper's x and y as
    // its goal. The template's scale 1500 is applied as 1.5.
    EXPECT_EQ(
        m_journal,
        (Journal{model + " SetPosition 1000 2000 300", model + " MeshCreate 4 2 " + pool + " 1",
                 model + " ResetRes 2 coin.mesh", model + " SetPosition 1000 2000 300",
                 model + " ChgScale 0 1.5", model + " PlayAttachedEF 4 glow 0 scale=-1",
                 // Raised by half the dropper's height, then flown.
                 model + " SetPosition 5000 6000 1075", fly + " MeshCreate 0 none 1",
                 fly + " ResetRes 2 show.mesh", fly + " SetPosition 5000 6000 1075",
                 fly + " Action ChgFigure2 0 1 2 0 1 0 1 0",
                 model + " Action ChgFigure2 0 1 2 0 1 0 1 0", "PlaySound drop.wav 0 0 -1 0 1 1 -1",
                 model + " Move1 -1 1 1000 2000 300 1 800 1000 0 3600 1",
                 fly + " Move1 -1 1 5000 6000 348 1 800 1000 0 960 1"}));
    EXPECT_EQ(obj->GetType(), 2);
    // The object's own position is the landing point from the start; only its model is in the air.
    // Code that needs to know whether it has arrived must ask IsLanded.
    EXPECT_EQ(TPosText(obj->GetPos()), "1000 2000 300");
    EXPECT_EQ(obj->IsLanded(), 0);
    EXPECT_EQ(obj->GetFlyStartTime(), 5000u);
    EXPECT_EQ(obj->GetBindEffectId(), 77u);
    // An effect named during the flight is kept and played on the model when it lands, as the
    // journal of the later step shows.
    obj->CastEF("sparkle");

    // 300 ms on, 100 units from the target: neither the fly model nor the landing.
    m_journal.clear();
    STimeSetTestMilliSecondes(5300);
    // The fake reports this as the model's current position. The distance is 1100 - 1000 = 100,
    // and landing needs less than 100, so both limits are tested at their last failing value.
    m_units.positions[obj->GetModelUnit()] = {1100, 2000, 300};
    Objs().TimeTrigger10FPS();
    EXPECT_TRUE(m_journal.empty());
    EXPECT_EQ(obj->IsLanded(), 0);

    // 99 units: landed; 301 ms: the fly model's action is not done yet.
    m_units.positions[obj->GetModelUnit()] = {1000, 2099, 300};
    m_units.actionInSlot = 0;
    STimeSetTestMilliSecondes(5301);
    Objs().TimeTrigger10FPS();
    EXPECT_EQ(m_journal, (Journal{fly + " IsActionInSlot ChgFigure2 0",
                                  model + " Action ChgFigure1 0 1 2 0 1 0 1 0",
                                  model + " PlayAttachedEF 1 sparkle 0 none"}));
    EXPECT_EQ(obj->IsLanded(), 1);

    // Once it is done the fly model fades and goes, and is looked after no more.
    m_journal.clear();
    // Two steps but only one question to the unit: the first step starts the fade and destroys the
    // fly model, and sets the start time to 0, so the second has nothing left to do.
    m_units.actionInSlot = 1;
    Objs().TimeTrigger10FPS();
    Objs().TimeTrigger10FPS();
    EXPECT_EQ(m_journal, (Journal{fly + " IsActionInSlot ChgFigure2 0", fly + " SetFade 2 1250",
                                  fly + " Destory"}));
    EXPECT_EQ(obj->GetFlyStartTime(), 0u);
}

TEST_F(SObjSetTest, HeldDropWaitsForALivingDropperAndFliesFromADeadOne)
{
    // Flag byte 0x23 is mode 3. With a living dropper the object is created hidden at the landing
    // point, counts as landed and is put on the dropper's pending list as "7 9": dropper index,
    // then object id.
    SObj* held = Drop(9, 3, 0x23);
    ASSERT_NE(held, nullptr);
    const std::string model = U(held->GetModelUnit());
    EXPECT_EQ(Lines(model + " Show"), (Journal{model + " ShowHide 0 0 1250"}));
    EXPECT_EQ(m_journal.back(), "AddPendingDrop 7 9");
    EXPECT_TRUE(Lines(model + " Move1").empty());
    EXPECT_EQ(held->IsLanded(), 1);
    EXPECT_EQ(TPosText(held->GetPos()), "1000 2000 300");

    m_journal.clear();
    // A dead NPC is still found by its serial, so there is a place to fly from, but nothing to
    // wait for; mode 3 then behaves like an ordinary flight.
    m_npcs.npcs[DROPPER].dead = true;
    SObj* flown = Drop(10, 3, 0x23);
    ASSERT_NE(flown, nullptr);
    EXPECT_TRUE(Lines("AddPendingDrop").empty());
    EXPECT_EQ(
        Lines(U(flown->GetModelUnit()) + " Move1"),
        (Journal{U(flown->GetModelUnit()) + " Move1 -1 1 1000 2000 300 1 800 1000 0 3600 1"}));
    EXPECT_EQ(flown->IsLanded(), 0);

    // No such dropper: the object lies at the landing point.
    m_journal.clear();
    // No NPC has serial 999, so there is no starting point for a flight and the object counts as
    // landed at once.
    Send(Msg92(11, 3, 999, 1000, 2000, 300, 0x20, ""));
    ASSERT_NE(Objs().FindObjByID(11), nullptr);
    EXPECT_EQ(Objs().FindObjByID(11)->IsLanded(), 1);
    EXPECT_TRUE(Lines("AddPendingDrop").empty());
}

TEST_F(SObjSetTest, DropFlightOfAnObjectWithoutRowPlaysTheEmptySound)
{
    // Template 0 has no reader: the empty name is played; a row the table lacks plays nothing.
    SObj* none = Drop(9, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Lines("PlaySound"), (Journal{"PlaySound  0 0 -1 0 1 1 -1"}));
    m_journal.clear();
    ASSERT_NE(Drop(10, 40), nullptr);
    EXPECT_TRUE(Lines("PlaySound").empty());
    // Without an audio system nothing is played.
    m_graphic.audio = nullptr;
    ASSERT_NE(Drop(11, 1), nullptr);
    EXPECT_TRUE(Lines("PlaySound").empty());
}

TEST_F(SObjSetTest, NotifyComesAfterTheTemplateLifetimeUnlessTheLifeEndsFirst)
{
    SObj* coin = Place(1); // obj_attr_lifetime 0: 60 s
    SObj* bare = Place(2); // 5000: at most 3600
    SObj* shortLived = Place(3);
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(shortLived, nullptr);
    // The id is kept apart from the object, because the pointer must not be used once the life has
    // ended and the object is back in the pool.
    const uint32_t coinId = coin->GetID();
    EXPECT_EQ(coin->GetNotifyRmvTime(), 60);
    EXPECT_EQ(bare->GetNotifyRmvTime(), 3600);
    EXPECT_EQ(shortLived->GetNotifyRmvTime(), 30);
    m_journal.clear();
    // The notify is due exactly on the 60th step, not on the 59th. After it the time is -1, which
    // means that no notify is due any more.
    Seconds(59);
    EXPECT_EQ(Lines("NotifyObjRmv " + std::to_string(coinId)).size(), 0u);
    Seconds(1);
    EXPECT_EQ(Lines("NotifyObjRmv " + std::to_string(coinId)),
              (Journal{"NotifyObjRmv " + std::to_string(coinId) + " true"}));
    EXPECT_EQ(coin->GetNotifyRmvTime(), -1);

    // The 3600th step ends the life of all three; the 3600 s notify of `bare` never comes.
    const uint32_t bareId = bare->GetID();
    // 59 + 1 + 3539 = 3599 steps so far, and all three are still there; the next one is the
    // 3600th.
    Seconds(3539);
    EXPECT_EQ(Objs().GetObjNum(), 3);
    Seconds(1);
    EXPECT_EQ(Objs().GetObjNum(), 0);
    EXPECT_TRUE(Lines("NotifyObjRmv " + std::to_string(bareId)).empty());
    EXPECT_EQ(m_objPool.GetUsedCount(), 0);
}

TEST_F(SObjSetTest, DlyRmvFixesTheLifeOnce)
{
    SObj* obj = Place(2);
    ASSERT_NE(obj, nullptr);
    // The first call sets the life to 3 and locks it, so the second call with 100 changes nothing.
    obj->DlyRmv(3);
    obj->DlyRmv(100);
    EXPECT_EQ(obj->GetLifeLeft(), 3);
    EXPECT_EQ(obj->IsLifeLocked(), 1);

    SObj* gone = Place(2);
    ASSERT_NE(gone, nullptr);
    const uint32_t goneId = gone->GetID();
    // A negative delay becomes 0. The object is not destroyed inside the call but in the next
    // step, so the caller may still use the pointer.
    gone->DlyRmv(-5);
    EXPECT_EQ(gone->GetLifeLeft(), 0);
    SObj* last = Place(2);
    ASSERT_NE(last, nullptr);
    const uint32_t lastId = last->GetID();
    // Life and notify both run out in the same step. The life is looked at first, so the object
    // goes without a notify.
    last->DlyRmv(1);
    last->SetNotifyRmvTime(1);
    SObj* capped = Place(2);
    ASSERT_NE(capped, nullptr);
    // A delay above the longest life is cut to 3600.
    capped->DlyRmv(99999);
    EXPECT_EQ(capped->GetLifeLeft(), 3600);

    m_journal.clear();
    Seconds(1);
    // Life 0 and life 1 end at the next step; the life ends before the notify.
    EXPECT_EQ(Objs().FindObjByID(goneId), nullptr);
    EXPECT_EQ(Objs().FindObjByID(lastId), nullptr);
    EXPECT_TRUE(Lines("NotifyObjRmv").empty());
    EXPECT_EQ(obj->GetLifeLeft(), 2);
    // The first object had 2 seconds left and ends here; only the capped one remains.
    Seconds(2);
    EXPECT_EQ(Objs().GetObjNum(), 1);
}

TEST_F(SObjSetTest, RemovalByAnotherPlayerDestroysAtOnce)
{
    SObj* obj = Drop(9, 1, 0x10);
    ASSERT_NE(obj, nullptr);
    // Index and unit names are read before the removal, since the object may not be touched after
    // it.
    const int32_t index = obj->GetPoolIndex();
    const std::string model = U(obj->GetModelUnit());
    const std::string fly = U(obj->GetFlyModelUnit());
    m_journal.clear();
    Send(Msg93(9, 4, OWN_ROLE + 1));
    EXPECT_EQ(Objs().FindObjByID(9), nullptr);
    EXPECT_EQ(m_objPool.GetElement(index), nullptr);
    EXPECT_TRUE(ClientMap()->GetCell(0)->GetObjs().empty());
    // The model is taken off the map before its units are destroyed; no effect, sound or flight to
    // the screen belongs to another player's pick-up.
    EXPECT_EQ(m_journal,
              (Journal{model + " SetPosition -1 -1 -1", model + " Destory", fly + " Destory"}));

    // Unknown ids and short messages are ignored.
    Send(Msg93(9, 1, 0));
    // Nine of the ten bytes: the picker is incomplete, so the message is dropped.
    Send(Msg93(10, 1, 0).substr(0, 9));
    EXPECT_EQ(Objs().GetObjNum(), 0);
}

TEST_F(SObjSetTest, OwnPickUpFliesToTheScreenAndGoesOnTheThirdSecond)
{
    SObj* obj = Drop(9, 1, 0x10);
    ASSERT_NE(obj, nullptr);
    const std::string model = U(obj->GetModelUnit());
    m_journal.clear();
    Send(Msg93(9, 4, OWN_ROLE));
    // The stub returns nothing from ObjTryMove, so the flight uses the default values 0 0 1000 100
    // 7. The event is raised without arguments, which the stub logs as 0.
    EXPECT_EQ(m_journal,
              (Journal{"PlayOneTimeEffect burst 1000 2000 300 0 0 0 none", "ObjTryMove 9 1 0 true",
                       model + " Move3 0 0 1000 100 7", "OnPickUp 0"}));
    // The object is not destroyed with the message: its life is fixed at 3 seconds, which leaves
    // it alive for the flight.
    EXPECT_EQ(obj->GetLifeLeft(), 3);
    ASSERT_EQ(m_units.flights.size(), 1u);

    // The flight's end reaches the item manager while the object lives.
    m_journal.clear();
    m_units.flights[0].done(m_units.flights[0].userData);
    EXPECT_EQ(m_journal, (Journal{"ObjFlyCallback 9 true"}));
    Seconds(2);
    EXPECT_NE(Objs().FindObjByID(9), nullptr);
    Seconds(1);
    EXPECT_EQ(Objs().FindObjByID(9), nullptr);
    m_journal.clear();
    // The end of a flight may be reported after the object is gone. The call must then find no
    // object and stay silent, so its user data cannot rely on the object still living.
    m_units.flights[0].done(m_units.flights[0].userData);
    EXPECT_TRUE(m_journal.empty());

    // Kinds other than 1 raise no pick-up event; without an own character it is destroyed.
    ASSERT_NE(Drop(10, 2, 0x20), nullptr);
    m_journal.clear();
    Send(Msg93(10, 4, OWN_ROLE));
    EXPECT_TRUE(Lines("OnPickUp").empty());
    ASSERT_NE(Drop(11, 2, 0x10), nullptr);
    // The player is now without a character, so the pick-up has nobody to fly to and ends like
    // that of another player.
    m_players.npc = -1;
    Send(Msg93(11, 4, OWN_ROLE));
    EXPECT_EQ(Objs().FindObjByID(11), nullptr);
}

TEST_F(SObjSetTest, FlyToScreenOrdersTheResultsOfObjTryMove)
{
    SObj* obj = Place(2);
    ASSERT_NE(obj, nullptr);
    const std::string model = U(obj->GetModelUnit());
    const std::string flyEffect = U(obj->GetFlyEffectUnit());
    // The third and fourth results swap places in Move3: 11, 22, 33, 44, -5 become 11 22 44 33 -5.
    // A text in second place counts as 0 and the later results are replaced by their defaults, as
    // they are when fewer results come back. The last case removes the manager for good, so it has
    // to stay last.
    struct Case
    {
        const char* results;
        uint32_t toFlyEffect;
        std::string move;
    } cases[] = {
        {"TryMove = {11, 22, 33, 44, -5}", 0, model + " Move3 11 22 44 33 -5"},
        {"TryMove = {11, 'x', 33, 44, 5}", 0, model + " Move3 11 0 1000 100 7"},
        {"TryMove = {11, 22}", 1, flyEffect + " Move3 11 22 1000 100 7"},
        {"TryMove = nil", 1, flyEffect + " Move3 0 0 1000 100 7"},
        {"G_CombatMgr = nil", 0, model + " Move3 0 0 1000 100 7"},
    };
    for (const Case& c : cases)
    {
        m_env.Run(c.results);
        m_journal.clear();
        obj->FlyToScreen(c.toFlyEffect);
        // Unit names begin with "u", so the prefix keeps the unit's line and leaves out the
        // ObjTryMove line of the stub.
        EXPECT_EQ(Lines("u"), (Journal{c.move})) << c.results;
    }
}

TEST_F(SObjSetTest, ScriptSerialsStartAtMinusThousandAndSkipZero)
{
    // The serial -1000 is kept as an unsigned id: 4294967296 - 1000 = 4294966296.
    EXPECT_EQ(Objs().ClientCreateObj(1, "a", 2, 0, 10, 20, 30), 4294966296u);
    SObj* first = Objs().FindObjByID(4294966296u);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "a");
    EXPECT_EQ(TPosText(first->GetPos()), "10 20 30");
    // Creations 2 to 999 (each destroyed again), then the 1000th and the 1001st.
    for (int32_t i = 2; i < 1000; ++i)
        Objs().DestroyByID(Objs().ClientCreateObj(1, "b", 2, 0, 10, 20, 30));
    // Creation n takes the serial -1000 + n - 1, so the 1000th gets -1. The 1001st would get 0,
    // which means a refused creation, and so takes 1.
    EXPECT_EQ(Objs().ClientCreateObj(1, "c", 2, 0, 10, 20, 30), uint32_t(-1));
    EXPECT_EQ(Objs().ClientCreateObj(1, "d", 2, 0, 10, 20, 30), 1u);
    // A server object takes a serial too.
    Send(Msg92(5000, 2, 0, 10, 10, 0, 0x10, ""));
    // The server object keeps its own id 5000 but used up serial 2, so the next script object gets
    // 3.
    EXPECT_EQ(Objs().ClientCreateObj(1, "e", 2, 0, 10, 20, 30), 3u);
    EXPECT_EQ(SObjSet::NextSerial(), 4);
}

TEST_F(SObjSetTest, AFullPoolAndAMissingPlaceRefuseTheCreation)
{
    // The check below relies on the pool size: 1000 creations use the serials -1000 to -1 and
    // leave the counter at 0. Had one of the two refused creations taken a serial, NextSerial
    // would give more than 1.
    for (int32_t i = 0; i < SObjPool::OBJ_COUNT; ++i)
        ASSERT_NE(Objs().ClientCreateObj(1, "a", 2, 0, 10, 20, 30), 0u) << i;
    EXPECT_EQ(Objs().ClientCreateObj(1, "a", 2, 0, 10, 20, 30), 0u);
    Send(Msg92(7, 2, 0, 10, 10, 0, 0x10, ""));
    EXPECT_EQ(Objs().FindObjByID(7), nullptr);
    // A refused creation takes no serial: the next one is 0, which is skipped.
    EXPECT_EQ(SObjSet::NextSerial(), 1);
    Objs().DestroyAll();
    EXPECT_EQ(Objs().GetObjNum(), 0);
    EXPECT_EQ(m_objPool.GetUsedCount(), 0);

    // Off the map, or without a client map: released at once.
    EXPECT_EQ(Objs().ClientCreateObj(1, "a", 2, 0, -1, 20, 30), 0u);
    m_modules.GetMapSet().UnloadClient();
    EXPECT_EQ(Objs().ClientCreateObj(1, "a", 2, 0, 10, 20, 30), 0u);
    EXPECT_EQ(m_objPool.GetUsedCount(), 0);
    EXPECT_EQ(Objs().GetObjNum(), 0);
}

TEST_F(SObjSetTest, AnIdGivenAgainReplacesTheOlderObject)
{
    SObj* older = Drop(9, 1, 0x10);
    ASSERT_NE(older, nullptr);
    const std::string olderModel = U(older->GetModelUnit());
    m_journal.clear();
    SObj* newer = Drop(9, 3, 0x10);
    ASSERT_NE(newer, nullptr);
    // The older object leaves the map and loses its units before the new one makes its first call,
    // so two objects never share an id. From here on the pointer to the older one is stale.
    EXPECT_EQ(m_journal.front(), olderModel + " SetPosition -1 -1 -1");
    EXPECT_EQ(m_journal[1], olderModel + " Destory");
    EXPECT_EQ(Objs().GetObjNum(), 1);
    EXPECT_EQ(m_objPool.GetUsedCount(), 1);
    EXPECT_EQ(newer->GetTemplateId(), 3);
    EXPECT_EQ(ClientMap()->GetCell(0)->GetObjs(), (std::list<int32_t>{newer->GetPoolIndex()}));
}

TEST_F(SObjSetTest, IterationVisitsIdsInOrderAndSurvivesDestruction)
{
    Objs().BeginIter();
    EXPECT_EQ(Objs().NextIter(), nullptr);
    for (uint32_t id : {30u, 10u, 20u, 40u})
        ASSERT_NE(Drop(id, 2), nullptr);
    Objs().BeginIter();
    SObj* first = Objs().NextIter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetID(), 10u);
    // The object under the cursor goes: the walk goes on with the next one.
    Objs().DestroyByID(20);
    SObj* next = Objs().NextIter();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetID(), 30u);
    EXPECT_EQ(Objs().NextIter()->GetID(), 40u);
    EXPECT_EQ(Objs().NextIter(), nullptr);
    // Asking again after the end stays at the end and gives null.
    EXPECT_EQ(Objs().NextIter(), nullptr);
}

TEST_F(SObjSetTest, ScriptCallbacksMayDestroyObjectsDuringTheSteps)
{
    for (uint32_t id : {1u, 2u, 3u})
        ASSERT_NE(Drop(id, 3), nullptr);
    for (uint32_t id : {1u, 2u, 3u})
        Objs().FindObjByID(id)->SetNotifyRmvTime(1);
    // The callback for id 1 destroys 1 and 3, so the step must go on to 2 without touching either.
    // The callback for 2 destroys itself and asks for 3 again, which is gone and is ignored.
    // ObjSetDestroy is looked up when the callback runs, so it may be registered afterwards.
    m_env.Run("OnNotify = function(obj) ObjSetDestroy(TObjId(obj)); ObjSetDestroy(3) end");
    // A lambda can serve as a Lua C function only without captures, so the object set travels as
    // the closure's upvalue.
    lua_pushlightuserdata(m_env.Env()->GetLuaState(), &Objs());
    lua_pushcclosure(
        m_env.Env()->GetLuaState(),
        [](lua_State* L) -> int
        {
            static_cast<SObjSet*>(lua_touserdata(L, lua_upvalueindex(1)))
                ->DestroyByID(uint32_t(lua_tonumber(L, 1)));
            return 0;
        },
        1);
    lua_setglobal(m_env.Env()->GetLuaState(), "ObjSetDestroy");
    m_journal.clear();
    Seconds(1);
    EXPECT_EQ(Lines("NotifyObjRmv"), (Journal{"NotifyObjRmv 1 true", "NotifyObjRmv 2 true"}));
    EXPECT_EQ(Objs().GetObjNum(), 0);

    ASSERT_NE(Drop(5, 3), nullptr);
    ASSERT_NE(Drop(6, 3), nullptr);
    m_env.Run("OnNotify = function(obj) ObjSetDestroy(6) end");
    m_journal.clear();
    // Notifies without waiting for the time. Id 6 is destroyed by the callback for 5 before its
    // turn and gets no notify; 5 stays alive with its notify time set to -1.
    Objs().NotifyRmvAll();
    EXPECT_EQ(Lines("NotifyObjRmv"), (Journal{"NotifyObjRmv 5 true"}));
    EXPECT_EQ(Objs().FindObjByID(5)->GetNotifyRmvTime(), -1);
}

TEST_F(SObjSetTest, UnloadingTheMapDestroysItsObjects)
{
    ASSERT_NE(Drop(9, 1), nullptr);
    ASSERT_NE(Place(3), nullptr);
    EXPECT_EQ(m_objPool.GetUsedCount(), 2);
    // TearDown unloads the client map once more, so a second unload without a map has to be
    // harmless.
    m_modules.GetMapSet().UnloadClient();
    EXPECT_EQ(Objs().GetObjNum(), 0);
    EXPECT_EQ(m_objPool.GetUsedCount(), 0);
}

TEST_F(SObjSetTest, ScriptOperationsDriveTheUnits)
{
    SObj* obj = Place(1, 5);
    ASSERT_NE(obj, nullptr);
    const std::string model = U(obj->GetModelUnit());
    const std::string select = U(obj->GetSelectEffectUnit());
    const std::string flyEffect = U(obj->GetFlyEffectUnit());
    EXPECT_EQ(obj->GetSceneNodeId(), 500u);
    EXPECT_EQ(obj->GetRepresent(), obj->GetModelUnit());
    m_journal.clear();

    obj->ExportSetPos(1, 2, 3, 0);
    obj->SetVisible();
    obj->Fadeout();
    obj->DetachBindEf();
    // The second call has no effect left to stop: the first one set the bound effect's id to 0, so
    // only one line with 77 appears.
    obj->DetachBindEf();
    obj->ShowSelectEF(1, 4, 5, 6);
    m_units.positions[obj->GetModelUnit()] = {7, 8, 9};
    // A -1 among the coordinates makes the effect appear at the model's current position, 7 8 9,
    // instead of the given point.
    obj->ShowSelectEF(1, 4, -1, 6);
    obj->ShowSelectEF(0);
    obj->CreateFlyEf("trail", 1, 2, 3);
    obj->DestoryFlyEf();
    obj->PlayPickSound();
    EXPECT_EQ(m_journal,
              (Journal{model + " ChgPosition 1 2 3 136", model + " ShowHide 1 0 1250",
                       model + " SetFade 2 1000", model + " StopAttachedEF 4 77",
                       select + " EffectCreate ring 4 5 6 none 0 none -1",
                       select + " EffectCreate ring 7 8 9 none 0 none -1", select + " Destory",
                       flyEffect + " EffectCreate trail 1 2 3 scale=100 0 none -1",
                       flyEffect + " Destory", "PlaySound pick.wav 0 0 -1 0 1 1 -1"}));
    EXPECT_EQ(TPosText(obj->GetPos()), "1 2 3");
    EXPECT_EQ(obj->GetBindEffectId(), 0u);

    // Texts are cut to their fields; the free values are kept as given.
    obj->CastEF(std::string(80, 'c').c_str());
    EXPECT_EQ(std::string(obj->GetCastEffectName()), std::string(63, 'c'));
    obj->SetParamString(std::string(80, 'p').c_str());
    EXPECT_EQ(std::string(obj->GetParamString()), std::string(63, 'p'));
    obj->SetParamNumber(-4);
    obj->SetCachePosX(11);
    obj->SetCachePosY(12);
    obj->SetFlying(1);
    EXPECT_EQ(obj->GetParamNumber(), -4);
    EXPECT_EQ(obj->GetCachePosX(), 11);
    EXPECT_EQ(obj->GetCachePosY(), 12);
    EXPECT_EQ(obj->IsFlying(), 1);
    EXPECT_EQ(obj->CanPick(), 0);
    EXPECT_EQ(obj->GetType(), 5);

    // An object without resources plays and shows nothing.
    SObj* bare = Place(2);
    ASSERT_NE(bare, nullptr);
    m_journal.clear();
    bare->ShowSelectEF(1);
    bare->PlayPickSound();
    bare->FlyToScreen(0);
    EXPECT_TRUE(Lines("PlayOneTimeEffect").empty());
    EXPECT_TRUE(Lines(U(bare->GetSelectEffectUnit())).empty());
    EXPECT_TRUE(Lines("PlaySound").empty());
}
} // namespace

namespace
{
TEST(SObjPoolTest, HandsOutExactlyItsObjectsBelowTheMapsBound)
{
    // Each object holds its model and effect units from the start.
    TNoRepresentUnitServices noUnits;
    // The services are set before Init, as the objects take their units there. They are declared
    // before the pool and so outlive it.
    SLogicEnv::Get().representUnitServices = &noUnits;
    SObjPool pool;
    EXPECT_EQ(pool.Require(), -1); // not initialised
    ASSERT_EQ(pool.Init(), 1);
    // A second Init is refused with 0 and leaves the filled pool as it is.
    EXPECT_EQ(pool.Init(), 0);
    std::vector<bool> seen(SObjPool::OBJ_COUNT, false);
    for (int32_t i = 0; i < SObjPool::OBJ_COUNT; ++i)
    {
        const int32_t index = pool.Require();
        ASSERT_GE(index, 0) << i;
        ASSERT_LT(index, SObjPool::OBJ_COUNT);
        EXPECT_FALSE(seen[size_t(index)]);
        seen[size_t(index)] = true;
        // Require only hands out the slot number and does not write it into the object; objects
        // made through the object set do carry it.
        EXPECT_EQ(pool.GetElement(index)->GetPoolIndex(), -1);
    }
    EXPECT_EQ(pool.Require(), -1);
    pool.Release(17);
    EXPECT_EQ(pool.GetElement(17), nullptr);
    // Releasing a free slot again must not count twice: the used count drops by one only, and the
    // slot is not handed out to two owners.
    pool.Release(17);
    EXPECT_EQ(pool.GetUsedCount(), SObjPool::OBJ_COUNT - 1);
    // 17 is the only free slot, so it has to come back.
    EXPECT_EQ(pool.Require(), 17);
    EXPECT_EQ(pool.GetElement(-1), nullptr);
    EXPECT_EQ(pool.GetElement(SObjPool::OBJ_COUNT), nullptr);
    // The pool is destroyed while the unit services are still set, because its objects hold units
    // from them.
    pool.Destroy();
    EXPECT_EQ(pool.GetUsedCount(), 0);
    EXPECT_EQ(pool.GetElement(17), nullptr);
    SLogicEnv::Get().representUnitServices = nullptr;
}
} // namespace
