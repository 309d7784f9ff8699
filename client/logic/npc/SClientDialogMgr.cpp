/*
 * Turns the server's dialogue messages into calls of Lua functions, after running the dialogue
 * scripts at start. Each handler that reads a message first checks that its fixed fields are
 * there, then cuts the terminated texts out of the remaining bytes and passes them to a DiagEnv
 * function. The handlers are static and share no state, so what they depend on is the script
 * environment and the player and NPC services.
 */
#include "client/logic/npc/SClientDialogMgr.h"

#include <cstdio>
#include <string>
#include <vector>

#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/core/STableTextFormat.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "engine/base/io/SOutput.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
using SMsgBytes::ReadU16;
using SMsgBytes::ReadU32;

constexpr const char* NUMBERED_SCRIPT = "./scripts/dialogue/%d_c.lua";
constexpr size_t SCRIPT_NAME_SIZE = 256;
// The texts a formatted say text is filled with.
constexpr size_t MAX_SAY_ARGS = 4;
// Where the fields of the dialogue sub-codes lie.
constexpr uint32_t FIX_A_OFFSET = 2;
constexpr uint32_t FIX_B_OFFSET = 6;
constexpr uint32_t FIX_TEXT_OFFSET = 10;
constexpr uint32_t SAY_C_OFFSET = 2;
constexpr uint32_t SAY_TEXT_OFFSET = 4;
constexpr uint32_t SAY_FORMAT_OFFSET = 4;
constexpr uint32_t SAY_FORMAT_TEXT_OFFSET = 6;

// The text at `*at`, which ends at its terminator or at the end of the
// message; `*at` moves past the terminator.
std::string ReadText(const uint8_t* message, uint32_t length, uint32_t* at)
{
    // With `*at` already at the end the text is empty and `*at` stays at `length`, so no byte past
    // the message is read.
    const uint32_t begin = *at;
    uint32_t end = begin;
    while (end < length && message[end] != 0)
        ++end;
    *at = end < length ? end + 1 : length;
    return std::string(reinterpret_cast<const char*>(message) + begin, end - begin);
}

// Up to `most` texts from `at` on, as long as the message has bytes left.
std::vector<std::string> ReadTexts(const uint8_t* message, uint32_t length, uint32_t at,
                                   size_t most)
{
    // Two terminators in a row give an empty text, while a terminator on the last byte adds none.
    // From offset 10 in a 14-byte message, the bytes H, i, 0, A give "Hi" (next offset 13) and
    // then "A", which ends at 14.
    std::vector<std::string> texts;
    while (at < length && texts.size() < most)
        texts.push_back(ReadText(message, length, &at));
    return texts;
}

void ShowSayDlg(int32_t c, const std::string& text)
{
    SClientCallScript("DiagEnv", "ShowSayDlg", 0, c, text.c_str());
}

// DiagEnv.ShowFixDlg(npc, a, text, b, {further...}).
void ShowFixDlg(SNpc* npc, uint32_t a, const std::string& text, uint32_t b,
                const std::vector<std::string>& further)
{
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    SScriptCallHelper call(env, SScriptPath("DiagEnv", "ShowFixDlg"), 0);
    // The order matters: the four plain arguments go on the stack first, so that the new table
    // lies on top as the fifth.
    if (!call.IsPrepared() || !call.PushArg(SSCRIPTOBJARG(npc, "SNpc"), a, text.c_str(), b) ||
        !env->NewTable()) // ... further
        return;
    for (size_t i = 0; i < further.size(); ++i)
    {
        // Index -1 is the table on top of the stack, and the keys start at 1 as Lua lists do:
        // further[0] becomes entry 1.
        if (!env->SetTabelField(-1, static_cast<int32_t>(i + 1), further[i].c_str()))
            return;
    }
    call.Call();
}
} // namespace

SClientDialogMgr::SClientDialogMgr() = default;

SClientDialogMgr::~SClientDialogMgr() = default;

int32_t SClientDialogMgr::Init()
{
    constexpr const char* PRELOAD_SCRIPT = "./scripts/dialogue/preload_c.lua";
    IScriptEnv* env = SGetClientScriptEnv();
    // A failed preload ends Init before a numbered script runs; a numbered script that fails does
    // not change the result.
    if (!env || !env->DoFile(PRELOAD_SCRIPT))
        return 0;
    // The longest name, the one for 128, takes 28 characters and a terminator.
    char name[SCRIPT_NAME_SIZE];
    for (int32_t i = 1; i <= SCRIPT_COUNT; ++i)
    {
        std::snprintf(name, sizeof(name), NUMBERED_SCRIPT, i);
        // Any numbered script may be missing.
        env->DoFile(name);
    }
    return 1;
}

void SClientDialogMgr::UnInit()
{
}

uint32_t SClientDialogMgr::DumpMemory(SOutput* stream)
{
    const auto size = static_cast<uint32_t>(sizeof(*this));
    if (stream)
        stream->WriteText("SClientDialogMgr:").WriteUInt32(size).EndLine(0);
    return size;
}

void SClientDialogMgr::OnFixDialog(const uint8_t* message, uint32_t length)
{
    // Ten bytes cover both 32-bit fields, at 2 to 5 and 6 to 9; the first text may still be empty.
    if (!message || length < FIX_TEXT_OFFSET)
        return;
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    if (own < 0)
        return;
    // A pending automatic act takes the place of the dialogue.
    if (SGetPlayerCtrServices().TriggerAutoActScript())
        return;
    // Read only after the automatic act had its chance, so an act that takes over leaves the UI
    // position and the target untouched.
    const uint32_t a = ReadU32(message + FIX_A_OFFSET);
    const uint32_t b = ReadU32(message + FIX_B_OFFSET);
    players.RegUIPos(own);
    if (b == 0)
        players.ResetTarget(own);
    const int32_t npcIndex = players.GetLastDlger(own);
    SNpcSet* npcs = SGetNpcSet();
    // A negative index or a missing set gives a null NPC, and the dialogue is still passed on to
    // the script.
    SNpc* npc = npcs && npcIndex >= 0 ? npcs->FindNpcByIndex(npcIndex) : nullptr;
    uint32_t at = FIX_TEXT_OFFSET;
    const std::string text = ReadText(message, length, &at);
    // Every text uses up at least one byte, so `length` as the maximum sets no real limit.
    const std::vector<std::string> further = ReadTexts(message, length, at, length);
    ShowFixDlg(npc, a, text, b, further);
}

void SClientDialogMgr::OnDialogClose(const uint8_t*, uint32_t)
{
    SClientCallScript("OnDialogEvent", "OnClose", 0);
}

void SClientDialogMgr::OnSayText(const uint8_t* message, uint32_t length)
{
    if (!message || length < SAY_TEXT_OFFSET)
        return;
    // A message of exactly four bytes has no text, and the script is then called with an empty
    // one.
    uint32_t at = SAY_TEXT_OFFSET;
    const std::string text = ReadText(message, length, &at);
    ShowSayDlg(static_cast<int32_t>(ReadU16(message + SAY_C_OFFSET)), text);
}

void SClientDialogMgr::OnSayFormatText(const uint8_t* message, uint32_t length)
{
    if (!message || length < SAY_FORMAT_TEXT_OFFSET)
        return;
    // The id is an unsigned 16-bit field, so it is never negative here.
    const char* format = SIdToString(static_cast<int32_t>(ReadU16(message + SAY_FORMAT_OFFSET)));
    if (!format || !*format)
        return;
    const std::vector<std::string> texts =
        ReadTexts(message, length, SAY_FORMAT_TEXT_OFFSET, MAX_SAY_ARGS);
    // There are as many arguments as texts arrived, from none to four; bytes after the fourth text
    // are ignored.
    std::vector<STableTextArg> args(texts.begin(), texts.end());
    // The format comes from a table and the texts from the server: never a printf format.
    const std::string text =
        STableTextFormat::Format(format, args.data(), args.size(), SAY_TEXT_SIZE);
    ShowSayDlg(static_cast<int32_t>(ReadU16(message + SAY_C_OFFSET)), text);
}
