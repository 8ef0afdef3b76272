#pragma once
// Facts about this machine and user that the system records with logins and licences.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvp {

// The machine's host name.
QString computerName();
// The login name of the effective user (password database, then $USER, then $LOGNAME).
QString userName();

// Hardware addresses of the network interfaces other than loopback, as "AA-BB-CC-DD-EE-FF",
// without duplicates or all-zero addresses, ordered by interface index then name, so that
// repeated calls on one machine give the same list.
QStringList macAddresses();
// The first of macAddresses(), or empty when there is none.
QString primaryMacAddress();

// "aa:bb:cc:dd:ee:ff" (or raw bytes given as text with any of ":-." separators) as
// "AA-BB-CC-DD-EE-FF"; empty when the text is not six bytes in hex.
QString formatMacAddress(const QString& hardwareAddress);

}  // namespace kvp
