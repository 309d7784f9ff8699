#pragma once

#include <string>

/// Receives the outcome of an upload (UpLoadOperation).
class UpLoadDelegate
{
public:
    /// "1:0:<voice id>" when the server accepted the file, "0:0:<voice id>" otherwise; on the
    /// thread that ran the upload.
    virtual void upLoadSuccess(const std::string& result) = 0;

protected:
    virtual ~UpLoadDelegate() = default;
};
