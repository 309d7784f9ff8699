#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/event/InputEvent.h"

#include <array>
#include <cstdint>

namespace CEGUI
{
/// What the joystick holds: the direction bits of the POV hat and of the two axes (1 left,
/// 2 up, 4 right, 8 down), the pressed buttons, how many inputs each source holds, and the
/// two-key combination of the held inputs, recomputed after every change. UI thread only.
class JoystickState
{
public:
    /// The sources, by their type; also their places in the table of held counts.
    enum SourceType
    {
        SOURCE_POV = 0,
        SOURCE_SECOND_AXIS = 1,
        SOURCE_FIRST_AXIS = 2,
        SOURCE_BUTTONS = 3
    };
    static constexpr uint32 BUTTON_COUNT = 32;

    JoystickState();

    /// The hat at `angle` (hundredths of a degree; negative: centred). Returns the reported
    /// direction: the last of 2, 4, 8 whose range holds the angle, else 1 when its range does,
    /// else 0.
    uint32 setPOV(int32_t angle);
    /// `axis` (SOURCE_FIRST_AXIS or SOURCE_SECOND_AXIS) on `subAxis` (0: left/right, other:
    /// up/down) at `position`; from 500 on either side a direction is held. Returns the bit
    /// now held on that sub-axis, or 0.
    uint32 setAxis(SourceType axis, int32_t subAxis, int32_t position);
    /// False, and nothing changed, for a button outside 0-31.
    bool setButton(uint32 button, bool pressed);

    uint32 getPOVBits() const { return d_povBits; }
    uint32 getPreviousPOVBits() const { return d_previousPovBits; }
    uint32 getAxisBits(SourceType axis) const { return d_axisBits[axisIndex(axis)]; }
    uint32 getPreviousAxisBits(SourceType axis) const
    {
        return d_previousAxisBits[axisIndex(axis)];
    }
    bool isButtonPressed(uint32 button) const
    {
        return button < BUTTON_COUNT && d_buttons[button].pressed != 0;
    }
    /// The source's type (-1 until it first changed) and its count of held inputs.
    int32_t getSourceType(SourceType source) const { return d_sources[source].type; }
    int32_t getHeldCount(SourceType source) const { return d_sources[source].held; }
    const JoystickCombinationKey& getCombination() const { return d_combination; }

private:
    struct SourceRecord
    {
        int32_t type = -1;
        int32_t held = 0;
    };
    struct ButtonRecord
    {
        int32_t type = SOURCE_BUTTONS;
        int32_t index = 0;
        uint8_t pressed = 0;
    };

    static size_t axisIndex(SourceType axis) { return axis == SOURCE_FIRST_AXIS ? 0 : 1; }
    void setHeld(SourceType source, int32_t held);
    void updateCombination();
    /// The source's highest held input below `below`: a direction bit or a button index; -1
    /// when there is none.
    int32_t highestInput(int32_t source, int32_t below) const;
    uint32 heldBits(int32_t source) const;

    /// Held counts in the order POV, second axis, first axis, buttons.
    std::array<SourceRecord, 4> d_sources;
    /// Held bits of the first and the second axis, and their values before the last change.
    std::array<uint32, 2> d_axisBits{};
    std::array<uint32, 2> d_previousAxisBits{};
    uint32 d_povBits = 0;
    uint32 d_previousPovBits = 0;
    std::array<ButtonRecord, BUTTON_COUNT> d_buttons;
    JoystickCombinationKey d_combination;
};
} // namespace CEGUI
