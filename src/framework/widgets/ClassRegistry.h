#pragma once
// The registry of diagram control classes: each class is known by an identifier and a class
// name, shown with a caption in a category, and made by its factory. Registering a known
// identifier again refreshes its entry, so a later class replaces an earlier one.
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace kvw {

class DiagramControl;

struct ControlClass {
    QString identifier;
    QString className;
    QString caption;
    QString category;
    std::function<std::unique_ptr<DiagramControl>()> create;
};

class ClassRegistry {
public:
    // The registry the organizers share.
    static ClassRegistry& Global();

    void Register(ControlClass entry);
    // Looks up by identifier first, then by class name.
    const ControlClass* Find(const QString& identifierOrClassName) const;
    // A new control of the class, none for an unknown identifier or class name.
    std::unique_ptr<DiagramControl> Create(const QString& identifierOrClassName) const;
    QVector<ControlClass> Entries() const { return entries_; }

private:
    QVector<ControlClass> entries_;
};

}  // namespace kvw
