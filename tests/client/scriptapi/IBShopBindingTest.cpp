/*
 * Checks what scripts see of the item shop against the records the module itself holds. Goods
 * enter as a received search result, Lua reaches them through IBMgr, and the tests look at the
 * same records in C++ through m_shop. Goods are handed out as references and not as copies, so
 * much of the checking concerns identity, writes that reach the record, and references kept after
 * the record is gone. Outgoing searches are compared with an expected message.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/world/SItem.h"
#include "tests/client/logic/world/TIBShopBench.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The item-bill shop bindings on the shop module's bench: client_all opened on
// its script state and the real module started (the global IBMgr), in game
// with a connection, so that searches go out.
namespace
{
class IBShopBindingTest : public TIBShopBench
{
protected:
    void SetUp() override
    {
        // The bench has to be set up first, because the probe opens on the script state that the
        // bench owns.
        TIBShopBench::SetUp();
        m_probe.Open(&m_script);
        // Sorting makes the key list comparable, since pairs has no fixed order. A nil table gives
        // an empty string and no error.
        m_probe.Run("function TKeys(t) local r = {} for k in pairs(t or {}) do r[#r + 1] = k "
                    "end table.sort(r) return table.concat(r, ',') end");
    }

    void Run(const std::string& code) { m_probe.Run(code); }
    std::string Eval(const std::string& expression) { return m_probe.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_probe.ErrorOf(code); }

    // Two goods: "first" (id 1) and a name that fills its field.
    void ReceiveGoods()
    {
        // The price of -3 checks that the sign survives the trip to Lua. Forty characters are more
        // than the 32-byte name field can hold.
        Receive(Result(2, 1, {Good(1, "first", -3), Good(2, std::string(40, 'n'), 20)}));
        Journal();
    }

    TBindingProbe m_probe;
};

TEST_F(IBShopBindingTest, ClassesHoldTheirMembers)
{
    TExpectClassSurface(m_probe.L, "SClientIbItemDesc", {});
    TExpectClassSurface(m_probe.L, "SClientIbBuyMoneyDesc", {});
    TExpectClassSurface(m_probe.L, "SClientIBShop",
                        {"Open", "Close", "Search", "AddToBox", "GetSellItemsCnt",
                         "GetSellItemByIdx", "ChgBuyChoice", "BuyItemsInBox", "OnIBOpRet",
                         "DelFromBox", "GetCurBoxItemSeledAttr", "GetCurBoxItemTimeChoice",
                         "GetCurBoxItemToFriend", "GetIBAmountCount", "GetIBAmount", "Clear"});
    // The readable and the writable fields sit in separate tables, read raw so that no metamethod
    // answers in their place. Name is missing from the second list, which makes it read-only.
    EXPECT_EQ(Eval("TKeys(rawget(SClientIbItemDesc, '.get'))"),
              "BuyLimitCnt,BuyLimitTime,BuyTotalLimitCnt,CanUseBind,Cut,GroupId,Name,Price,"
              "SellId,SellItem,Tag,TmltId,Type");
    EXPECT_EQ(Eval("TKeys(rawget(SClientIbItemDesc, '.set'))"),
              "BuyLimitCnt,BuyLimitTime,BuyTotalLimitCnt,CanUseBind,Cut,GroupId,Price,SellId,"
              "SellItem,Tag,TmltId,Type");
    EXPECT_EQ(Eval("TKeys(rawget(SClientIbBuyMoneyDesc, '.get')) .. '|' .. "
                   "TKeys(rawget(SClientIbBuyMoneyDesc, '.set'))"),
              "IbPrice,IsSelf,Money,SellId|IbPrice,IsSelf,Money,SellId");
    // Without a collector entry, dropping the last Lua reference does not free the object; it
    // belongs to the module.
    for (const char* type : {"SClientIbItemDesc", "SClientIbBuyMoneyDesc", "SClientIBShop"})
        EXPECT_EQ(Eval("rawget(" + std::string(type) + ", '.collector')"), "nil") << type;
    EXPECT_EQ(Eval("ib_op_result_sucess .. ' ' .. ib_op_result_num"), "0 23");
    EXPECT_EQ(Eval("IBMgr:GetIBAmountCount() .. ' ' .. IBMgr:GetIBAmount(3)"), "6 0");
    // Called with a dot, the 1 lands in the place of the object and fails the type check.
    EXPECT_NE(ErrorOf("IBMgr.Open(1, 2)").find("error in function 'Open'."), std::string::npos);
}

TEST_F(IBShopBindingTest, GoodsReadAsTheModuleHoldsThem)
{
    ReceiveGoods();
    EXPECT_EQ(Eval("IBMgr:GetSellItemsCnt()"), "2");
    // Tries one index below the range and two above it. Only 0 and 1 yield a good, the others nil,
    // so n ends at 2.
    Run("n = 0 for i = -1, 3 do if IBMgr:GetSellItemByIdx(i) then n = n + 1 end end");
    EXPECT_EQ(Eval("n"), "2");
    Run("g = IBMgr:GetSellItemByIdx(0)");
    // The item reference is still nil, and joining nil to text is an error in Lua, hence tostring
    // around it.
    EXPECT_EQ(Eval("g.SellId .. ' ' .. g.Name .. ' ' .. g.Price .. ' ' .. g.Tag .. ' ' .. g.Cut "
                   ".. ' ' .. g.BuyLimitTime .. ' ' .. g.BuyLimitCnt .. ' ' .. g.CanUseBind .. "
                   "' ' .. g.Type .. ' ' .. tostring(g.SellItem)"),
              "1 first -3 3 4 3600 5 1 1 nil");
    // Of the 40 characters 31 remain, which leaves the last byte of the 32 for the terminator.
    EXPECT_EQ(Eval("IBMgr:GetSellItemByIdx(1).Name"), std::string(31, 'n'));

    // A name that fills its field reads no further than the field.
    SClientIbItemDesc* good = m_shop.GetSellItemByIdx(0);
    // Overwrites the terminator too, so the getter must stop at the field's size. Because g was
    // fetched earlier, seeing the new text also shows that it reads the live record.
    std::memset(good->Name, 'z', sizeof(good->Name));
    EXPECT_EQ(Eval("g.Name"), std::string(32, 'z'));
    // The name is read-only: assigning it is an error and the record stays as it was.
    EXPECT_NE(ErrorOf("g.Name = 'changed'").find("attempt to set read-only variable 'Name'"),
              std::string::npos);
    // The length is passed explicitly because the field has no terminator at this point.
    EXPECT_EQ(std::string(good->Name, sizeof(good->Name)), std::string(32, 'z'));
    EXPECT_EQ(Eval("g.Name"), std::string(32, 'z'));
}

TEST_F(IBShopBindingTest, ItemsAreReferencedAndTemplateIdsCopied)
{
    ReceiveGoods();
    SClientIbItemDesc* good = m_shop.GetSellItemByIdx(0);
    SItem item;
    SItemTemplateId other;
    other.words[0] = 77;
    // Only references to these locals are pushed, so they have to outlive each script line that
    // uses them.
    m_probe.Push("item", &item, "SItem");
    m_probe.Push("other", &other, "SItemTemplateId");
    Run("g = IBMgr:GetSellItemByIdx(0)");

    // This field stores the pointer itself: the good refers to the very same item, and reading it
    // back gives the same Lua object. Assigning nil clears it.
    Run("g.SellItem = item");
    EXPECT_EQ(good->SellItem, &item);
    EXPECT_EQ(Eval("rawequal(g.SellItem, item)"), "true");
    Run("g.SellItem = nil");
    EXPECT_EQ(good->SellItem, nullptr);
    EXPECT_EQ(Eval("g.SellItem"), "nil");

    const SItemTemplateId before = good->TmltId;
    // An id is held by value, so there is nothing for nil to clear and the assignment is an error.
    // The comparison below shows that neither refused assignment changed TmltId.
    EXPECT_NE(ErrorOf("g.TmltId = nil").find("invalid type in variable assignment."),
              std::string::npos);
    EXPECT_NE(ErrorOf("g.GroupId = 5").find("invalid type in variable assignment."),
              std::string::npos);
    EXPECT_EQ(std::memcmp(&good->TmltId, &before, sizeof(before)), 0);
    Run("g.TmltId = other g.GroupId = g.TmltId");
    EXPECT_EQ(good->TmltId.words[0], 77u);
    EXPECT_EQ(good->GroupId.words[0], 77u);
    // Changing the source afterwards leaves the good at 77, so the assignment copied the id.
    other.words[0] = 78;
    EXPECT_EQ(good->TmltId.words[0], 77u);
    // The getter hands out the good's own id.
    Run("t = g.TmltId");
    good->TmltId.words[1] = 5;
    // A getter that returned a copy would give a new object on each read. The same object comes
    // back even though the id changed in between.
    EXPECT_EQ(Eval("rawequal(t, g.TmltId)"), "true");
}

TEST_F(IBShopBindingTest, AGoodKeptPastItsResultDiesWithIt)
{
    // A good is the module's until the next result or Clear; the next result's goods take the
    // same places.
    for (const char* next : {"result", "clear"})
    {
        // Each round needs fresh goods, because the previous one ended by destroying them.
        ReceiveGoods();
        Run("kept = IBMgr:GetSellItemByIdx(0)");
        ASSERT_EQ(Eval("kept.SellId .. ' ' .. kept.Name"), "1 first") << next;
        if (std::string(next) == "result")
            Receive(Result(1, 1, {Good(3, "third", 5)}));
        else
            Run("IBMgr:Clear()");
        // Since new goods reuse the same memory, a stale reference would otherwise read 'third' or
        // overwrite its price. Reads and writes must both fail.
        EXPECT_NE(
            ErrorOf("return kept.SellId").find("attempt to use the destroyed SClientIbItemDesc"),
            std::string::npos)
            << next;
        EXPECT_NE(ErrorOf("kept.Price = 1").find("attempt to use the destroyed SClientIbItemDesc"),
                  std::string::npos)
            << next;
    }
    // After the final Clear, new goods must be usable again: the mark left on the dead ones must
    // not stick to those that take their places.
    ReceiveGoods();
    EXPECT_EQ(Eval("IBMgr:GetSellItemByIdx(0).Name"), "first");
}

TEST_F(IBShopBindingTest, TheGoodOfAPurchaseKeptPastItsNoticeDiesWithIt)
{
    // The notice hands a copy of the good bought, which lives for the call only.
    ReceiveGoods();
    // The handler picks its last argument, the good, by asking select for the argument count. It
    // stores the reference in 'kept' for later and records in 'seen' what could be read during the
    // call.
    Run("IBMgr:AddToBox(1, 'ann') "
        "OnIBEvent.OnBuySuc = function(...) kept = select(select('#', ...), ...) "
        "seen = kept.SellId .. ' ' .. kept.Name end");
    m_shop.BuyItemsInBox();
    // 0 is the value of ib_op_result_sucess, so this answer completes the purchase and fires the
    // handler.
    m_shop.OnIBOpRet(0);
    ASSERT_EQ(Eval("seen"), "1 first");
    // After the notice the copy is gone, so reading a number, writing one and reading the name
    // must each fail.
    for (const char* use : {"return kept.SellId", "kept.Price = 1", "return kept.Name"})
        EXPECT_NE(ErrorOf(use).find("attempt to use the destroyed SClientIbItemDesc"),
                  std::string::npos)
            << use << ": " << ErrorOf(use);
}

TEST_F(IBShopBindingTest, SearchFillsItsLastArgumentsAndTheBoxCallsReachTheModule)
{
    // Seven arguments become ten values in the message. The third, 3, goes out as 8, and the ones
    // not given are filled with two empty strings and a 0.
    Run("IBMgr:Search(1, 2, 3, 4, 5, 6, 7)");
    EXPECT_EQ(TakeSent(), std::vector<std::string>{Call("IBSpSrch",
                                                        [](SScriptValPacker& p)
                                                        {
                                                            p.PushInt(1);
                                                            p.PushInt(2);
                                                            p.PushInt(8);
                                                            p.PushInt(4);
                                                            p.PushUInt(5);
                                                            p.PushInt(6);
                                                            p.PushInt(7);
                                                            p.PushString("");
                                                            p.PushString("");
                                                            p.PushUInt(0);
                                                        })});

    // The later getters take a box index, not a good's id: 9 is the id, and index 0 is its place
    // in the box. The choices 2 and 3 come back as time and attribute, joined after the name as
    // 'friend23'.
    Run("IBMgr:AddToBox(9, 'friend') IBMgr:ChgBuyChoice(0, 2, 3)");
    EXPECT_EQ(m_shop.GetBoxSize(), 1u);
    EXPECT_EQ(Eval("IBMgr:GetCurBoxItemToFriend(0) .. IBMgr:GetCurBoxItemTimeChoice(0) .. "
                   "IBMgr:GetCurBoxItemSeledAttr(0)"),
              "friend23");
    // An index past the end of the box gives nil and no error.
    EXPECT_EQ(Eval("IBMgr:GetCurBoxItemToFriend(1)"), "nil");
    Run("IBMgr:DelFromBox(0)");
    EXPECT_EQ(m_shop.GetBoxSize(), 0u);
    Run("IBMgr:Open(4)");
    EXPECT_EQ(m_shop.GetOpenShop(), 4);
    // Clear also resets the shop that was opened, from 4 back to 0.
    Run("IBMgr:Clear()");
    EXPECT_EQ(m_shop.GetOpenShop(), 0);
}
} // namespace
