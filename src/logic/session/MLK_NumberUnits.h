#pragma once
// The fixed catalogue of number units: 109 units in 14 unit types. A number property's unit is
// a 16-bit code; every type numbers its units from type × 1000 + 1 upward. Symbols, ISO codes
// and conversion factors are fixed here; the display names of units and types and the type
// glyphs are system texts of the store, found by the keys the catalogue gives.

#include <QList>
#include <QString>
#include <cstdint>
#include <span>

// Result codes of the unit conversion.
inline constexpr int32_t NumberUnitFromUnitNotDefined = 53204;
inline constexpr int32_t NumberUnitToUnitNotDefined = 53205;
inline constexpr int32_t NumberUnitConversionFailed = 53206;
inline constexpr int32_t NumberUnitCurrencyConversion = 53207;
inline constexpr int32_t NumberUnitTypeMismatch = 53208;

// No unit, and no unit type.
inline constexpr int16_t NoNumberUnit = -1;
inline constexpr uint8_t NoNumberUnitType = 255;
inline constexpr uint8_t NumberUnitTypeCount = 14;

// How the values of a type convert between its units.
enum TlkNumberUnitConversionKind : uint8_t {
    nucNone,         // names and symbols only
    nucFactor,       // through the base unit by each unit's factor
    nucTemperature,  // through kelvin by formulas
    nucCurrency,     // not converted
};

struct TlkNumberUnit {
    int16_t Code;
    const char16_t* Symbol;
    const char16_t* ISOCode;  // currencies only
    double Factor;            // one unit in the type's base unit (0: none)
    bool Divides = false;     // the base value is the value divided by the factor
};

struct TlkNumberUnitTypeInfo {
    uint8_t Type;
    int32_t TypeTextID;       // the type's name and glyph (system text, Birthbase 0)
    int32_t FirstUnitTextID;  // the first unit's name; the others follow in code order
    TlkNumberUnitConversionKind Conversion;
};

// The type of a code: the first type t from 1 for which the code is below 1000 × (t + 1); 255
// for -1 and for 15000 and above.
uint8_t NumberUnitTypeOf(int32_t ACode);
// The type's entry; nullptr outside 1 to 14.
const TlkNumberUnitTypeInfo* NumberUnitTypeInfo(uint8_t AType);
// The units of a type, in code order (empty outside 1 to 14).
std::span<const TlkNumberUnit> NumberUnitsOfType(uint8_t AType);
// The unit of a code; nullptr for a code that names none (500, 2000, 2011, 3018, ...).
const TlkNumberUnit* FindNumberUnit(int32_t ACode);
// The Identifier of the unit's name text; -1 for a code that names no unit.
int32_t NumberUnitNameTextID(int32_t ACode);

// The conversion of a value between two units of one type, with the failure's site and text
// for the caller's message list (empty on success).
struct TlkNumberUnitConversionResult {
    int32_t Code = 1;
    double Value = 0;
    struct Message {
        QString Site;
        QString Text;
    };
    QList<Message> Messages;
};
TlkNumberUnitConversionResult ConvertNumberUnit(int32_t ASource, double AValue, int32_t ATarget);
