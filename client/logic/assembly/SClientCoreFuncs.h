#pragma once

#include <cstdint>

// The client core's functions for scripts. Each works on the core singleton
// and does nothing, returning 0, while no core exists. Main thread.

/// The ordered exit: below login state 5 the game exits at once (ExitGame(0)); otherwise `kind`
/// becomes the pending exit and the unqueued request "ReqLgout" goes out. 1, or 0 without a core.
int32_t SExit(int32_t kind);
/// The kind of the ordered exit that waits for the server's answer to its logout, 0 while none
/// waits (also without a core): scripts learn from it that the server ended the game (message 10)
/// before the game is left.
int32_t SGetExitWaiting();
/// The game exit with `flag` at once (ExitGame). 1, or 0 without a core.
int32_t SExcExit(int32_t flag);
/// Sends the unqueued request "ReqLgRoLs": back to the role list. Its send result, or 0 without a
/// core.
int32_t SExit2Rolelist();
/// The exit to the role list: OnLoginEvent.ExitGame, the login's logout choice 1, every module's
/// OnExit and G_LogicEnv:Exit. 1, or 0 without a core.
int32_t SExc2Rolelist();
/// The core's reaction to a lost connection (OnConnectionLost). 1, or 0 without a core.
int32_t SForceDisconnected();
/// Calls the host's wait callback with its data; nothing when the host gave none.
void SGWait();
/// Calls the host's flash callback; nothing when the host gave none.
void SGFlashWindow();
/// 1 when the application type is not TVK_APP_NORMAL, else 0 (also without a core).
int32_t SGIsTiny();
/// Writes "Connected:", "IsConnecting:" and "Connection counter:" lines to the client log (when
/// one is set), then calls the host's report hook when one is set.
void SClientReport();
/// Empties the stack of the "Client" environment when it is not empty; nothing without one.
void SClearScriptStack();
