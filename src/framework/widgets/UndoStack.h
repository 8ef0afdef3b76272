#pragma once
// A named undo stack: each step is pushed with a name the user sees ("Move", "Resize") and the
// action that takes it back; undoing runs the newest step's action and drops it.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kvw {

class UndoStack {
public:
    void Push(const QString& name, std::function<void()> undo);
    // Takes back the newest step; false when there is none.
    bool Undo();
    void Clear() { steps_.clear(); }
    bool IsEmpty() const { return steps_.empty(); }
    // The names, oldest first.
    QStringList Names() const;
    QString NextUndoName() const { return steps_.empty() ? QString() : steps_.back().name; }

private:
    struct Step {
        QString name;
        std::function<void()> undo;
    };
    std::vector<Step> steps_;
};

}  // namespace kvw
