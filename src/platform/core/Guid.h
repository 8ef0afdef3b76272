#pragma once
// Globally unique ids in the system's text form: braced, upper case,
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <QString>
#include <QUuid>

namespace kvp {

class Guid {
public:
    Guid() = default;  // the null GUID
    explicit Guid(const QUuid& uuid) : uuid_(uuid) {}

    static Guid create();
    static Guid null() { return Guid(); }

    // Accepts the braced and the unbraced form, any letter case, nothing around it.
    static bool tryParse(const QString& text, Guid& result);
    // As tryParse, but a malformed text raises FormatError.
    static Guid parse(const QString& text);

    QString toString() const;
    bool isNull() const { return uuid_.isNull(); }
    const QUuid& uuid() const { return uuid_; }

    friend bool operator==(const Guid& a, const Guid& b) { return a.uuid_ == b.uuid_; }
    friend bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }

private:
    QUuid uuid_;
};

// Shorthands for the common text round trips.
QString newGuidText();
QString nullGuidText();

}  // namespace kvp
