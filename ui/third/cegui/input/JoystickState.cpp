/*
 * Records what is held on a joystick's hat, axes and buttons, and derives from it a combination of
 * at most two inputs. Each setter stores its new state first and then gives setHeld the number of
 * inputs its source holds, which works the combination out again over all four sources. Hat and
 * axes use the same direction bits, so one search for the highest held value serves both.
 */
#include "ui/third/cegui/input/JoystickState.h"

#include <bitset>
#include <climits>

namespace CEGUI
{
namespace
{
// Direction bits.
constexpr uint32 DIR_LEFT = 1;
constexpr uint32 DIR_UP = 2;
constexpr uint32 DIR_RIGHT = 4;
constexpr uint32 DIR_DOWN = 8;

// An axis holds a direction from this far out on either side.
constexpr int32_t AXIS_THRESHOLD = 500;

// Each hat direction covers 135 degrees, so the diagonals hold two.
bool povUp(int32_t angle)
{
    // Up spans the zero angle, hence "or" where the others use "and". Negative angles would match
    // as well, so setPOV must sort them out first.
    return angle < 6751 || angle >= 29250;
}
bool povRight(int32_t angle)
{
    return angle >= 2250 && angle <= 15750;
}
bool povDown(int32_t angle)
{
    return angle >= 11250 && angle <= 24750;
}
bool povLeft(int32_t angle)
{
    return angle >= 20250 && angle <= 33750;
}

int32_t bitCount(uint32 bits)
{
    return static_cast<int32_t>(std::bitset<32>(bits).count());
}

// The walk of the combination: buttons first, the POV last.
constexpr int32_t WALK_ORDER[] = {JoystickState::SOURCE_BUTTONS, JoystickState::SOURCE_FIRST_AXIS,
                                  JoystickState::SOURCE_SECOND_AXIS, JoystickState::SOURCE_POV};
} // namespace

JoystickState::JoystickState()
{
    for (uint32 i = 0; i < BUTTON_COUNT; ++i)
        d_buttons[i].index = static_cast<int32_t>(i);
}

uint32 JoystickState::setPOV(int32_t angle)
{
    d_previousPovBits = d_povBits;
    d_povBits = 0;
    uint32 reported = 0;
    if (angle >= 0)
    {
        // Checked in the order up, right, down: the last match is the one reported.
        const std::pair<bool (*)(int32_t), uint32> ranges[] = {
            {povUp, DIR_UP}, {povRight, DIR_RIGHT}, {povDown, DIR_DOWN}};
        for (const auto& [inRange, bit] : ranges)
        {
            if (inRange(angle))
            {
                d_povBits |= bit;
                reported = bit;
            }
        }
        // Left is reported only when it is the sole match: 31500 holds up and left but reports up,
        // while 27000 reports left.
        if (povLeft(angle))
        {
            d_povBits |= DIR_LEFT;
            if (reported == 0)
                reported = DIR_LEFT;
        }
    }
    setHeld(SOURCE_POV, bitCount(d_povBits));
    return reported;
}

uint32 JoystickState::setAxis(SourceType axis, int32_t subAxis, int32_t position)
{
    uint32& bits = d_axisBits[axisIndex(axis)];
    d_previousAxisBits[axisIndex(axis)] = bits;
    const bool horizontal = subAxis == 0;
    // Clears only the directions of the sub-axis that moved, so the other keeps its own. With
    // right held (4), moving the vertical one to -600 adds down (8): the bits become 12 and two
    // inputs count as held.
    bits &= horizontal ? ~(DIR_LEFT | DIR_RIGHT) : ~(DIR_UP | DIR_DOWN);
    uint32 reported = 0;
    if (position <= -AXIS_THRESHOLD)
        reported = horizontal ? DIR_LEFT : DIR_DOWN;
    else if (position >= AXIS_THRESHOLD)
        reported = horizontal ? DIR_RIGHT : DIR_UP;
    bits |= reported;
    setHeld(axis, bitCount(bits));
    return reported;
}

bool JoystickState::setButton(uint32 button, bool pressed)
{
    if (button >= BUTTON_COUNT)
        return false;
    d_buttons[button].pressed = pressed ? 1 : 0;
    // Counted afresh rather than adjusted, so a press reported twice for one button still counts
    // once.
    int32_t held = 0;
    for (const ButtonRecord& record : d_buttons)
        held += record.pressed;
    setHeld(SOURCE_BUTTONS, held);
    return true;
}

void JoystickState::setHeld(SourceType source, int32_t held)
{
    d_sources[source].type = source;
    d_sources[source].held = held;
    // Reads the buttons and direction bits themselves, so callers must have stored them before
    // calling setHeld.
    updateCombination();
}

// Picks the sources of both keys, then their values. One held input fills only the second key. Two
// sources holding one each fill both in walk order, and a source holding two or more supplies both
// keys itself.
void JoystickState::updateCombination()
{
    int32_t first = -1;
    int32_t second = -1;
    for (int32_t source : WALK_ORDER)
    {
        const int32_t held = d_sources[source].held;
        if (held >= 2)
        {
            // The walk goes on, so a later source with two or more held inputs takes over from
            // this one.
            first = second = source;
        }
        else if (held == 1)
        {
            if (second < 0)
            {
                second = source;
            }
            else if (first < 0)
            {
                // The input held before becomes the first key, this one the second.
                first = second;
                second = source;
                // Both keys are settled, so sources further along are not looked at, however many
                // inputs they hold.
                break;
            }
        }
    }
    JoystickCombinationKey combination;
    const int32_t firstValue = first < 0 ? -1 : highestInput(first, INT_MAX);
    if (firstValue >= 0)
        combination.first = {d_sources[first].type, firstValue, true};
    // When one source supplies both keys, the second must lie below the first: buttons 3 and 7
    // give 7, then 3; up and right on the hat give right (4), then up (2).
    const int32_t secondValue =
        second < 0 ? -1 : highestInput(second, second == first ? firstValue : INT_MAX);
    if (secondValue >= 0)
        combination.second = {d_sources[second].type, secondValue, true};
    d_combination = combination;
}

uint32 JoystickState::heldBits(int32_t source) const
{
    switch (source)
    {
    case SOURCE_POV:
        return d_povBits;
    case SOURCE_FIRST_AXIS:
        return d_axisBits[0];
    case SOURCE_SECOND_AXIS:
        return d_axisBits[1];
    default:
        return 0;
    }
}

// Returns the highest held value under `below`, or -1 for none, since 0 is a valid button number.
int32_t JoystickState::highestInput(int32_t source, int32_t below) const
{
    if (source == SOURCE_BUTTONS)
    {
        for (int32_t i = static_cast<int32_t>(BUTTON_COUNT) - 1; i >= 0; --i)
        {
            if (i < below && d_buttons[static_cast<size_t>(i)].pressed)
                return i;
        }
        return -1;
    }
    const uint32 bits = heldBits(source);
    // Listed from the highest bit to the lowest, so the first match is the highest.
    for (uint32 bit : {DIR_DOWN, DIR_RIGHT, DIR_UP, DIR_LEFT})
    {
        if ((bits & bit) && static_cast<int32_t>(bit) < below)
            return static_cast<int32_t>(bit);
    }
    return -1;
}
} // namespace CEGUI
