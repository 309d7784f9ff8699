#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/TFakeGameServer.h"
#include "tools/TFakeLoginService.h"

// A game server for the client's first login, on a free port of 127.0.0.1:
//
//     fake_game_server [--login-code N] [--close-after-roles] [--map N] [--close-in-map]
//                      [--close-in-game] [--no-body WAY] [--hostile WAY] [--record FILE]
//
// The port is the first line on standard output, then one line per step. The server
// answers a login with result N (1 when not given) and, on success (1 or 18), a role list of one
// role ("Sample01", level 1); the selection of the role with the own player, its body, the
// switch into map 1 (--map: template N), the NPC and the start of the game; and acknowledges
// requests and answers pings. --close-in-map closes the connection right after the switch,
// while the client loads the map; --close-in-game once the client says its map is ready
// (request MapLReady). --no-body leaves the own player without a body the client
// can bind: WAY is "missing" (no body sent), "player-id-0", "npc-serial" (the NPC reuses the
// body's serial) or "unknown-template" (a body template the data does not know). --hostile
// breaks the login or the entry into the map: WAY is "close-at-once" (every connection closed
// as soon as it is accepted), "close-on-login" (closed when the login request comes,
// unanswered), "close-after-login" (closed right after the login result),
// "roles-over-declared" (a role list that declares two roles and carries one), "roles-cut" (a
// role list that stops in the middle of its frame, then silence), "switch-then-malformed" (the
// map switch and a malformed message in one write), "close-after-ready" (closed 50 ms after
// MapLReady), "oversized-frame" (a frame length of 0xffffffff in place of the login result),
// "kick-in-map" (the kick, message 10 with result 9, once the client's map is ready) or
// "exit-unanswered" (the end of the game, message 10 with result 2, then; the client's logout
// is left unanswered).
// --record writes every frame received to FILE as it comes ("<connection> <payload in hex>").
// SIGINT or SIGTERM end it with status 0; bad arguments give 2, a port that cannot be
// had 1.
namespace
{
constexpr uint32_t STEP_MS = 20;

const char* const USAGE =
    "usage: fake_game_server [--login-code N] [--close-after-roles] [--map N] "
    "[--close-in-map] [--close-in-game]\n"
    "                        [--no-body missing|player-id-0|npc-serial|unknown-template]\n"
    "                        [--hostile close-at-once|close-on-login|close-after-login|"
    "roles-over-declared|\n"
    "                                   roles-cut|switch-then-malformed|close-after-ready|"
    "oversized-frame|\n"
    "                                   kick-in-map|exit-unanswered]\n"
    "                        [--record FILE]\n";

const char* const HELP =
    "A game server for the client's first login, on a free port of 127.0.0.1. It prints the\n"
    "port as its first line, then one line per step, and ends with status 0 on SIGINT or\n"
    "SIGTERM (1 when no port can be had, 2 for bad arguments).\n"
    "  --login-code N       answer the login with result N, 0 to 255 (1, 18: accepted)\n"
    "  --close-after-roles  close the connection once the role list is sent\n"
    "  --map N              switch the role into the map of template N, 1 to 65535 (1)\n"
    "  --close-in-map       close the connection right after the switch into the map\n"
    "  --close-in-game      close it once the client says its map is ready\n"
    "  --no-body WAY        leave the own player without a body the client can bind\n"
    "  --hostile WAY        break the login or the entry into the map in that way\n"
    "  --record FILE        write every frame received to FILE as it comes\n"
    "  -h, --help           print this help and end\n";

// Refuses the arguments: what is wrong and the usage on standard error; status 2.
int Refuse(const std::string& what)
{
    fprintf(stderr, "fake_game_server: %s\n%s", what.c_str(), USAGE);
    return 2;
}

// One step of the service: the frames it took go to the record, its lines to the output.
void TakeFrames(TFakeLoginService& service, uint32_t timeoutMs, FILE* record)
{
    std::vector<std::string> lines;
    std::vector<TFakeGameServer::SFrame> frames;
    service.Step(timeoutMs, &lines, &frames);
    for (const TFakeGameServer::SFrame& frame : frames)
        if (record != nullptr)
            fprintf(record, "%s\n", TFakeLoginService::RecordLine(frame).c_str());
    if (record != nullptr)
        fflush(record);
    for (const std::string& line : lines)
        printf("%s\n", line.c_str());
    fflush(stdout);
}

// `value` as a whole decimal number from `low` to `high` into `number`; 1, or 0 when it is not.
int32_t ReadNumber(const char* value, long low, long high, long* number)
{
    char* end = nullptr;
    errno = 0;
    *number = strtol(value, &end, 10);
    return errno == 0 && end != value && *end == '\0' && *number >= low && *number <= high ? 1 : 0;
}

// Reads the arguments into `options` and `record`; 1, or 0 for a bad argument with `error`
// saying what is wrong.
int32_t ReadArguments(int argc, char** argv, TFakeLoginService::SOptions* options,
                      std::string* record, std::string* error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        *error = "unknown argument '" + word + "'";
        bool* flag = word == "--close-after-roles" ? &options->CloseAfterRoles
                     : word == "--close-in-map"    ? &options->CloseInMap
                     : word == "--close-in-game"   ? &options->CloseInGame
                                                   : nullptr;
        if (flag != nullptr)
        {
            *flag = true;
            continue;
        }
        const bool valued = word == "--record" || word == "--no-body" || word == "--hostile" ||
                            word == "--login-code" || word == "--map";
        if (!valued)
            return 0;
        if (i + 1 >= argc)
        {
            *error = word + " needs a value";
            return 0;
        }
        const char* value = argv[++i];
        *error = word + " does not take '" + value + "'";
        long number = 0;
        if (word == "--record")
            *record = value;
        else if (word == "--no-body")
        {
            if (TFakeWorldService::SetNoBody(value, &options->World) == 0)
                return 0;
        }
        else if (word == "--hostile")
        {
            if (TFakeLoginService::SetHostile(value, options) == 0)
                return 0;
        }
        else if (word == "--login-code" && ReadNumber(value, 0, 255, &number) != 0)
            options->LoginCode = uint8_t(number);
        else if (word == "--map" && ReadNumber(value, 1, 65535, &number) != 0)
            options->World.MapTemplate = uint16_t(number);
        else
            return 0;
    }
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            printf("%s%s", USAGE, HELP);
            return 0;
        }
    TFakeLoginService::SOptions options;
    std::string recordPath;
    std::string error;
    if (ReadArguments(argc, argv, &options, &recordPath, &error) == 0)
        return Refuse(error);
    FILE* record = nullptr;
    if (!recordPath.empty() && (record = fopen(recordPath.c_str(), "w")) == nullptr)
    {
        fprintf(stderr, "fake_game_server: cannot write %s: %s\n", recordPath.c_str(),
                strerror(errno));
        return 1;
    }
    // The signals that end it are taken between steps; the server's thread inherits the mask.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    TFakeGameServer server;
    if (server.Start() == 0)
    {
        fprintf(stderr, "fake_game_server: no port on 127.0.0.1\n");
        if (record != nullptr)
            fclose(record);
        return 1;
    }
    // The service sets how the server's thread answers (pings, acknowledgements, hostile
    // closes): the port is told only then, or a client that writes at once could be read first.
    TFakeLoginService service(&server, options);
    printf("%u\n", unsigned(server.GetPort()));
    fflush(stdout);
    const timespec noWait = {0, 0};
    while (sigtimedwait(&ending, nullptr, &noWait) < 0)
        TakeFrames(service, STEP_MS, record);
    // The server's thread acknowledges a request as it arrives, before a step takes it: the
    // frames that came since the last step are recorded too, or a client that saw its answer
    // and then ended the server would find its frame missing.
    TakeFrames(service, 0, record);
    server.Stop();
    if (record != nullptr)
        fclose(record);
    return 0;
}
