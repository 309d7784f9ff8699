/*
 * Hands the tree to a temporary SXMLFileIo and turns its bool into 1 or 0.
 */
#include "ui/gameui/config/SConfigFileWriter.h"

#include "ui/gameui/xml/SXMLFileIo.h"

int32_t SConfigFileWriter::Write(const SXMLElem* root, const std::string& path, bool bom,
                                 mode_t mode)
{
    return SXMLFileIo().Write(root, path.c_str(), bom, mode) ? 1 : 0;
}
