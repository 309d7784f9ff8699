#pragma once

#include <cstdint>
#include <type_traits>

/// The unsigned integer of T's size: the bit pattern in which SByteReader and SByteWriter carry
/// a value of T (an integer of 8, 16, 32 or 64 bits, or a float or double as its IEEE bits).
template <typename T>
using SByteBits =
    std::conditional_t<sizeof(T) == 1, uint8_t,
                       std::conditional_t<sizeof(T) == 2, uint16_t,
                                          std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

/// True for the types SByteReader and SByteWriter carry.
template <typename T>
constexpr bool SIsByteValue = (std::is_integral_v<T> && !std::is_same_v<T, bool>) ||
                              std::is_same_v<T, float> || std::is_same_v<T, double>;
