/*
 * Generates a complete sample installation on disk: the application's bundle, the files of its
 * update server and a device profile. Build checks its arguments, empties the two folders and then
 * writes the three parts in turn, stopping at the first failure with 0 and a text in `error`.
 * Pictures, sounds and settings are made in code and gathered as name and bytes pairs, which are
 * packed into archives; only the font is read from the machine. The launcher's configuration is
 * made by one function for both bundle and server, so the two copies agree.
 */
#include "tools/TSampleDataBuilder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "platform/font/SPlatformFont.h"
#include "tools/T7zMaker.h"
#include "tools/TPakMaker.h"
#include "tools/TSampleGameData.h"
#include "tools/TSampleMap.h"
#include "tools/TSamplePicture.h"
#include "tools/TUpdateServerBuilder.h"

namespace
{
// The package list the host's file system starts from: the tables' package in "res", the
// other game files plain.
const char* const PAKLIST = "[PakDir]\r\nres\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                            "[AutoDownload]\r\nautodownload\r\n[AutoDownloadDir]\r\ndownload\r\n"
                            "[Paks]\r\ntables.spk\r\n\r\n[Local]\r\n0\r\n[OnlyInPak]\r\n";
// The two notices each hold one %s in the place of the size, which a changed text has to keep.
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
// The checksum as decimal text, the form the server's .crc files hold. The length is passed as a
// signed 32-bit number, so `bytes` must stay below 2 GiB.
std::string Crc(const std::string& bytes)
{
    return std::to_string(SToCrc32(bytes.data(), static_cast<int32_t>(bytes.size())));
}
// The rate of the sample's sounds.
constexpr uint32_t SOUND_RATE = 22050;
constexpr double TWO_PI = 6.283185307179586;

// A WAV file of 16-bit mono PCM at SOUND_RATE: the RIFF header, the format and the samples.
std::string WavBytes(const std::vector<int16_t>& samples)
{
    // The lowest `bytes` bytes of the value, low byte first as WAV wants them: 22050 (0x5622) in
    // two bytes is 22 56.
    auto word = [](uint32_t value, int bytes)
    {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return out;
    };
    // The header takes 44 bytes, and the RIFF size counts all but the first 8, hence 36 plus the
    // data. The click's 1323 samples give 2646 data bytes, a RIFF size of 2682 and a file of 2690
    // bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string wav = "RIFF" + word(36 + dataBytes, 4) + "WAVE" + "fmt " + word(16, 4) +
                      word(1, 2) + word(1, 2) + word(SOUND_RATE, 4) + word(SOUND_RATE * 2, 4) +
                      word(2, 2) + word(16, 2) + "data" + word(dataBytes, 4);
    for (int16_t sample : samples)
        wav += word(static_cast<uint16_t>(sample), 2);
    return wav;
}

// `seconds` of samples, each `shape`(t) (-1 to 1) at half of full scale.
std::vector<int16_t> Samples(double seconds, const std::function<double(double)>& shape)
{
    // A fraction of a sample is dropped: 0.45 s is 9922.5 samples, so 9922 are made.
    const size_t count = static_cast<size_t>(seconds * SOUND_RATE);
    std::vector<int16_t> samples(count);
    // `shape` is called once per sample, in rising order of time; the noise of LauncherSounds
    // carries state from call to call and relies on this. A shape value of 1 gives 16000, and one
    // beyond about 2.04 would no longer fit 16 bits.
    for (size_t i = 0; i < count; ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(16000.0 * shape(static_cast<double>(i) / SOUND_RATE)));
    return samples;
}
} // namespace

int32_t TSampleDataBuilder::Build(const std::string& root, const std::string& baseUrl,
                                  std::string* error)
{
    return Build(root, baseUrl, SOptions(), error);
}

// Build calls this before it deletes anything, so refused arguments leave the disk as it was.
// `error` must point to a string, as it is written without a test.
int32_t TSampleDataBuilder::CheckArguments(const std::string& root, const std::string& baseUrl,
                                           std::string* error)
{
    if (root.empty())
    {
        *error = "no output folder: an empty one would put bundle and server at the file "
                 "system's root";
        return 0;
    }
    // The URL is put unescaped into line-based settings, where a line break would end its value.
    if (baseUrl.find_first_of("\r\n") != std::string::npos)
    {
        *error = "the base URL holds a line break, which would write more keys into "
                 "launcher.cfg";
        return 0;
    }
    return 1;
}

int32_t TSampleDataBuilder::Build(const std::string& root, const std::string& baseUrl,
                                  const SOptions& options, std::string* error)
{
    if (CheckArguments(root, baseUrl, error) == 0)
        return 0;
    std::error_code failed;
    for (const char* folder : {"bundle", "server"})
    {
        // Emptying the folders keeps files of an earlier build out of the new one. A folder that
        // does not exist is no error, and anything else under `root` stays.
        std::filesystem::remove_all(root + "/" + folder, failed);
        if (failed)
        {
            *error = "cannot empty " + root + "/" + folder + ": " + failed.message();
            return 0;
        }
    }
    // The && chain fixes the order and ends at the first part that fails, which has then set
    // `error`. Parts already written stay on disk.
    return BuildBundle(root + "/bundle", baseUrl, options, error) != 0 &&
                   BuildServer(root + "/server", LauncherCfg(baseUrl, options.Waits),
                               options.GamePort, error) != 0 &&
                   Write(root + "/profile.json", TSampleGameData::DeviceProfile(), error) != 0
               ? 1
               : 0;
}

std::string TSampleDataBuilder::LauncherCfg(const std::string& baseUrl, const TSampleWaits& waits)
{
    // The base URL is joined without a separator, so it has to end with a slash: "base/" gives
    // "base/cfg/launcher.cfg", but "base" would give "basecfg/launcher.cfg". The names under cfg/
    // must match the files BuildServer writes.
    return "[Cfg]\r\nBaseUrl=" + baseUrl + "\r\nSelfUrl=" + baseUrl + "cfg/launcher.cfg" +
           "\r\nSelfCRCUrl=" + baseUrl + "cfg/launcher.cfg.crc" + "\r\nSvrLsUrl=" + baseUrl +
           "cfg/serverlist.7z" + "\r\nSvrLsCRCUrl=" + baseUrl + "cfg/serverlist.crc" +
           "\r\nOpName=main\r\nVerUrl=" + baseUrl +
           "cfg/version.cfg\r\nUpdateAllowance=" + std::to_string(waits.UpdateAllowanceSeconds) +
           "\r\n";
}

int32_t TSampleDataBuilder::BuildBundle(const std::string& bundle, const std::string& baseUrl,
                                        const SOptions& options, std::string* error)
{
    const std::string gameSettings = "[Game]\r\nResLang=en\r\nDumpURL=" + baseUrl + "dump/\r\n";
    // The files are written from left to right until one fails; Write has then filled `error`, so
    // a bare 0 is enough here.
    if (Write(bundle + "/Info.json",
              "{\"CFBundleIdentifier\": \"com.example.tolvek\", \"CFBundleVersion\": \"1.0.3\"}\n",
              error) == 0 ||
        Write(bundle + "/Localizable.txt", LOCALIZED, error) == 0 ||
        Write(bundle + "/launcher.cfg", LauncherCfg(baseUrl, options.Waits), error) == 0 ||
        // The packages' version is the resources': an update from it patches the packages
        // along the versions the resources take.
        Write(bundle + "/version.ini",
              TUpdateServerBuilder::VersionFileText(VERSION, VERSION, VERSION), error) == 0)
        return 0;
    if (WriteBundlePictures(bundle, error) == 0)
        return 0;
    // Write makes the parent folders of its files itself, but the two archives go through
    // TWrite7z, so their folders are made here.
    std::filesystem::create_directories(bundle + "/base");
    std::filesystem::create_directories(bundle + "/res");
    std::string font;
    // The font comes from the building machine, so the build fails where it cannot be read, and
    // the bundle's bytes can differ between machines.
    if (ReadFile(PLATFORM_SYSTEM_FONT_PATH, &font, error) == 0)
        return 0;
    std::vector<T7zEntry> base = {{"paklist.txt", PAKLIST}, {"gamesettings.ini", gameSettings}};
    // LauncherResources returns a temporary that lives until the loop ends, so its bytes can be
    // moved out instead of copied.
    for (auto& entry : LauncherResources())
        base.push_back(T7zEntry{entry.first, std::move(entry.second)});
    std::vector<std::pair<std::string, std::string>> tables;
    // LeftOut is compared with the table names here and with the game and map files further down;
    // the launcher's resources and settings are not filtered.
    for (auto& entry : TSampleGameData::Tables())
        if (entry.first != options.LeftOut)
            tables.push_back(std::move(entry));
    std::string package = TMakePak(tables);
    // TMakePak returns no bytes only when the entries do not fit the format. Without a single
    // table it would still give the 22 bytes of the end record, which is not an error here.
    if (package.empty())
    {
        *error = "cannot make the package of the tables";
        return 0;
    }
    base.push_back(T7zEntry{std::string("res/") + TABLE_PACKAGE, std::move(package)});
    std::vector<std::pair<std::string, std::string>> files =
        TSampleGameData::Entries(font, options.HoldOn, options.Waits);
    std::vector<std::pair<std::string, std::string>> map = TSampleMap::Entries();
    if (map.empty())
    {
        *error = "cannot make the sample map";
        return 0;
    }
    files.insert(files.end(), map.begin(), map.end());
    for (auto& entry : files)
    {
        // Leaving out comes before truncating, so a file named by both options is missing rather
        // than short.
        if (entry.first == options.LeftOut)
            continue;
        // Half is rounded down: a file of 101 bytes keeps its first 50. Tables are not cut, as
        // they are already inside their package.
        if (entry.first == options.Truncated)
            entry.second.resize(entry.second.size() / 2);
        base.push_back(T7zEntry{entry.first, std::move(entry.second)});
    }
    // These two .spk files are made by TWrite7z, while the tables' package inside the first one is
    // a ZIP archive from TMakePak.
    if (TWrite7z(bundle + "/base/resbase.spk", base) == 0 ||
        TWrite7z(bundle + "/res/r1.spk", {{"res1/readme.txt", "The sample's resources.\n"}}) == 0)
    {
        *error = "cannot write the archives of " + bundle;
        return 0;
    }
    return 1;
}

int32_t TSampleDataBuilder::BuildServer(const std::string& server, const std::string& launcherCfg,
                                        uint16_t gamePort, std::string* error)
{
    const std::string serverList = TSampleGameData::ServerList(gamePort);
    const std::string versions =
        std::string("[Version]\r\nLatest=") + VERSION + "\r\nPkg=" + LEAST_APP_VERSION + "\r\n";
    const std::string serverArchive = TMake7z({{"serverlist.cfg", serverList}});
    if (serverArchive.empty())
    {
        *error = "cannot make the server list's archive";
        return 0;
    }
    // Each checksum is taken over the plain text: serverlist.crc belongs to the unpacked
    // serverlist.cfg, not to the .7z beside it. A change that checksums the archive instead would
    // alter what the file means.
    return Write(server + "/cfg/launcher.cfg", launcherCfg, error) != 0 &&
                   Write(server + "/cfg/launcher.cfg.crc", Crc(launcherCfg), error) != 0 &&
                   Write(server + "/cfg/serverlist.7z", serverArchive, error) != 0 &&
                   Write(server + "/cfg/serverlist.crc", Crc(serverList), error) != 0 &&
                   Write(server + "/cfg/version.cfg", versions, error) != 0
               ? 1
               : 0;
}

int32_t TSampleDataBuilder::WriteBundlePictures(const std::string& bundle, std::string* error)
{
    // The logo's two phases: the name, then the name with a line under it, both of the
    // screen's landscape shape.
    TSamplePicture logo1(480, 320, 0x101820);
    logo1.DrawText("Tolvek", 72, 240, 160, 0xF0F0F0);
    TSamplePicture logo2(480, 320, 0x203060);
    logo2.DrawText("Tolvek", 72, 240, 140, 0xF0F0F0);
    logo2.DrawText("Sample data", 28, 240, 220, 0xA0B8E0);
    // The bar as the screen lays it out (600 x 10 points) and its thumb (40 x 40): a ball
    // whose two frames glow in turn.
    TSamplePicture track(600, 10, BAR_TRACK_RGB);
    TSamplePicture filled(600, 10, BAR_FILLED_RGB);
    TSamplePicture thumb1(40, 40, BACKGROUND_RGB);
    // The ball keeps its centre while it grows: 32 of 40 points leave 4 on each side, and 36 leave
    // 2.
    thumb1.FillEllipse(4, 4, 32, 32, 0xF0C030);
    TSamplePicture thumb2(40, 40, BACKGROUND_RGB);
    thumb2.FillEllipse(2, 2, 36, 36, 0xFFE070);
    // The table holds pointers to the local pictures above, so it must not outlive this function.
    const std::pair<const char*, const TSamplePicture*> pictures[] = {
        {"Logo1.png", &logo1},           {"Logo2.png", &logo2},    {"scrollbarback.png", &track},
        {"scrollbarfront.png", &filled}, {"thumb_1.png", &thumb1}, {"thumb_2.png", &thumb2}};
    for (const auto& picture : pictures)
        if (picture.second->WritePng(bundle + "/" + picture.first) == 0)
        {
            *error = "cannot write " + bundle + "/" + picture.first;
            return 0;
        }
    return 1;
}

std::vector<std::pair<std::string, std::string>> TSampleDataBuilder::LauncherResources()
{
    std::vector<std::pair<std::string, std::string>> entries;
    // The background: the screen's size in one colour, a few hills and the eye's face at
    // (267, 71), where the blinking eye is laid over it.
    TSamplePicture back(SCREEN_WIDTH, SCREEN_HEIGHT, BACKGROUND_RGB);
    back.FillEllipse(-120, 470, 520, 300, 0x2C6A58);
    back.FillEllipse(560, 500, 520, 260, 0x2C6A58);
    // The face's centre is (247 + 40, 41 + 40) = (287, 81). The 40 x 20 eye laid at (267, 71) has
    // the same centre, so moving the face means moving the eye too.
    back.FillEllipse(247, 41, 80, 80, 0xE8C890);
    entries.emplace_back("resbase/back.jpg", back.JpegBytes());
    // The eye's ground is the face's colour, so its rectangle does not show on the face.
    TSamplePicture eye(40, 20, 0xE8C890);
    eye.FillEllipse(4, 2, 32, 16, 0xFFFFFF);
    eye.FillEllipse(14, 4, 12, 12, 0x202020);
    entries.emplace_back("resbase/eye.jpg", eye.JpegBytes());
    TSamplePicture pao(200, 200, 0x401010);
    pao.FillEllipse(10, 10, 180, 180, 0xF08020);
    pao.FillEllipse(50, 50, 100, 100, 0xFFE040);
    pao.DrawText("BOOM", 40, 100, 100, 0x801010);
    entries.emplace_back("resbase/pao.jpg", pao.JpegBytes());
    TSamplePicture hit(160, 100, 0x503070);
    hit.DrawText("COMBO", 18, 80, 14, 0xF0E0FF);
    entries.emplace_back("resbase/hit.jpg", hit.JpegBytes());
    // The units: a heart that grows in three frames and bursts in two, a bomb and its blast.
    const int32_t heartSizes[3] = {40, 60, 80};
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        TSamplePicture heart(90, 90, BACKGROUND_RGB);
        const int32_t size = heartSizes[frame];
        // Half of the remaining space goes on each side, so the hearts share one centre: sizes 40,
        // 60 and 80 start at 25, 15 and 5.
        heart.FillHeart((90 - size) / 2, (90 - size) / 2, size, size, 0xE03050);
        entries.emplace_back("resbase/heart/00" + std::to_string(frame + 1) + ".jpg",
                             heart.JpegBytes());
    }
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        TSamplePicture burst(90, 90, BACKGROUND_RGB);
        for (int32_t i = 0; i < 6; ++i)
        {
            // Six dots stand 60 degrees apart. In the second frame they move out from 18 to 32
            // points and shrink from 20 to 14; their boxes then span 3 to 81 across, inside the
            // 90-point picture.
            const double angle = i * 3.14159265 / 3.0;
            const int32_t reach = 18 + frame * 14;
            burst.FillEllipse(35 + static_cast<int32_t>(std::lround(reach * std::cos(angle))),
                              35 + static_cast<int32_t>(std::lround(reach * std::sin(angle))),
                              20 - frame * 6, 20 - frame * 6, 0xF06080);
        }
        // The burst continues the heart's numbering: the heart is 001 to 003, the burst 004 and
        // 005. The fixed "00" gives three digits only up to 9.
        entries.emplace_back("resbase/heart/00" + std::to_string(frame + 4) + ".jpg",
                             burst.JpegBytes());
    }
    TSamplePicture bomb(90, 90, BACKGROUND_RGB);
    bomb.FillEllipse(15, 20, 60, 60, 0x181818);
    bomb.FillRect(52, 12, 6, 14, 0x806040);
    bomb.FillEllipse(54, 4, 10, 10, 0xFFC020);
    // The numbers run against the drawing order: b02 is the whole bomb and b01 its blast.
    entries.emplace_back("resbase/bome/b02.jpg", bomb.JpegBytes());
    TSamplePicture blast(90, 90, BACKGROUND_RGB);
    blast.FillEllipse(5, 5, 80, 80, 0xF08020);
    blast.FillEllipse(25, 25, 40, 40, 0xFFE040);
    entries.emplace_back("resbase/bome/b01.jpg", blast.JpegBytes());
    for (int32_t digit = 0; digit < 10; ++digit)
    {
        // The ground is the same colour as that of hit.jpg, so the two should be changed together.
        TSamplePicture number(40, 60, 0x503070);
        number.DrawText(std::to_string(digit), 48, 20, 30, 0xFFFFFF);
        entries.emplace_back("resbase/digit/n_" + std::to_string(digit) + ".jpg",
                             number.JpegBytes());
    }
    // The score text holds a %d for the number, which a changed text has to keep.
    entries.emplace_back("resbase/launchersettings.ini",
                         "[text]\r\nfunword0=Boom! Hearts only, please.\r\n"
                         "funword1=Another bomb? Really?\r\nfunword2=Kaboom!\r\n"
                         "funword3=That was a bomb.\r\nfunword4=Mind the fuse!\r\n"
                         "funword5=Bombs do not count.\r\n"
                         "helptips=Tap the hearts while you wait\r\n"
                         "resulttips_c=Combo score %d\r\n");
    for (auto& sound : LauncherSounds())
        entries.push_back(std::move(sound));
    return entries;
}

std::vector<std::pair<std::string, std::string>> TSampleDataBuilder::LauncherSounds()
{
    // A short high blip, a falling rumble of noise (a fixed sequence, so the sample's bytes are
    // the same on every build) and a rising hum.
    const std::vector<int16_t> click =
        Samples(0.06, [](double t) { return std::sin(TWO_PI * 1800.0 * t) * (1.0 - t / 0.06); });
    // The seed is set anew in each call, which is what makes the noise repeat. Unsigned arithmetic
    // wraps modulo 2^32, so the multiplication below is well defined.
    uint32_t noise = 12345;
    const std::vector<int16_t> explosion =
        Samples(0.45,
                [&noise](double t)
                {
                    // The state is captured by reference, so it moves on by one step per sample
                    // even though Samples holds the lambda in a std::function.
                    noise = noise * 1103515245u + 12345u;
                    // The 15 bits taken span 0 to 32767, which maps to -1 to 1, the range Samples
                    // expects. The decay then leaves about 0.067 of the loudness at 0.45 s.
                    const double value =
                        static_cast<double>((noise >> 16) & 0x7FFF) / 16383.5 - 1.0;
                    return value * std::exp(-6.0 * t);
                });
    // The pitch is the rate at which the phase grows, 300 + 1400 t, so it rises from 300 Hz to 720
    // Hz at 0.3 s. The second sine is zero at both ends, so the hum starts and stops without a
    // jump.
    const std::vector<int16_t> voice = Samples(
        0.3, [](double t)
        { return std::sin(TWO_PI * (300.0 + 700.0 * t) * t) * std::sin(3.14159265 * t / 0.3); });
    return {{"resbase/sounds/xt_game_click.wav", WavBytes(click)},
            {"resbase/sounds/xt_game_exp.wav", WavBytes(explosion)},
            {"resbase/sounds/xt_game_vocie.wav", WavBytes(voice)}};
}

int32_t TSampleDataBuilder::ReadFile(const std::string& path, std::string* bytes,
                                     std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and leave the stream's state alone, so `!file`
    // reports a failed opening. An empty file counts as unreadable too, and so does a read that
    // yields nothing.
    if (!file || bytes->empty())
    {
        *error = "cannot read " + path;
        return 0;
    }
    return 1;
}

int32_t TSampleDataBuilder::Write(const std::string& path, const std::string& bytes,
                                  std::string* error)
{
    std::error_code failed;
    // A failure here is not reported at once: without its folder the file cannot be opened, and
    // the test below catches that.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so it has to come before the test; a disk that fills up
    // only at this point is then still reported.
    file.close();
    if (!file)
    {
        *error = "cannot write " + path;
        return 0;
    }
    return 1;
}
