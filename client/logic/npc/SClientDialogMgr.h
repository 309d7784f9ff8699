#pragma once

#include <cstddef>
#include <cstdint>

#include "client/logic/core/IClientLogicModule.h"

/// The logic module of NPC dialogues, which are written in Lua: it loads the
/// dialogue scripts when the logic starts. It has no message of its own; the
/// server opens, fills and closes dialogues through message 94 of the task
/// module, which hands sub-codes 3 to 6 to the handlers here. They call the
/// script table DiagEnv and the callback table OnDialogEvent. Logic thread
/// only.
class SClientDialogMgr : public IClientLogicModule
{
public:
    /// Bytes of a formatted say text with its terminator.
    static constexpr size_t SAY_TEXT_SIZE = 2048;
    /// The numbered dialogue scripts run after the preload script: 1 to this.
    static constexpr int32_t SCRIPT_COUNT = 128;

    SClientDialogMgr();
    ~SClientDialogMgr() override;
    SClientDialogMgr(const SClientDialogMgr&) = delete;
    SClientDialogMgr& operator=(const SClientDialogMgr&) = delete;

    /// Runs "./scripts/dialogue/preload_c.lua" (0 when it fails), then each of
    /// "./scripts/dialogue/1_c.lua" .. "128_c.lua" that exists; 1.
    int32_t Init() override;
    /// Does nothing.
    void UnInit() override;
    /// Writes "SClientDialogMgr:" and the module's size in bytes; returns that size.
    uint32_t DumpMemory(SOutput* stream) override;

    // The dialogue sub-codes of message 94; the task module checks the fixed part of each
    // (10, 2, 4 and 6 bytes) before it hands a message on. Texts end at their terminator or at
    // the end of the message.

    /// Sub-code 3: with an own player and no automatic act script pending, DiagEnv.ShowFixDlg(
    /// last dialogue NPC, A, first text, B, {further texts}); B = 0 clears the player's NPC
    /// reference first.
    static void OnFixDialog(const uint8_t* message, uint32_t length);
    /// Sub-code 4: OnDialogEvent.OnClose().
    static void OnDialogClose(const uint8_t* message, uint32_t length);
    /// Sub-code 5: DiagEnv.ShowSayDlg(C, text).
    static void OnSayText(const uint8_t* message, uint32_t length);
    /// Sub-code 6: DiagEnv.ShowSayDlg(C, StringRes format filled with up to four texts);
    /// nothing when the StringRes text is missing or empty.
    static void OnSayFormatText(const uint8_t* message, uint32_t length);
};
