#pragma once
// Windows locale ids (LCIDs) and their BCP 47 names: the system stores and exchanges languages
// by locale id, the platform's locales are named.
#include <QLocale>
#include <QString>

namespace kvp {

// The BCP 47 name of a locale id ("de-DE" for 1031); empty when the id is unknown.
QString localeNameOfId(int localeId);
// The locale id of a BCP 47 name, in any letter case and with "_" or "-"; 0 when unknown.
int localeIdOfName(const QString& name);
// The locale of a locale id; the calling thread's locale (QLocale()) for an unknown id.
QLocale localeOfId(int localeId);

}  // namespace kvp
