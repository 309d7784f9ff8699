/*
 * Copies the message as UTF-8 at construction, so what() converts nothing and its pointer lasts as
 * long as the exception.
 */
#include "ui/third/cegui/base/Exceptions.h"

namespace CEGUI
{
Exception::Exception(const String& message, const String& name, const String& filename, int line)
    : d_message(message), d_name(name), d_filename(filename), d_line(line), d_what(message.c_str())
{
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    return d_what.c_str();
}
} // namespace CEGUI
