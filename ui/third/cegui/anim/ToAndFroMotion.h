#pragma once

namespace CEGUI
{
/// The directions of a window's to-and-fro motion. Scripts pass them as the `TAFM_` constants of
/// the same names and values; any other value moves nothing.
enum ToAndFroMotion : int
{
    TAFM_LEFT = 0,
    TAFM_RIGHT = 1,
    TAFM_UP = 2,
    TAFM_DOWN = 3
};
} // namespace CEGUI
