#pragma once
// Reading back what the log writers and dump loggers wrote.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& AText, std::ostream* AStream)
{
    *AStream << '"' << AText.toStdString() << '"';
}

namespace kvtest {

inline QByteArray ReadBytes(const QString& APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline bool WriteBytes(const QString& APath, const QByteArray& ABytes)
{
    QFile file(APath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ABytes) == ABytes.size();
}

inline QByteArray Utf16LE(const QString& AText)
{
    QByteArray bytes;
    for (QChar c : AText) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

inline QString FromUtf16LE(const QByteArray& ABytes)
{
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    return decoder.decode(ABytes);
}

// The log lines of a UTF-16LE file (each ended by CR LF; the end of the file ends the last).
inline QStringList LogLines(const QString& APath)
{
    QStringList lines = FromUtf16LE(ReadBytes(APath)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline const QByteArray Utf8Bom("\xEF\xBB\xBF");

}  // namespace kvtest
