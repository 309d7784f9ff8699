#include "ui/gameui/config/SConfigFileWriter.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>

#include "ui/gameui/SXMLElem.h"
#include "ui/gameui/SXMLFileIo.h"

namespace
{
// Prints the document into the open file and pushes it to the disk; false when any step failed.
bool PrintAndSync(const TiXmlDocument& document, FILE* file, bool bom)
{
    static const unsigned char MARK[3] = {0xEF, 0xBB, 0xBF};
    if (bom && fwrite(MARK, 1, sizeof(MARK), file) != sizeof(MARK))
        return false;
    if (!document.SaveFile(file))
        return false;
    if (fflush(file) != 0 || ferror(file) != 0)
        return false;
    return fsync(fileno(file)) == 0;
}
} // namespace

int32_t SConfigFileWriter::Write(const SXMLElem* root, const std::string& path, bool bom,
                                 mode_t mode)
{
    if (root == nullptr || path.empty())
        return 0;
    TiXmlDocument document;
    SXMLFileIo io;
    document.LinkEndChild(io.WriteElem(root, nullptr));

    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return 0;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
    {
        close(fd);
        unlink(temporary.c_str());
        return 0;
    }
    const bool written = PrintAndSync(document, file, bom);
    const bool closed = fclose(file) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return 0;
    }
    return 1;
}
