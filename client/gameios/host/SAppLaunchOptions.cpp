#include "client/gameios/host/SAppLaunchOptions.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device/SPlatformFolders.h"

namespace
{
// The table of the options that take a value, as the project holds it.
const char* const OPTION_TABLE =
#include "client/gameios/host/SAppLaunchOptionTable.inc"
    ;

// The width of an option with its value in the help, before the two spaces of its line's text.
constexpr size_t HELP_COLUMN = 21;

// The words of `text` separated by `separator`, empty ones left out.
std::vector<std::string> Split(const std::string& text, const char* separator)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t start = text.find_first_not_of(separator, at);
        if (start == std::string::npos)
            break;
        at = text.find_first_of(separator, start);
        words.push_back(text.substr(start, at == std::string::npos ? at : at - start));
    }
    return words;
}

// The options of the table's lines that start with "--": the option, its kind and its value's
// name, each a word, then the help's text.
std::vector<SAppLaunchOptions::SOption> ReadTable(const std::string& table)
{
    std::vector<SAppLaunchOptions::SOption> options;
    for (const std::string& line : Split(table, "\n"))
    {
        if (line.compare(0, 2, "--") != 0)
            continue;
        std::string words[4];
        size_t at = 0;
        for (size_t n = 0; n < 4 && at != std::string::npos; ++n)
        {
            const size_t start = line.find_first_not_of(' ', at);
            if (start == std::string::npos)
                break;
            // The help's text is the rest of the line.
            at = n < 3 ? line.find(' ', start) : std::string::npos;
            words[n] = line.substr(start, at == std::string::npos ? at : at - start);
        }
        if (words[3].empty())
            continue;
        SAppLaunchOptions::SOption option;
        option.Name = words[0];
        option.Kind = words[1] == "word"    ? SAppLaunchOptions::SOption::WORD
                      : words[1] == "count" ? SAppLaunchOptions::SOption::COUNT
                                            : SAppLaunchOptions::SOption::TEXT;
        option.Value = words[2];
        option.Help = words[3];
        options.push_back(option);
    }
    return options;
}

// Reads a whole number of 32 bits; 1, or 0 with `error` naming the option.
uint32_t Count(const std::string& option, const std::string& text, uint32_t* value,
               std::string* error)
{
    const unsigned long long count = std::strtoull(text.c_str(), nullptr, 10);
    if (text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10 ||
        count > 0xFFFFFFFFull)
    {
        *error = option + " needs a whole number, not '" + text + "'";
        return 0;
    }
    *value = static_cast<uint32_t>(count);
    return 1;
}

// A line of the help: the option and its value, then what it does.
std::string HelpLine(const std::string& option, const std::string& text)
{
    std::string line = "  " + option;
    if (option.size() < HELP_COLUMN)
        line.append(HELP_COLUMN - option.size(), ' ');
    return line + "  " + text + "\n";
}
} // namespace

#ifndef TOLVEK_VERSION
#error "the build gives the program's version as TOLVEK_VERSION"
#endif

const std::vector<SAppLaunchOptions::SOption>& SAppLaunchOptions::Options()
{
    static const std::vector<SOption> options = ReadTable(OPTION_TABLE);
    return options;
}

const char* SAppLaunchOptions::Usage()
{
    static const std::string text = []
    {
        std::string usage = "usage: tolvek";
        for (const SOption& option : Options())
            usage += " [" + option.Name + " " + option.Value + "]";
        return usage + "\n";
    }();
    return text.c_str();
}

const char* SAppLaunchOptions::HelpText()
{
    static const std::string text = []
    {
        std::string help = std::string(Usage()) + "Runs the Tolvek game client.\n"
                                                  "\n"
                                                  "Options:\n";
        for (const SOption& option : Options())
            help += HelpLine(option.Name + " " + option.Value, option.Help);
        return help + HelpLine("-h, --help", "print this help and end") +
               HelpLine("--version", "print the version and end");
    }();
    return text.c_str();
}

const char* SAppLaunchOptions::VersionText()
{
    return "tolvek " TOLVEK_VERSION "\n";
}

uint32_t SAppLaunchOptions::Parse(int argc, char** argv, std::string* error)
{
    // Where each option of the table goes.
    struct Field
    {
        const char* Name;
        std::string* Text;
        uint32_t* Count;
    };
    const Field fields[] = {
        {"--driver", &Driver, nullptr},
        {"--data-root", &DataRoot, nullptr},
        {"--bundle", &Bundle, nullptr},
        {"--profile", &Profile, nullptr},
        {"--events", &Events, nullptr},
        {"--frames", nullptr, &Frames},
        {"--time-limit", nullptr, &TimeLimitSeconds},
        {"--last-frame", &LastFrame, nullptr},
    };
    const std::vector<SOption>& options = Options();
    // The value each option was given last, or none.
    std::vector<const char*> given(options.size(), nullptr);
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        // What comes after a request for the help or the version is not read: nothing runs.
        if (strcmp(argument, "-h") == 0 || strcmp(argument, "--help") == 0)
        {
            Help = 1;
            return 1;
        }
        if (strcmp(argument, "--version") == 0)
        {
            Version = 1;
            return 1;
        }
        size_t match = 0;
        while (match < options.size() && options[match].Name != argument)
            ++match;
        if (match == options.size())
        {
            *error = std::string("unknown argument '") + argument + "'";
            return 0;
        }
        if (i + 1 >= argc || argv[i + 1] == nullptr || argv[i + 1][0] == '\0')
        {
            *error = std::string(argument) + " needs a value";
            return 0;
        }
        given[match] = argv[++i];
    }
    // The values, checked in the table's order once every option is known.
    for (size_t index = 0; index < options.size(); ++index)
    {
        const SOption& option = options[index];
        const Field* field = nullptr;
        for (const Field& candidate : fields)
            if (option.Name == candidate.Name)
                field = &candidate;
        if (field == nullptr || (option.Kind == SOption::COUNT) != (field->Count != nullptr))
        {
            *error = "the option " + option.Name + " has nowhere to go";
            return 0;
        }
        if (given[index] == nullptr)
            continue;
        const std::string value = given[index];
        const std::vector<std::string> words = Split(option.Value, "|");
        if (option.Kind == SOption::WORD &&
            (value.find('|') != std::string::npos ||
             std::find(words.begin(), words.end(), value) == words.end()))
        {
            *error = "unknown " + option.Name.substr(2) + " '" + value + "'";
            return 0;
        }
        if (field->Count != nullptr)
        {
            if (Count(option.Name, value, field->Count, error) == 0)
                return 0;
        }
        else
            *field->Text = value;
    }
    if (DataRoot.empty())
        DataRoot = SPlatformFolders::DefaultDataRoot();
    if (DataRoot.empty())
    {
        *error = "no data root: set XDG_DATA_HOME or HOME, or give --data-root";
        return 0;
    }
    if (Bundle.empty())
        Bundle = SPlatformFolders::ProgramFolder() + "/bundle";
    // The host changes its working folder to the data folder: relative paths would move.
    for (std::string* path : {&DataRoot, &Bundle, &LastFrame})
        if (!path->empty() && (*path)[0] != '/')
        {
            char current[4096];
            if (getcwd(current, sizeof(current)) == nullptr)
            {
                *error = "the current folder cannot be read";
                return 0;
            }
            *path = std::string(current) + "/" + *path;
        }
    return 1;
}
