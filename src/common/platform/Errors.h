#pragma once
// The run time's exceptions. Messages are Windows-1251 text, as everything the programs hold; the error
// box shows them with a full stop added.
#include <stdexcept>
#include <string>
#include <string_view>

namespace Platform {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// "%s" in a message template takes the name as given.
inline std::string FormatMessage(std::string_view templ, std::string_view arg)
{
    const auto at = templ.find("%s");
    if (at == std::string_view::npos) return std::string(templ);
    std::string out;
    out.reserve(templ.size() + arg.size());
    out.append(templ.substr(0, at)).append(arg).append(templ.substr(at + 2));
    return out;
}

class EStreamError : public Exception { using Exception::Exception; };

class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(std::string_view fileName)
        : EStreamError(FormatMessage("Cannot open file %s", fileName)) {}
};

class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(std::string_view fileName)
        : EStreamError(FormatMessage("Cannot create file %s", fileName)) {}
};

class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
};

class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError("Stream write error") {}
};

class EIniFileError : public Exception {
public:
    explicit EIniFileError(std::string_view fileName)
        : Exception(FormatMessage("Unable to write to %s", fileName)) {}
};

class EListError : public Exception {
public:
    EListError() : Exception("List index out of bounds") {}
};

} // namespace Platform
