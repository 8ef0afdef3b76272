#pragma once
#include <QString>
#include <exception>
#include <string>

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

private:
    QString message_;
    std::string utf8_;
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
