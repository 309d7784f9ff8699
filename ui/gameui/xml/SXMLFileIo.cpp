/*
 * Moves element trees between SXMLElem and files, with TinyXML's tree as the step between. Read
 * takes the bytes from the package file system, has STiXmlDocument parse them and copies the
 * result with ReadElem. Write builds a TinyXML tree with WriteElem, prints it to a temporary file
 * and renames that over the target as its last step. The TinyXML trees live only as long as the
 * call, so nothing in the caller's tree points into them.
 */
#include "ui/gameui/xml/SXMLFileIo.h"

#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/pak/SPakfile.h"
#include "ui/gameui/xml/STiXmlDocument.h"
#include "ui/gameui/xml/SXMLElem.h"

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
    // Output is buffered, so a full disk may show up only at this flush.
    if (fflush(file) != 0 || ferror(file) != 0)
        return false;
    // fflush only hands the bytes to the kernel; fsync makes them reach the disk before the caller
    // renames the file.
    return fsync(fileno(file)) == 0;
}
} // namespace

bool SXMLFileIo::Read(const char* path, SXMLElem* root, std::ostream* log, std::string* parseError)
{
    if (parseError != nullptr)
        parseError->clear();
    const char* name = path != nullptr ? path : "";
    SPakfile file;
    if (path == nullptr || root == nullptr || !file.Open(path))
    {
        if (log != nullptr)
            *log << "Open pack file failed. File name is " << name << "." << std::endl;
        return false;
    }
    STiXmlDocument document;
    const uint32_t size = file.GetFileSize(nullptr);
    // One byte more, zero: the parser's input ends there.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(size) + 1]());
    uint32_t count = 0;
    // When the allocation or the read fails, or no byte arrives, the document stays empty without
    // an error: Read then fails at the missing root element and parseError stays empty.
    if (buffer != nullptr && file.ReadFile(buffer.get(), size, &count) && count != 0)
        document.LoadFromBuffer(buffer.get(), count);
    buffer.reset();
    file.Close();
    // Filled in before the root check, so a file that gave no element at all still reports its
    // parse error.
    if (parseError != nullptr && document.Error())
        *parseError = std::string(document.ErrorDesc()) + " (row " +
                      std::to_string(document.ErrorRow()) + ", column " +
                      std::to_string(document.ErrorCol()) + ")";
    const TiXmlElement* fileRoot = document.FirstChildElement();
    if (fileRoot == nullptr)
    {
        if (log != nullptr)
            *log << "Null point of pRoot in file " << name << "." << std::endl;
        return false;
    }
    ReadElem(fileRoot, root);
    return true;
}

bool SXMLFileIo::Write(const SXMLElem* root, const char* path, bool bom, mode_t mode)
{
    if (root == nullptr || path == nullptr || path[0] == '\0')
        return false;
    TiXmlDocument document;
    // The document takes ownership of the new tree and deletes it on return, on the failure paths
    // too.
    document.LinkEndChild(WriteElem(root, nullptr));

    // Placed beside the target, since rename cannot move a file across file systems.
    const std::string temporary = std::string(path) + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
    {
        // A failed fdopen leaves the descriptor open; once it succeeds, fclose closes both.
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    const bool written = PrintAndSync(document, file, bom);
    // Closed even after a failed print, so the stream is not leaked; the rename below is tried
    // only when both steps succeeded.
    const bool closed = fclose(file) == 0;
    if (!written || !closed || rename(temporary.c_str(), path) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void SXMLFileIo::ReadElem(const TiXmlElement* xmlElement, SXMLElem* elem)
{
    if (xmlElement == nullptr || elem == nullptr)
        return;
    // A list of elements still to copy instead of recursion: the depth of a
    // tree is no limit here.
    std::vector<std::pair<const TiXmlElement*, SXMLElem*>> pending;
    pending.emplace_back(xmlElement, elem);
    while (!pending.empty())
    {
        // Both pointers are copied out before the pop, because the later emplace_back calls may
        // reuse or move the entry's storage.
        const TiXmlElement* source = pending.back().first;
        SXMLElem* target = pending.back().second;
        pending.pop_back();
        const char* tag = source->Value();
        if (tag != nullptr && tag[0] != '\0')
            target->SetName(tag);
        for (const TiXmlAttribute* attr = source->FirstAttribute(); attr != nullptr;
             attr = attr->Next())
        {
            const char* attrName = attr->Name();
            if (attrName == nullptr || attrName[0] == '\0')
                continue;
            const char* value = attr->Value();
            target->SetAttr(attrName, value != nullptr ? value : "");
        }
        // The children are added here, in document order; each is filled in later.
        for (const TiXmlElement* child = source->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
        {
            // Linked to its parent while still empty, so the tree owns it from the start. For
            // children a and b the list yields b first, yet their order under the parent stays a,
            // b.
            SXMLElem* childElem = new SXMLElem();
            target->AddChild(childElem);
            pending.emplace_back(child, childElem);
        }
    }
}

// `elem` must not be null: Write checks the root and the loop below checks each child. Calls
// itself once per level, and a subtree is complete before it is linked to its parent.
TiXmlElement* SXMLFileIo::WriteElem(const SXMLElem* elem, TiXmlElement* parent)
{
    TiXmlElement* xmlElement = new TiXmlElement(elem->CopyString().c_str());
    std::map<std::string, std::string> attrs;
    elem->CopyAttrs(attrs);
    for (const auto& attr : attrs)
        xmlElement->SetAttribute(attr.first.c_str(), attr.second.c_str());
    for (uint32_t i = 0; i < elem->GetChildCount(); ++i)
    {
        const SXMLElem* child = elem->GetChild(i);
        if (child != nullptr)
            WriteElem(child, xmlElement);
    }
    if (parent != nullptr)
        parent->LinkEndChild(xmlElement);
    return xmlElement;
}
