#pragma once
#include <QString>
#include <exception>
#include <string>
#include <vector>

namespace kvp {

// Base of every exception the platform layer raises. Carries a readable message and a
// class name, so that callers can format "ClassName: message" the way the system's logs do.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString& message() const noexcept { return message_; }
    virtual QString className() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return utf8_.c_str(); }
    // The call stack where the exception was made (return addresses, innermost first), so that
    // an exception report can say where it came from after it has been caught.
    const std::vector<void*>& backtrace() const noexcept { return backtrace_; }

private:
    QString message_;
    std::string utf8_;
    std::vector<void*> backtrace_;
};

// A failure of a file, folder or other operating-system resource.
class IOError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EInOutError"); }
};

// Input that could not be parsed (a malformed file, bad XML, a number out of range).
class FormatError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EConvertError"); }
};

}  // namespace kvp
