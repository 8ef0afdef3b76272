#include "CommandCounter.h"

#include <mutex>

namespace kves {

namespace {

std::mutex& lock() {
    static std::mutex instance;
    return instance;
}
QString watched;
int counted = 0;

}  // namespace

void CommandCounter::watch(const QString& matchText) {
    std::lock_guard<std::mutex> guard(lock());
    watched = matchText;
    counted = 0;
}

void CommandCounter::clear() { watch(QString()); }

int CommandCounter::count() {
    std::lock_guard<std::mutex> guard(lock());
    return counted;
}

void CommandCounter::note(const QString& commandText) {
    std::lock_guard<std::mutex> guard(lock());
    if (!watched.isEmpty() && commandText.contains(watched, Qt::CaseInsensitive)) ++counted;
}

}  // namespace kves
