#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// A shell command run by a test, as the user's terminal runs it: what it showed.
struct TShellRun
{
    int Status = -1;    // its exit status; -1 when it did not end by itself
    std::string Output; // its standard output
};

/// Runs `command` with the shell and waits for its end: its exit status (-1 when it did not end
/// by itself or could not be started) and its standard output.
inline TShellRun TRunShell(const std::string& command)
{
    TShellRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char block[4096];
    size_t got = 0;
    while ((got = fread(block, 1, sizeof(block), pipe)) > 0)
        run.Output.append(block, got);
    const int status = pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
