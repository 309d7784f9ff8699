#pragma once

#include <cstdint>

class SItem;

/// A good of a shop as the scripts would see it: sale id, category, price,
/// price type, whether it can be bought, and the item it describes (not
/// owned). The scripts' shop queries declare it as their result; the client
/// itself fills none.
struct SSellItemInfo
{
    uint32_t SellId = 0;
    int32_t Cate = 0;
    int32_t Price = 0;
    int32_t PriceType = 0;
    uint32_t CanBuy = 0;
    SItem* DescItem = nullptr; // non-owning
};
