/*
 * Checks that a text is an http or https address and hands it to a separately started program.
 * Open runs IsWebAddress first, spawns the program, and leaves a detached thread to wait for the
 * child, so the caller has its answer as soon as the spawn has succeeded or failed.
 */
#include "platform/driver/SPlatformUrlOpener.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

uint32_t SPlatformUrlOpener::IsWebAddress(const char* url)
{
    if (url == nullptr)
        return 0;
    size_t schemeLength = 0;
    if (strncasecmp(url, "http://", 7) == 0)
        schemeLength = 7;
    else if (strncasecmp(url, "https://", 8) == 0)
        schemeLength = 8;
    else
        return 0;
    if (url[schemeLength] == '\0')
        return 0;
    for (const char* at = url; *at != '\0'; ++at)
    {
        // As a signed char, a UTF-8 byte of 0x80 or above would be negative and count as below
        // 0x20; the cast lets such bytes pass.
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c < 0x20 || c == 0x7F)
            return 0;
    }
    return 1;
}

uint32_t SPlatformUrlOpener::Open(const char* url, const char* program)
{
    if (IsWebAddress(url) == 0 || program == nullptr || program[0] == '\0')
        return 0;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return 0;
    // The child starts with no signal blocked, whatever the calling thread blocks.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char* arguments[] = {const_cast<char*>(program), const_cast<char*>(url), nullptr};
    pid_t child = 0;
    // The error comes back as the result, not through errno.
    const int result = posix_spawnp(&child, program, nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return 0;
    // The browser may run for long; the caller does not wait, and the child is not left a
    // zombie.
    std::thread(
        [child]
        {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    return 1;
}
