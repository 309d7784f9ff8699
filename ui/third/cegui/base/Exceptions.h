#pragma once

#include "ui/third/cegui/base/String.h"

#include <exception>

// The toolkit's exception classes. Almost every failure is a log line and a
// neutral result instead; these are thrown only where a failure must reach
// the caller (and are caught by the script bindings and handlers).
namespace CEGUI
{
/// Base of the toolkit's exceptions: a message, the exception's name and where it was thrown.
class Exception : public std::exception
{
public:
    Exception(const String& message, const String& name = "CEGUI::Exception",
              const String& filename = "", int line = 0);
    ~Exception() override;

    const String& getMessage() const { return d_message; }
    const String& getName() const { return d_name; }
    const String& getFileName() const { return d_filename; }
    int getLine() const { return d_line; }
    /// The message as UTF-8.
    const char* what() const noexcept override;

private:
    String d_message;
    String d_name;
    String d_filename;
    int d_line;
    std::string d_what;
};

/// A general failure.
class GenericException : public Exception
{
public:
    explicit GenericException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::GenericException", file, line)
    {
    }
};

/// A request that cannot be carried out in the current state.
class InvalidRequestException : public Exception
{
public:
    explicit InvalidRequestException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::InvalidRequestException", file, line)
    {
    }
};

/// A named object that does not exist.
class UnknownObjectException : public Exception
{
public:
    explicit UnknownObjectException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::UnknownObjectException", file, line)
    {
    }
};

/// An object whose name is taken already.
class AlreadyExistsException : public Exception
{
public:
    explicit AlreadyExistsException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::AlreadyExistsException", file, line)
    {
    }
};

/// A required object that is missing (null).
class NullObjectException : public Exception
{
public:
    explicit NullObjectException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::NullObjectException", file, line)
    {
    }
};

/// A failure in script code or the script module.
class ScriptException : public Exception
{
public:
    explicit ScriptException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::ScriptException", file, line)
    {
    }
};

/// A file that cannot be read or written.
class FileIOException : public Exception
{
public:
    explicit FileIOException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::FileIOException", file, line)
    {
    }
};

/// A failure of the renderer.
class RendererException : public Exception
{
public:
    explicit RendererException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::RendererException", file, line)
    {
    }
};

/// Memory that cannot be had.
class MemoryException : public Exception
{
public:
    explicit MemoryException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::MemoryException", file, line)
    {
    }
};

/// An object that cannot be changed or destroyed while in use.
class ObjectInUseException : public Exception
{
public:
    explicit ObjectInUseException(const String& message, const String& file = "", int line = 0)
        : Exception(message, "CEGUI::ObjectInUseException", file, line)
    {
    }
};
} // namespace CEGUI
