#include "UndoStack.h"

namespace kvw {

void UndoStack::Push(const QString& name, std::function<void()> undo) { steps_.push_back({name, std::move(undo)}); }

bool UndoStack::Undo() {
    if (steps_.empty()) return false;
    Step step = std::move(steps_.back());
    steps_.pop_back();
    if (step.undo) step.undo();
    return true;
}

QStringList UndoStack::Names() const {
    QStringList names;
    for (const Step& step : steps_) names << step.name;
    return names;
}

}  // namespace kvw
