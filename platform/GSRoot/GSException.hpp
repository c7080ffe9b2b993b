// The host's exception family: every host exception carries a message text.
#ifndef GS_GSEXCEPTION_HPP
#define GS_GSEXCEPTION_HPP

#include <exception>
#include <string>

namespace GS {

class UniString;

class GSException : public std::exception {
public:
    GSException () = default;
    explicit GSException (const char* message);
    explicit GSException (const std::string& message);
    GSException (const UniString& message);

    // The message as UTF-8 text (the host returns it as a host string; callers here need bytes).
    const char* GetMessage () const noexcept { return message.c_str (); }
    const char* what () const noexcept override { return message.c_str (); }
    virtual const char* GetName () const noexcept { return "GSException"; }

private:
    std::string message;
};

// The general branch of the family: what host functions throw for failed operations.
class GeneralException : public GSException {
public:
    using GSException::GSException;
    const char* GetName () const noexcept override { return "GeneralException"; }
};

class LogicErrorException : public GeneralException {
public:
    using GeneralException::GeneralException;
    const char* GetName () const noexcept override { return "LogicErrorException"; }
};

class IllegalArgumentException : public LogicErrorException {
public:
    using LogicErrorException::LogicErrorException;
    const char* GetName () const noexcept override { return "IllegalArgumentException"; }
};

class OutOfMemoryException : public GSException {
public:
    using GSException::GSException;
    const char* GetName () const noexcept override { return "OutOfMemoryException"; }
};

}  // namespace GS

#endif
