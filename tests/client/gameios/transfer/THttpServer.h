#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// Removes the proxy settings of the environment, so that libcurl speaks to
// 127.0.0.1 directly. Call it before any thread starts.
inline void TClearProxies()
{
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
        unsetenv(name);
}

// The test HTTP server of tools/ on 127.0.0.1 at a free port, serving the
// folder `root`; its request log and switch file live in `work`. Stopped and
// reaped when the object goes.
class THttpServer
{
public:
    THttpServer(const std::string& root, const std::string& work)
        : m_log(work + "/requests.log"), m_switches(work + "/switches.json")
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        std::vector<std::string> words = {TOLVEK_PYTHON3,
                                          std::string(TOLVEK_TOOLS_DIR) + "/http_test_server.py",
                                          root, m_log, m_switches};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        if (posix_spawn(&m_pid, TOLVEK_PYTHON3, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        // The server prints its port first.
        std::string line;
        while (m_pid > 0 && line.find('\n') == std::string::npos)
        {
            pollfd wait = {pipeFds[0], POLLIN, 0};
            if (poll(&wait, 1, 30000) <= 0)
                break;
            char buffer[64];
            ssize_t got = read(pipeFds[0], buffer, sizeof(buffer));
            if (got <= 0)
                break;
            line.append(buffer, static_cast<size_t>(got));
        }
        close(pipeFds[0]);
        m_port = atoi(line.c_str());
    }

    ~THttpServer()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }

    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    int Port() const { return m_port; }
    // The URL of a path of the served folder ("/a.bin").
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Replaces the switches (JSON text); the request counts start again.
    void SetSwitches(const std::string& json) const
    {
        std::ofstream(m_switches, std::ios::trunc) << json;
    }
    // The requests so far, one "method\tpath\tRange\tUser-Agent" each.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }
    // The requests so far without their user agents: "method path [range]".
    std::vector<std::string> Gets() const
    {
        std::vector<std::string> gets;
        for (const std::string& line : Requests())
        {
            std::istringstream fields(line);
            std::string method;
            std::string path;
            std::string range;
            std::getline(fields, method, '\t');
            std::getline(fields, path, '\t');
            std::getline(fields, range, '\t');
            gets.push_back(method + " " + path + (range.empty() ? "" : " " + range));
        }
        return gets;
    }

    // The PUTs so far: "path length sha256" each (the body's length and hash as received).
    std::vector<std::string> Puts() const
    {
        std::vector<std::string> puts;
        for (const std::string& line : Requests())
        {
            std::vector<std::string> fields;
            std::istringstream in(line);
            std::string field;
            while (std::getline(in, field, '\t'))
                fields.push_back(field);
            if (fields.size() >= 6 && fields[0] == "PUT")
                puts.push_back(fields[1] + " " + fields[4] + " " + fields[5]);
        }
        return puts;
    }

    // The body of the `number`-th POST (from 1), as the server saved it.
    std::string PostBody(int number) const
    {
        return ReadAll(m_log + ".post" + std::to_string(number));
    }
    // The headers of the `number`-th POST, one "Name: value" a line.
    std::string PostHeaders(int number) const
    {
        return ReadAll(m_log + ".post" + std::to_string(number) + ".headers");
    }

    // The body of the `number`-th kept PUT (from 1; switch "keep"), as the server received it.
    std::string PutBody(int number) const
    {
        return ReadAll(m_log + ".put" + std::to_string(number));
    }
    // The headers of the `number`-th kept PUT, one "Name: value" a line.
    std::string PutHeaders(int number) const
    {
        return ReadAll(m_log + ".put" + std::to_string(number) + ".headers");
    }

private:
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::string m_log;
    std::string m_switches;
    pid_t m_pid = -1;
    int m_port = 0;
};
