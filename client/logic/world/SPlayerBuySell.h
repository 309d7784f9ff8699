#pragma once

#include <cstdint>

struct SSellItemInfo;

/// The own player's shop access: answers the shop scripts' questions about
/// shops and goods from the shop tables of the core (SGetBuysellCfg) and
/// sends the purchase request "Buy". A member of the player, bound to its
/// pool index while the player is in the world. Logic thread only.
class SPlayerBuySell
{
public:
    /// The shop list's columns the scripts may read (0 .. SHOP_COL_LAST) and the goods columns
    /// (0 .. GOODS_COL_LAST).
    static constexpr int32_t SHOP_COL_LAST = 6;
    static constexpr int32_t GOODS_COL_LAST = 12;
    /// The time-out of the purchase request, in milliseconds.
    static constexpr int32_t BUY_TIMEOUT_MS = 30000;

    SPlayerBuySell() = default;

    /// Binds the access to the player's pool index (when the player enters the world).
    void Attach(int32_t playerIndex) { m_playerIndex = playerIndex; }
    /// Unbinds it (-1, when the player leaves the world).
    void Detach() { m_playerIndex = -1; }
    /// The owning player's pool index, -1 while out of the world.
    int32_t GetPlayerIndex() const { return m_playerIndex; }

    /// The name of shop `shop`; "" for shop 0 or a shop without a row.
    const char* GetCurShopName(int32_t shop) const;
    /// The integer in column `col` (0 .. 6) of the shop's row; -1 for a shop without a row, a
    /// column outside 0 .. 6 or a text column.
    int32_t GetShopIntAttr(int32_t shop, int32_t col) const;
    /// The integer in column `col` (0 .. 12) of good `i` (from 1) of the shop; 0 when that good
    /// does not exist, -1 for a column outside 0 .. 12 or a text column.
    int32_t GetSaleItemIntAttr(int32_t shop, int32_t i, int32_t col) const;
    /// The number of goods of the shop while the player is in the world; 0 otherwise, for a shop
    /// outside 1 .. 100 or one without goods table.
    int32_t GetCurShopItemNum(int32_t shop) const;
    /// Always null: the client describes no good by itself.
    SSellItemInfo* GetSaleInfo(int32_t shop, uint32_t sellId) const;
    /// Always null, as GetSaleInfo.
    SSellItemInfo* GetSaleInfoByIdx(int32_t shop, int32_t index) const;
    /// Sends the remote call "Buy" with `a` (int), `b` (unsigned) and `c` (int), unqueued with
    /// the time-out BUY_TIMEOUT_MS, counted as a request.
    void ReqBuy(int32_t a, uint32_t b, int32_t c);
    /// Does nothing: selling goes through the scripts' own requests.
    void ReqSell(uint32_t sellId, int32_t count = 1);

private:
    int32_t m_playerIndex = -1;
};
