#pragma once
// A fixed result set for the grid tests: six people with a city, an amount (one NULL), a date
// (days since 1899-12-30) and a note (one NULL).
#include "DbTypes.h"

#include <memory>

namespace kvtest {

enum GridField { fName, fCity, fAmount, fDate, fNote };

inline kvp::db::RecordSetPtr gridPeople() {
    auto rs = std::make_shared<kvp::db::RecordSet>();
    using namespace kvp::db;
    rs->fields = {{"Name", ftWideString, 50}, {"City", ftWideString, 50}, {"Amount", ftInteger, 0},
                  {"Date", ftDateTime, 0}, {"Note", ftWideString, 50}};
    const QVariant null;
    rs->rows = {
        {QString("Anna"), QString("Oslo"), 10, 45000.0, QString("red")},
        {QString("bob"), QString("Bergen"), 20, 45010.0, null},
        {QString("Carl"), QString("Oslo"), 30, 45020.0, QString("blue")},
        {QString("anders"), QString("Bergen"), 5, 45030.0, QString("green")},
        {QString("Dora"), QString("Oslo"), null, 45040.0, QString("red")},
        {QString("Eve"), QString("Tromsø"), 15, 45005.0, QString("red")},
    };
    return rs;
}

}  // namespace kvtest
