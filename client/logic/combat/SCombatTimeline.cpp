/*
 * Keeps commands in a map sorted by frame and runs a frame by taking them off the front of its
 * list. m_performing is the stack of running passes, which EraseFrame and EraseMatching consult so
 * as not to remove a list in use. Callers pass in the current frame, since the timeline does not
 * store it. A finished pass drops the earlier lists too, so skipping a frame loses its commands.
 */
#include "client/logic/combat/SCombatTimeline.h"

#include <algorithm>
#include <climits>
#include <utility>

void SCombatTimeline::Push(int32_t frame, int32_t current, SUnitCommand command)
{
    if (frame < current)
        return;
    m_frames[frame].push_back(std::move(command));
}

bool SCombatTimeline::IsPerforming(int32_t frame) const
{
    return std::find(m_performing.begin(), m_performing.end(), frame) != m_performing.end();
}

void SCombatTimeline::EraseFrame(int32_t frame, int32_t current)
{
    if (frame == current || IsPerforming(frame))
        return;
    m_frames.erase(frame);
}

void SCombatTimeline::EraseMatching(int32_t from, int32_t current, const Matcher& matches)
{
    for (auto frame = m_frames.lower_bound(from); frame != m_frames.end();)
    {
        std::list<SUnitCommand>& commands = frame->second;
        // The list of a running pass must stay: its commands are only marked.
        const bool keep = frame->first == current || IsPerforming(frame->first);
        for (auto command = commands.begin(); command != commands.end();)
        {
            if (!matches(*command))
                ++command;
            else if (keep)
                (command++)->Skip = 1;
            else
                command = commands.erase(command);
        }
        // A list being performed stays even when empty; an empty list of the current frame goes if
        // no pass runs on it.
        if (commands.empty() && !IsPerforming(frame->first))
            frame = m_frames.erase(frame);
        else
            ++frame;
    }
}

void SCombatTimeline::Perform(int32_t frame, const Performer& perform)
{
    if (IsPerforming(frame))
        return;
    m_performing.push_back(frame);
    // The list is looked up again for every command: the performer may push to
    // it, erase other frames or empty the whole timeline.
    for (;;)
    {
        auto found = m_frames.find(frame);
        if (found == m_frames.end() || found->second.empty())
            break;
        // Taken out before the call, so the command survives if the performer erases the list it
        // came from.
        const SUnitCommand command = std::move(found->second.front());
        found->second.pop_front();
        if (command.Skip == 0)
            perform(command);
    }
    // Passes nest, so the last entry is the one that ends. If frame 8 is performed from within
    // frame 5, the lists of 6, 7 and 8 go now and that of 5 stays.
    m_performing.pop_back();
    // Earlier lists that were never performed go unperformed; lists of passes
    // still running further out stay for them.
    for (auto it = m_frames.begin(); it != m_frames.end() && it->first <= frame;)
    {
        if (IsPerforming(it->first))
            ++it;
        else
            it = m_frames.erase(it);
    }
}

// The commands stay in place and are still performed, but without a unit; GetLastUnitFrame then
// passes over them.
void SCombatTimeline::ForgetUnit(const SCombatUnit* unit)
{
    for (auto& frame : m_frames)
    {
        for (SUnitCommand& command : frame.second)
        {
            if (command.Unit == unit)
                command.Unit = nullptr;
        }
    }
}

int32_t SCombatTimeline::GetFirstFrame() const
{
    return m_frames.empty() ? -1 : m_frames.begin()->first;
}

int32_t SCombatTimeline::GetLastFrame() const
{
    return m_frames.empty() ? -1 : m_frames.rbegin()->first;
}

int32_t SCombatTimeline::GetLastUnitFrame() const
{
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame)
    {
        for (const SUnitCommand& command : frame->second)
        {
            if (command.Unit)
                return frame->first;
        }
    }
    return -1;
}

int32_t SCombatTimeline::HaveCommand() const
{
    for (const auto& frame : m_frames)
    {
        for (const SUnitCommand& command : frame.second)
        {
            // A frame whose commands are all marked Skip counts as having none.
            if (command.Skip == 0)
                return 1;
        }
    }
    return 0;
}

const std::list<SUnitCommand>* SCombatTimeline::GetFrame(int32_t frame) const
{
    auto found = m_frames.find(frame);
    return found == m_frames.end() ? nullptr : &found->second;
}
