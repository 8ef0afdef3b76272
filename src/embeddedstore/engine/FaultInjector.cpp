#include "FaultInjector.h"

#include <QList>

#include <mutex>

namespace kves {

namespace {

struct ArmedFault {
    QString matchText;
    FaultKind kind;
    int passes;
};

struct FaultList {
    std::mutex mutex;
    QList<ArmedFault> faults;
};

FaultList& faultList() {
    static FaultList list;
    return list;
}

}  // namespace

void FaultInjector::armFault(const QString& matchText, FaultKind kind, int passes) {
    FaultList& list = faultList();
    std::lock_guard lock(list.mutex);
    list.faults.append(ArmedFault{matchText, kind, passes});
}

int FaultInjector::passesLeft() {
    FaultList& list = faultList();
    std::lock_guard lock(list.mutex);
    return list.faults.isEmpty() ? 0 : list.faults.first().passes;
}

void FaultInjector::clear() {
    FaultList& list = faultList();
    std::lock_guard lock(list.mutex);
    list.faults.clear();
}

int FaultInjector::armedCount() {
    FaultList& list = faultList();
    std::lock_guard lock(list.mutex);
    return static_cast<int>(list.faults.size());
}

std::optional<FaultKind> FaultInjector::take(const QString& commandText) {
    FaultList& list = faultList();
    std::lock_guard lock(list.mutex);
    for (qsizetype i = 0; i < list.faults.size(); ++i) {
        if (commandText.contains(list.faults[i].matchText, Qt::CaseInsensitive)) {
            if (list.faults[i].passes > 0) {
                --list.faults[i].passes;
                return std::nullopt;
            }
            const FaultKind kind = list.faults[i].kind;
            list.faults.removeAt(i);
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace kves
