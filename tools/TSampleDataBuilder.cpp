#include "tools/TSampleDataBuilder.h"

#include <png.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "tools/T7zMaker.h"
#include "tools/TUpdateServerBuilder.h"

namespace TSampleDataBuilderText
{
// The package list the host's file system starts from: no packages, plain files only.
const char* const PAKLIST = "[PakDir]\r\nres\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                            "[AutoDownload]\r\nautodownload\r\n[AutoDownloadDir]\r\ndownload\r\n"
                            "[Paks]\r\n\r\n[Local]\r\n0\r\n[OnlyInPak]\r\n";
// The UI's start script: the start scene the host shows once the UI runs.
const char* const UI_MAIN = "-- The sample's UI: the start scene shows nothing yet.\n"
                            "LoginMgr = LoginMgr or {}\n"
                            "function LoginMgr:ShowStartBackScence()\n"
                            "end\n";
const char* const LOCALIZED = "# The launcher's texts\n"
                              "CurVersion=Version\n"
                              "NetworkNeed=A network connection is needed\n"
                              "Try=Try again\n"
                              "Acpt=OK\n"
                              "NewVersion=A new version is ready\n"
                              "NewAppVersion=A new version of the application is ready\n"
                              "Updating=Updating\n"
                              "Updateprocessing=Updating resources\n"
                              "DownloadNotice=The update is %s KB\n"
                              "DownloadNoticeMB=The update is %s MB\n";
const char* const SERVER_LIST =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ServerList>\n"
    "  <Group N=\"Sample\">\n"
    "    <Server N=\"Local\" A=\"127.0.0.1\" P=\"0\" S=\"0\" F=\"0\"/>\n"
    "  </Group>\n"
    "</ServerList>\n";

std::string Crc(const std::string& bytes)
{
    return std::to_string(SToCrc32(bytes.data(), static_cast<int32_t>(bytes.size())));
}
} // namespace TSampleDataBuilderText

int32_t TSampleDataBuilder::Build(const std::string& root, const std::string& baseUrl,
                                  std::string* error)
{
    std::error_code failed;
    for (const char* folder : {"bundle", "server"})
    {
        std::filesystem::remove_all(root + "/" + folder, failed);
        if (failed)
        {
            *error = "cannot empty " + root + "/" + folder + ": " + failed.message();
            return 0;
        }
    }
    return BuildBundle(root + "/bundle", baseUrl, error) != 0 &&
                   BuildServer(root + "/server", LauncherCfg(baseUrl), error) != 0
               ? 1
               : 0;
}

std::string TSampleDataBuilder::LauncherCfg(const std::string& baseUrl)
{
    return "[Cfg]\r\nBaseUrl=" + baseUrl + "\r\nSelfUrl=" + baseUrl + "cfg/launcher.cfg" +
           "\r\nSelfCRCUrl=" + baseUrl + "cfg/launcher.cfg.crc" + "\r\nSvrLsUrl=" + baseUrl +
           "cfg/serverlist.7z" + "\r\nSvrLsCRCUrl=" + baseUrl + "cfg/serverlist.crc" +
           "\r\nOpName=main\r\nVerUrl=" + baseUrl + "cfg/version.cfg\r\n";
}

int32_t TSampleDataBuilder::BuildBundle(const std::string& bundle, const std::string& baseUrl,
                                        std::string* error)
{
    using namespace TSampleDataBuilderText;
    const std::string gameSettings = "[Game]\r\nResLang=en\r\nDumpURL=" + baseUrl + "dump/\r\n";
    if (Write(bundle + "/Info.json",
              "{\"CFBundleIdentifier\": \"com.example.tolvek\", \"CFBundleVersion\": \"1.0.3\"}\n",
              error) == 0 ||
        Write(bundle + "/Localizable.txt", LOCALIZED, error) == 0 ||
        Write(bundle + "/launcher.cfg", LauncherCfg(baseUrl), error) == 0 ||
        Write(bundle + "/version.ini",
              TUpdateServerBuilder::VersionFileText(VERSION, PACKAGE_VERSION, VERSION), error) == 0)
        return 0;
    // The logo: a dark blue picture of the screen's landscape shape.
    if (WritePng(bundle + "/Logo2.png", 480, 320, 0x203060) == 0)
    {
        *error = "cannot write " + bundle + "/Logo2.png";
        return 0;
    }
    std::filesystem::create_directories(bundle + "/base");
    std::filesystem::create_directories(bundle + "/res");
    if (TWrite7z(bundle + "/base/resbase.spk", {{"paklist.txt", PAKLIST},
                                                {"gamesettings.ini", gameSettings},
                                                {"scripts/ui/tvk_main.lua", UI_MAIN}}) == 0 ||
        TWrite7z(bundle + "/res/r1.spk", {{"res1/readme.txt", "The sample's resources.\n"}}) == 0)
    {
        *error = "cannot write the archives of " + bundle;
        return 0;
    }
    return 1;
}

int32_t TSampleDataBuilder::BuildServer(const std::string& server, const std::string& launcherCfg,
                                        std::string* error)
{
    using namespace TSampleDataBuilderText;
    const std::string versions =
        std::string("[Version]\r\nLatest=") + VERSION + "\r\nPkg=" + PACKAGE_VERSION + "\r\n";
    const std::string serverList = TMake7z({{"serverlist.cfg", SERVER_LIST}});
    if (serverList.empty())
    {
        *error = "cannot make the server list's archive";
        return 0;
    }
    return Write(server + "/cfg/launcher.cfg", launcherCfg, error) != 0 &&
                   Write(server + "/cfg/launcher.cfg.crc", Crc(launcherCfg), error) != 0 &&
                   Write(server + "/cfg/serverlist.7z", serverList, error) != 0 &&
                   Write(server + "/cfg/serverlist.crc", Crc(SERVER_LIST), error) != 0 &&
                   Write(server + "/cfg/version.cfg", versions, error) != 0
               ? 1
               : 0;
}

int32_t TSampleDataBuilder::WritePng(const std::string& path, uint32_t width, uint32_t height,
                                     uint32_t rgb)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t at = 0; at < pixels.size(); at += 4)
    {
        pixels[at] = static_cast<uint8_t>(rgb >> 16);
        pixels[at + 1] = static_cast<uint8_t>(rgb >> 8);
        pixels[at + 2] = static_cast<uint8_t>(rgb);
        pixels[at + 3] = 0xFF;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0 ? 1 : 0;
}

int32_t TSampleDataBuilder::Write(const std::string& path, const std::string& bytes,
                                  std::string* error)
{
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
    {
        *error = "cannot write " + path;
        return 0;
    }
    return 1;
}
