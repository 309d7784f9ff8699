/*
 * Keeps the shortcut entries locally and sends each change as a remote call. A write checks the
 * index, changes the local entry and then calls; the result of the call is not looked at, so the
 * local entry stands whatever it is.
 */
#include "client/logic/player/SPlayerShortCut.h"

#include "client/logic/core/SC2SRPCCaller.h"

bool SPlayerShortCut::IsIndex(int32_t index)
{
    return index >= 0 && index < SHORTCUT_COUNT;
}

void SPlayerShortCut::SetShortCut(int32_t index, uint32_t type, uint32_t a, uint32_t b, uint32_t c,
                                  uint32_t d)
{
    if (!IsIndex(index))
        return;
    Entry& entry = m_entries[index];
    entry.type = type;
    entry.ids[0] = a;
    entry.ids[1] = b;
    entry.ids[2] = c;
    entry.ids[3] = d;
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("SetShtct");
    caller.PushInt(index);
    for (uint32_t value : {type, a, b, c, d})
        caller.PushUInt(value);
    caller.DoCall(0, REQ_TIMEOUT_MS, 1);
}

void SPlayerShortCut::ClearShortcut(int32_t index)
{
    if (!IsIndex(index))
        return;
    // A fresh Entry zeroes the type and all four values, so a cleared slot reads like an index
    // outside the bar.
    m_entries[index] = Entry{};
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("ClrShtct");
    caller.PushInt(index);
    caller.DoCall(0, REQ_TIMEOUT_MS, 1);
}

uint32_t SPlayerShortCut::GetShortcutType(int32_t index) const
{
    return IsIndex(index) ? m_entries[index].type : 0;
}

uint32_t SPlayerShortCut::GetShortcutId(int32_t index, int32_t k) const
{
    if (!IsIndex(index) || k < 0 || k >= ID_COUNT)
        return 0;
    return m_entries[index].ids[k];
}
