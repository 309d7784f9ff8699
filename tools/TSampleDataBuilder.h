#pragma once

#include <cstdint>
#include <string>

/// The client's sample data, made from nothing: the least the program needs
/// for a whole first start. Below a root it writes
///
/// - "bundle": the folder the program ships with: "Info.json", the localized
///   texts, the logo picture "Logo2.png", "launcher.cfg" naming the update
///   server, "version.ini", and the archives the first-run install unpacks
///   ("base/resbase.spk" with the package list, "gamesettings.ini" and the UI's
///   start script; "res/r1.spk" with a resource);
/// - "server": the folder tools/http_test_server.py serves as the update
///   server: the checksum of that "launcher.cfg", the server list with its
///   checksum, and the version file that reports the bundle's version as
///   current, so that there is nothing to update.
///
/// The server's address is part of "launcher.cfg": build once the server's
/// port is known.
class TSampleDataBuilder
{
public:
    /// The version of the sample application and its resources.
    static constexpr const char* VERSION = "1.0.3.0";
    /// The version of its packages.
    static constexpr const char* PACKAGE_VERSION = "1.0.0.0";

    /// Writes "bundle" and "server" below `root` (created, and emptied first) for the update
    /// server at `baseUrl` ("http://127.0.0.1:<port>/"). 1, or 0 with `error` saying what
    /// could not be written.
    static int32_t Build(const std::string& root, const std::string& baseUrl, std::string* error);

private:
    static int32_t BuildBundle(const std::string& bundle, const std::string& baseUrl,
                               std::string* error);
    static int32_t BuildServer(const std::string& server, const std::string& launcherCfg,
                               std::string* error);
    // The text of the bundle's launcher.cfg for the server at `baseUrl`.
    static std::string LauncherCfg(const std::string& baseUrl);
    // Writes a `width` x `height` PNG of one colour (0xRRGGBB); 1/0.
    static int32_t WritePng(const std::string& path, uint32_t width, uint32_t height, uint32_t rgb);
    // Writes `bytes` to `path`, its folder created; 1/0 (with `error` naming the path).
    static int32_t Write(const std::string& path, const std::string& bytes, std::string* error);
};
