/*
 * Turns RGBA pixels into the bytes of an engine texture file and stores them below a data folder.
 * The setters only record a value and return the writer, so calls chain; nothing is checked until
 * Bytes asks Problem. Bytes then builds the mip levels with HalfLevel and sends header, name,
 * material, texture words and levels through TBodyWriter. Write is Bytes followed by the disk
 * work. Fields carry no tags, so adding, dropping or moving one shifts everything behind it for
 * the reader.
 */
#include "tools/TTextureFileWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace
{
// The resource file's header: its magic ("TLVK" read as a little-endian word) and the version
// of the bodies below.
constexpr uint32_t FILE_MAGIC = 0x4B564C54u;
constexpr uint32_t FILE_VERSION = 366;
constexpr const char* CLASS_NAME = "STexture";
constexpr const char* FOLDER = "Texture/";

// Little-endian words and length-prefixed texts, as the engine's archives hold them.
class TBodyWriter
{
public:
    void U32(uint32_t value)
    {
        // Shifting makes the byte order independent of the machine: 0x0102 goes out as 02 01 00
        // 00.
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
    void F32(float value)
    {
        // Copying the bits is the defined way to see a float as a word; 1.0f becomes 0x3F800000
        // and goes out as 00 00 80 3F.
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    void Text(const std::string& text)
    {
        // The length counts bytes without a closing zero, so an empty text is just four zero
        // bytes.
        U32(static_cast<uint32_t>(text.size()));
        m_bytes += text;
    }
    void Raw(const std::vector<uint8_t>& bytes) { m_bytes.append(bytes.begin(), bytes.end()); }
    // Moves the buffer out, so this is the last call on a writer.
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

// Plain ranges instead of isalnum, whose answer depends on the locale and which is undefined for
// negative chars.
bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '/';
}

// Empty, or what makes `name` no resource name: the engine turns it into a path, so it must stay
// below the texture folder.
std::string NameProblem(const std::string& name)
{
    // The limit is on the bare name; the ending that ResourceName adds is not counted.
    if (name.empty() || name.size() > TTextureFileWriter::MAX_NAME)
        return "the texture name must have 1 to " + std::to_string(TTextureFileWriter::MAX_NAME) +
               " characters";
    // Backslash and colon are refused here, which leaves '/' as the only separator the loop below
    // has to know.
    if (!std::all_of(name.begin(), name.end(), IsNameCharacter))
        return "the texture name " + name + " has a character other than letters, digits, _-./";
    size_t start = 0;
    // The <= gives a trailing slash its empty last segment: "a/" has size 2, start reaches 2, and
    // the empty segment is refused. For "a/b" start ends at 4 and the loop stops.
    while (start <= name.size())
    {
        // The min turns npos into the end of the name; without it end + 1 would wrap to 0 and the
        // loop would start over.
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return "the texture name " + name + " has an empty, . or .. folder";
        start = end + 1;
    }
    return std::string();
}

// The material body: depth write, multi-pass, transparent, alpha test, two-sided, texture
// scale, alpha reference, blend mode, extra text and value, alpha-blend override.
void WriteMaterial(TBodyWriter& out, uint32_t blendMode)
{
    // The order is the one listed above: depth write is on, the next four switches are off. Only
    // the blend mode comes from the caller.
    out.U32(1);
    out.U32(0);
    out.U32(0);
    out.U32(0);
    out.U32(0);
    out.F32(1.0f);
    out.U32(0);
    out.U32(blendMode);
    out.Text(std::string());
    out.U32(0);
    out.U32(0);
}
} // namespace

TTextureFileWriter::TTextureFileWriter(std::string name, uint32_t width, uint32_t height,
                                       std::vector<uint8_t> rgba)
    : m_name(std::move(name)), m_width(width), m_height(height), m_rgba(std::move(rgba))
{
}

TTextureFileWriter& TTextureFileWriter::SetBlendMode(uint32_t mode)
{
    m_blendMode = mode;
    return *this;
}

TTextureFileWriter& TTextureFileWriter::SetAddressing(uint32_t mode)
{
    m_addressing = mode;
    return *this;
}

TTextureFileWriter& TTextureFileWriter::SetFilter(uint32_t filter)
{
    m_filter = filter;
    return *this;
}

TTextureFileWriter& TTextureFileWriter::SetMipmaps(bool mipmaps)
{
    m_mipmaps = mipmaps;
    return *this;
}

std::string TTextureFileWriter::ResourceName() const
{
    return m_name + "." + CLASS_NAME;
}

std::string TTextureFileWriter::RelativePath() const
{
    return std::string(FOLDER) + ResourceName();
}

std::string TTextureFileWriter::Problem() const
{
    // Comes first, so the messages below quote a name already known to be well formed.
    const std::string name = NameProblem(m_name);
    if (!name.empty())
        return name;
    if (m_width == 0 || m_height == 0 || m_width > MAX_SIDE || m_height > MAX_SIDE)
        return "the texture " + m_name + " must be 1 to " + std::to_string(MAX_SIDE) +
               " texels each way";
    // The cast makes the product a size_t; with both sides at 8192 it is 268,435,456 bytes.
    if (m_rgba.size() != static_cast<size_t>(m_width) * m_height * 4)
        return "the texture " + m_name + " has " + std::to_string(m_rgba.size()) +
               " bytes of pixels for " + std::to_string(m_width) + " x " +
               std::to_string(m_height) + " RGBA texels";
    return std::string();
}

std::vector<uint8_t> TTextureFileWriter::HalfLevel(const std::vector<uint8_t>& rgba, uint32_t width,
                                                   uint32_t height)
{
    // Callers can reach this without Problem, so it checks for itself. A zero side would leave
    // count at 0 and divide by it below.
    if (width == 0 || height == 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return {};
    // A side of 1 stays 1 while the other goes on shrinking: 8 x 1 gives 4 x 1.
    const uint32_t halfWidth = std::max(1u, width / 2);
    const uint32_t halfHeight = std::max(1u, height / 2);
    std::vector<uint8_t> half(static_cast<size_t>(halfWidth) * halfHeight * 4);
    for (uint32_t y = 0; y < halfHeight; ++y)
        for (uint32_t x = 0; x < halfWidth; ++x)
            for (uint32_t channel = 0; channel < 4; ++channel)
            {
                // For a width of 5 halfWidth is 2: x = 0 covers columns 0 and 1, x = 1 covers 2 to
                // 4. Count is therefore 1 to 9, and the sum at most 9 * 255 = 2295.
                uint32_t sum = 0;
                uint32_t count = 0;
                // The texels of the level above that the texel covers: two each way, three
                // where an odd side leaves one over.
                for (uint32_t sy = y * height / halfHeight; sy < (y + 1) * height / halfHeight;
                     ++sy)
                    for (uint32_t sx = x * width / halfWidth; sx < (x + 1) * width / halfWidth;
                         ++sx)
                    {
                        sum += rgba[(static_cast<size_t>(sy) * width + sx) * 4 + channel];
                        ++count;
                    }
                // Adding half the count rounds to the nearest value: a sum of 10 over 4 texels
                // gives 12 / 4 = 3, where plain division gives 2.
                half[(static_cast<size_t>(y) * halfWidth + x) * 4 + channel] =
                    static_cast<uint8_t>((sum + count / 2) / count);
            }
    return half;
}

// `bytes` must point to a string and is left untouched on failure; `error` may be null.
int32_t TTextureFileWriter::Bytes(std::string* bytes, std::string* error) const
{
    const std::string problem = Problem();
    if (!problem.empty())
    {
        if (error != nullptr)
            *error = problem;
        return 0;
    }
    // The levels: the picture, then (asked for) each half of the one before down to 1 x 1.
    struct Level
    {
        uint32_t width;
        uint32_t height;
        std::vector<uint8_t> rgba;
    };
    // The first level is a copy of the pixels, so m_rgba stays whole and the writer can make its
    // bytes again.
    std::vector<Level> levels{{m_width, m_height, m_rgba}};
    // Ends once a 1 x 1 level is in the list: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1, four
    // levels.
    while (m_mipmaps && (levels.back().width > 1 || levels.back().height > 1))
    {
        // A reference into the vector: `next` has to be complete before push_back, which may move
        // the elements and leave `last` dangling.
        const Level& last = levels.back();
        Level next{std::max(1u, last.width / 2), std::max(1u, last.height / 2),
                   HalfLevel(last.rgba, last.width, last.height)};
        levels.push_back(std::move(next));
    }

    TBodyWriter out;
    out.U32(FILE_MAGIC);
    out.U32(FILE_VERSION);
    // The bare name, without the ending its path has.
    out.Text(m_name);
    WriteMaterial(out, m_blendMode);
    // The texture's twelve words: levels, width, height, two reserved words (1 and 0), pixel
    // format, addressing in u, v and w, then the minifying, magnifying and level filters.
    const uint32_t header[] = {static_cast<uint32_t>(levels.size()),
                               m_width,
                               m_height,
                               1,
                               0,
                               FORMAT_RGBA8,
                               m_addressing,
                               m_addressing,
                               m_addressing,
                               m_filter,
                               m_filter,
                               m_filter};
    for (uint32_t word : header)
        out.U32(word);
    // The level count appears a second time, now heading the list of levels; both come from
    // levels.size() and must agree.
    out.U32(static_cast<uint32_t>(levels.size()));
    for (const Level& level : levels)
    {
        // Each level states its own size: a 4 x 1 level writes 4, 1 and 16 before its 16 bytes.
        out.U32(level.width);
        out.U32(level.height);
        out.U32(static_cast<uint32_t>(level.rgba.size()));
        out.Raw(level.rgba);
    }
    // No separate alpha texture.
    out.U32(0);
    *bytes = out.Take();
    return 1;
}

int32_t TTextureFileWriter::Write(const std::string& dataFolder, std::string* error) const
{
    std::string bytes;
    // Invalid input ends here with the error already set, before the disk is touched.
    if (Bytes(&bytes, error) == 0)
        return 0;
    const std::filesystem::path path = std::filesystem::path(dataFolder) / RelativePath();
    std::error_code failed;
    // The result is not looked at: a folder that could not be made shows up when the file fails to
    // open.
    std::filesystem::create_directories(path.parent_path(), failed);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the one check below covers a failed open, write
    // or flush.
    file.close();
    if (!file)
    {
        if (error != nullptr)
            *error = "cannot write " + path.string();
        return 0;
    }
    return 1;
}
