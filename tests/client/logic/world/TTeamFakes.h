#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "client/logic/core/SLogicEnv.h"
#include "tests/client/logic/support/TNoNpcRepresentServices.h"
#include "tests/client/logic/world/TWorldFakes.h"

// What the team module reads of an NPC beyond the map's fake record.
struct TTeamNpc
{
    int32_t level = 0;
    int32_t life = 0;
    int32_t mana = 0;
    std::string name;
    int32_t prof = 0;
    int32_t sex = 0;
    uint32_t playerId = 0;
    int32_t syncFlags = 0;
};

// The NPC module of the maps' fakes with the players' NPCs: `visible` maps a
// player id to the pool index of its visible NPC.
class TTeamNpcServices : public TFakeNpcServices
{
public:
    using TFakeNpcServices::TFakeNpcServices;

    int32_t GetLevel(int32_t i) override { return team.count(i) ? team[i].level : 0; }
    int32_t GetLifePercent(int32_t i) override { return team.count(i) ? team[i].life : 0; }
    int32_t GetManaPercent(int32_t i) override { return team.count(i) ? team[i].mana : 0; }
    SLogicVectorBase GetPos(int32_t i) override
    {
        return npcs.count(i) ? npcs[i].pos : SLogicVectorBase{-1, -1, -1};
    }
    const char* GetName(int32_t i) override { return team.count(i) ? team[i].name.c_str() : ""; }
    int32_t GetProf(int32_t i) override { return team.count(i) ? team[i].prof : 0; }
    int32_t GetSex(int32_t i) override { return team.count(i) ? team[i].sex : 0; }
    uint32_t GetPlayerId(int32_t i) override { return team.count(i) ? team[i].playerId : 0; }
    int32_t GetSyncFlags(int32_t i) override { return team.count(i) ? team[i].syncFlags : 0; }
    int32_t FindPlayerNpc(uint32_t playerId) override
    {
        return visible.count(playerId) ? visible[playerId] : -1;
    }

    std::map<int32_t, TTeamNpc> team;
    std::map<uint32_t, int32_t> visible;
};

// The player module of the maps' fakes with the own player's id and team id;
// channel changes go into the journal.
class TTeamPlayerServices : public TFakePlayerServices
{
public:
    explicit TTeamPlayerServices(std::vector<std::string>* journal)
        : TFakePlayerServices(journal), m_log(journal)
    {
    }

    uint32_t GetID(int32_t i) override { return i == clientPlayer ? id : 0; }
    uint32_t GetTeamId(int32_t i) override { return i == clientPlayer ? teamId : 0; }
    void SetTeamId(int32_t i, uint32_t team) override
    {
        if (i == clientPlayer)
            teamId = team;
    }
    void ChgMapChnl(int32_t i, int32_t channel) override
    {
        m_log->push_back("ChgMapChnl " + std::to_string(i) + " " + std::to_string(channel));
    }

    uint32_t id = 0;
    uint32_t teamId = 0;

private:
    std::vector<std::string>* m_log;
};

// The representation: body effects go into the journal.
class TTeamRepresentServices : public TNoNpcRepresentServices
{
public:
    explicit TTeamRepresentServices(std::vector<std::string>* journal) : m_journal(journal)
    {
        SLogicEnv::Get().npcRepresentServices = this;
    }
    ~TTeamRepresentServices() override { SLogicEnv::Get().npcRepresentServices = nullptr; }

    void AddBodyEF(int32_t npc, int32_t effect, int32_t a, int32_t b) override
    {
        m_journal->push_back("AddBodyEF " + std::to_string(npc) + " " + std::to_string(effect) +
                             " " + std::to_string(a) + " " + std::to_string(b));
    }

private:
    std::vector<std::string>* m_journal;
};

// A server message built byte by byte, little-endian.
class TMsg
{
public:
    TMsg(uint8_t id, uint8_t sub) { m_bytes = {id, sub}; }
    TMsg& U8(uint32_t v)
    {
        m_bytes.push_back(uint8_t(v));
        return *this;
    }
    TMsg& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    TMsg& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    // `size` bytes of `text`, zero-padded (cut when longer).
    TMsg& Text(const char* text, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            m_bytes.push_back(i < std::strlen(text) ? uint8_t(text[i]) : 0);
        return *this;
    }
    TMsg& Fill(size_t count, uint8_t value = 0)
    {
        m_bytes.insert(m_bytes.end(), count, value);
        return *this;
    }
    TMsg& Member(uint32_t id, int32_t prof, int32_t sex, int32_t role, int32_t group, int32_t mark,
                 const char* name)
    {
        return U32(id).U8(prof).U8(sex << 4 | role).U8(9).U8(group).U8(mark).Text(name, 35);
    }
    // The message in a heap block of exactly its size, so that a read past it is caught.
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};
