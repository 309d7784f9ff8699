/*
 * Looks for a reason why a path cannot be read, with stat first and a trial open last; the first
 * fault found is the answer.
 */
#include "engine/base/system/SFileReadFault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string SFileReadFault(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return "is missing";
    struct stat info = {};
    // ENOTDIR means that a file stands where the path needs a folder, so nothing can exist there.
    if (stat(path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? "is missing"
                   : std::string("cannot be opened: ") + std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "is a folder, not a file";
    // This comes before the open, which would wait for a writer on a named pipe.
    if (!S_ISREG(info.st_mode))
        return "is not a regular file";
    // The permissions are asked of the system by opening: the superuser reads what they forbid.
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::string("cannot be opened: ") + std::strerror(errno);
    close(descriptor);
    return info.st_size == 0 ? "is empty" : "";
}
