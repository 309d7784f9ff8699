#include "client/gameios/updater/SUpdateLog.h"

#include <string>

#include "engine/base/io/SLog.h"

void SUpdateLog(SLog* log, const char* message, const char* piece2, const char* piece3,
                const char* piece4)
{
    if (log == nullptr || message == nullptr || message[0] == '\0')
        return;
    std::string line(" ");
    line += message;
    for (const char* piece : {piece2, piece3, piece4})
    {
        // An empty piece ends the row: the pieces behind it are not written.
        if (piece == nullptr || piece[0] == '\0')
            break;
        line += ' ';
        line += piece;
    }
    // One call writes and ends the line, so that no other writer's text joins it.
    log->Printf("%s", line.c_str());
}
