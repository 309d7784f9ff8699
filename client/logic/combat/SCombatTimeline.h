#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <vector>

#include "client/logic/combat/SUnitCommand.h"

/// A combat timeline: lists of commands by frame, each list in push order.
/// The manager keeps two (the command timeline and the Ex timeline) and says
/// which frame is current; the timeline performs a frame by handing its
/// commands one by one to a performer, which may push, erase or perform
/// commands meanwhile: a command pushed to the frame being performed joins
/// the pass, erasing it only marks its commands Skip, and performing it again
/// from inside its own pass is ignored. Logic thread only.
class SCombatTimeline
{
public:
    /// Performs one command; the command is already out of its list.
    using Performer = std::function<void(const SUnitCommand&)>;
    /// Whether a command matches a selective erasure.
    using Matcher = std::function<bool(const SUnitCommand&)>;

    /// Appends the command to `frame`; ignored for a frame before `current`.
    void Push(int32_t frame, int32_t current, SUnitCommand command);
    /// Removes every command of `frame`, unless it is `current` or being performed (then
    /// nothing changes).
    void EraseFrame(int32_t frame, int32_t current);
    /// Of the frames from `from` on (every frame for INT32_MIN), the commands that match: in
    /// frame `current` or in a frame being performed they get Skip := 1, elsewhere they are
    /// removed; a list left empty goes.
    void EraseMatching(int32_t from, int32_t current, const Matcher& matches);
    /// Performs the commands of `frame` in order (Skip ones only leave), then drops every list
    /// at or before `frame`. Nothing when `frame` is already being performed.
    void Perform(int32_t frame, const Performer& perform);
    /// Empties the timeline (a running pass then ends).
    void Clear() { m_frames.clear(); }
    /// Sets every command's unit that is `unit` to null.
    void ForgetUnit(const SCombatUnit* unit);

    /// The first / last frame holding a list; -1 when none.
    int32_t GetFirstFrame() const;
    int32_t GetLastFrame() const;
    /// The last frame holding a command with a unit; -1 when none.
    int32_t GetLastUnitFrame() const;
    /// 1 when some command's Skip is 0.
    int32_t HaveCommand() const;
    bool IsEmpty() const { return m_frames.empty(); }
    /// The commands of `frame`, null when it has no list.
    const std::list<SUnitCommand>* GetFrame(int32_t frame) const;

private:
    bool IsPerforming(int32_t frame) const;

    std::map<int32_t, std::list<SUnitCommand>> m_frames;
    std::vector<int32_t> m_performing; // frames whose pass runs, outermost first
};
