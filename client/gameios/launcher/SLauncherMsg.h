#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

/// The kinds of launcher messages.
enum SLauncherMsgType : int32_t
{
    LMSG_START_GAME = 0,       ///< last message of a successful run: the game starts
    LMSG_FAILED = 1,           ///< last message of a failed run; param1 LMSG_FAILED_INSTALL: the
                               ///< first-run install failed, LMSG_FAILED_START: the game cannot
                               ///< start; text its cause (the run ends)
    LMSG_PROGRESS = 2,         ///< param1 percent 0-100, param2 duration in ms
    LMSG_DETAIL_TEXT = 3,      ///< text: key or text of the detail label
    LMSG_DETAIL_TEXT2 = 4,     ///< the same as LMSG_DETAIL_TEXT
    LMSG_VERSION_TEXT = 5,     ///< text shown as it stands in the version label
    LMSG_SMALL_TEXT = 6,       ///< text: key or text of the small counter label
    LMSG_WAIT_NETWORK = 7,     ///< reply: set once a network is present
    LMSG_TIPS = 8,             ///< param1: tip rotation on (1) or off (0)
    LMSG_NEW_VERSION = 9,      ///< the new version is installed
    LMSG_APP_UPDATE = 10,      ///< text: the address of the new application
    LMSG_DOWNLOAD_NOTICE = 11, ///< text: the notice before a large download; reply
    LMSG_TIP_TEXT = 12,        ///< text: the tip, in the resource language's character set
    LMSG_PREPARE_GAME = 13,    ///< the mini-game starts and the game is prepared
    LMSG_HIDE_LAUNCHER = 14,   ///< logo and launcher hidden, game started
};

/// LMSG_FAILED's param1 when the first-run install failed.
constexpr int32_t LMSG_FAILED_INSTALL = 1;
/// LMSG_FAILED's param1 when a file the launcher needs is damaged and the game cannot start.
constexpr int32_t LMSG_FAILED_START = 2;
/// LMSG_FAILED's param1 when the resource update failed: the screen keeps its texts.
constexpr int32_t LMSG_FAILED_UPDATE = 3;

/// The flag through which the main thread answers a waiting launcher
/// thread: owned by that thread, set once to 1 by the main thread.
using SLauncherReply = std::atomic<int32_t>;

/// One launcher message: the payload of one ring packet, 536 bytes in the
/// machine's (little-endian) order.
struct SLauncherMsg
{
    /// Bytes of the text field; a text keeps at most one byte less.
    static constexpr uint32_t TEXT_SIZE = 512;

    int32_t type;
    int32_t param1;
    int32_t param2;
    int32_t reserved;      ///< always 0
    char text[TEXT_SIZE];  ///< zero-terminated UTF-8
    SLauncherReply* reply; ///< the waiting thread's flag, or null

    /// Clears all 536 bytes, then sets the fields; the text (null: empty) is cut to 511 bytes
    /// and always terminated.
    static void Make(SLauncherMsg* msg, int32_t type, int32_t param1, int32_t param2,
                     const char* text, SLauncherReply* reply);
};

static_assert(sizeof(SLauncherMsg) == 536, "a launcher message is 536 bytes");
static_assert(offsetof(SLauncherMsg, param1) == 4 && offsetof(SLauncherMsg, param2) == 8 &&
                  offsetof(SLauncherMsg, reserved) == 12 && offsetof(SLauncherMsg, text) == 16 &&
                  offsetof(SLauncherMsg, reply) == 528,
              "launcher message fields at their offsets");
