#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/logic/core/IClientLogicModule.h"

/// An auctioned item; no message of the server fills its fields.
struct SClientAuctionItemDesc
{
    uint32_t Id = 0;
};

/// A requested item; no message of the server fills its fields.
struct SClientReqItemDesc
{
    uint32_t Id = 0;
};

/// The logic module of the auction house (Lua global `AucMgr`, message 98):
/// the place of two record lists; its messages change nothing. Logic thread
/// only.
class SClientAuctionMgr : public IClientLogicModule
{
public:
    static constexpr size_t LIST_RESERVE = 7;

    SClientAuctionMgr();
    ~SClientAuctionMgr() override;

    /// Publishes the module as `AucMgr` and stores the start time; 0 without a script
    /// environment or when publishing fails.
    int32_t Init() override;
    void UnInit() override;
    /// Writes "SClientAuctionMgr:" and the module's size as a line; returns the size.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Sub-codes 0 and 1 change nothing; others and short messages are ignored.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    /// Empties both lists, keeping their room.
    void OnExit() override;

    const std::vector<SClientAuctionItemDesc>& GetItems() const { return m_items; }
    const std::vector<SClientReqItemDesc>& GetRequests() const { return m_requests; }

private:
    std::vector<SClientAuctionItemDesc> m_items;
    std::vector<SClientReqItemDesc> m_requests;
    uint32_t m_startTime = 0;
};
