#include "MLK_NumberUnits.h"

#include <QList>

#include <array>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double DegreeInRadians = 0.017453292519943295;
constexpr double KelvinOfZeroCelsius = 273.15;
constexpr double FahrenheitZeroInRankine = 459.67;
constexpr double KelvinPerFahrenheitDegree = 0.5555555555555556;
constexpr double FahrenheitDegreesPerKelvin = 1.8;
constexpr double FahrenheitOfZeroCelsius = 32;

constexpr std::array<TlkNumberUnitTypeInfo, NumberUnitTypeCount> Types{{
    {1, 428, 437, nucFactor},  // angle
    {2, 378, 383, nucFactor},  // area
    {3, 379, 393, nucCurrency},  // currency
    {4, 429, 439, nucFactor},  // data size
    {5, 430, 448, nucFactor},  // energy
    {6, 431, 454, nucFactor},  // frequency
    {7, 382, 420, nucFactor},  // length
    {8, 432, 460, nucNone},  // power
    {9, 433, 463, nucNone},  // pressure
    {10, 434, 472, nucNone},  // speed
    {11, 380, 410, nucTemperature},  // temperature
    {12, 381, 413, nucFactor},  // time
    {13, 435, 481, nucNone},  // volume
    {14, 436, 495, nucNone},  // mass
}};

// Sorted by code; each type's units are consecutive from type × 1000 + 1.
constexpr TlkNumberUnit Units[] = {
    {1001, u"°", u"", 0.017453292519943295},
    {1002, u"rad", u"", 1},
    {2001, u"in²", u"", 0.00064516},
    {2002, u"ft²", u"", 0.09290304},
    {2003, u"yd²", u"", 0.83612736},
    {2004, u"mi²", u"", 2589988.1},
    {2005, u"mm²", u"", 1e-06},
    {2006, u"cm²", u"", 0.0001},
    {2007, u"m²", u"", 1},
    {2008, u"km²", u"", 1000000},
    {2009, u"ha", u"", 10000},
    {2010, u"A", u"", 4046.8564},
    {3001, u"€", u"EUR", 0},
    {3002, u"$", u"USD", 0},
    {3003, u"£", u"GBP", 0},
    {3004, u"Fr", u"CHF", 0},
    {3005, u"kr", u"SEK", 0},
    {3006, u"$", u"ARS", 0},
    {3007, u"$", u"AUD", 0},
    {3008, u"R$", u"BRL", 0},
    {3009, u"$", u"CAD", 0},
    {3010, u"¥", u"CNY", 0},
    {3011, u"kr", u"DKK", 0},
    {3012, u"$", u"NZD", 0},
    {3013, u"kr", u"NOK", 0},
    {3014, u"₹", u"INR", 0},
    {3015, u"zł", u"PLN", 0},
    {3016, u"L", u"RON", 0},
    {3017, u"руб.", u"RUB", 0},
    {4001, u"bit", u"", 1},
    {4002, u"Kb", u"", 1024},
    {4003, u"Mb", u"", 1048576},
    {4004, u"B", u"", 8},
    {4005, u"KB", u"", 8192},
    {4006, u"MB", u"", 8388608},
    {4007, u"GB", u"", 8589934592},
    {4008, u"TB", u"", 8796093022208},
    {4009, u"PB", u"", 9007199254740992},
    {5001, u"BTU", u"", 1055.05585262},
    {5002, u"kWh", u"", 3600000},
    {5003, u"Wh", u"", 3600},
    {5004, u"kcal", u"", 4186.8},
    {5005, u"cal", u"", 4.1868},
    {5006, u"J", u"", 1},
    {6001, u"Hz", u"", 1},
    {6002, u"kHz", u"", 1000},
    {6003, u"MHz", u"", 1000000},
    {6004, u"GHz", u"", 1000000000},
    {6005, u"rad/s", u"", 0.1591549431},
    {6006, u"rpm", u"", 60, true},
    {7001, u"in", u"", 0.0254},
    {7002, u"ft", u"", 0.3048},
    {7003, u"yd", u"", 0.9144},
    {7004, u"mi", u"", 1609.344},
    {7005, u"mm", u"", 0.001},
    {7006, u"cm", u"", 0.01},
    {7007, u"m", u"", 1},
    {7008, u"km", u"", 1000},
    {8001, u"hp", u"", 0},
    {8002, u"kW", u"", 0},
    {8003, u"W", u"", 0},
    {9001, u"psf", u"", 0},
    {9002, u"psi", u"", 0},
    {9003, u"atm", u"", 0},
    {9004, u"bar", u"", 0},
    {9005, u"mbar", u"", 0},
    {9006, u"MPa", u"", 0},
    {9007, u"kPa", u"", 0},
    {9008, u"hPa", u"", 0},
    {9009, u"Pa", u"", 0},
    {10001, u"knot", u"", 0},
    {10002, u"mph", u"", 0},
    {10003, u"mi/min", u"", 0},
    {10004, u"ft/min", u"", 0},
    {10005, u"ft/s", u"", 0},
    {10006, u"km/h", u"", 0},
    {10007, u"km/min", u"", 0},
    {10008, u"m/s", u"", 0},
    {10009, u"Ma", u"", 0},
    {11001, u"°C", u"", 0},
    {11002, u"°F", u"", 0},
    {11003, u"K", u"", 0},
    {12001, u"y", u"", 31557600},
    {12002, u"wk", u"", 604800},
    {12003, u"d", u"", 86400},
    {12004, u"h", u"", 3600},
    {12005, u"min", u"", 60},
    {12006, u"s", u"", 1},
    {12007, u"ms", u"", 0.001},
    {13001, u"yd³", u"", 0},
    {13002, u"in³", u"", 0},
    {13003, u"ft³", u"", 0},
    {13004, u"gal", u"", 0},
    {13005, u"cup", u"", 0},
    {13006, u"fl oz", u"", 0},
    {13007, u"tbsp", u"", 0},
    {13008, u"tsp", u"", 0},
    {13009, u"m³", u"", 0},
    {13010, u"cc", u"", 0},
    {13011, u"L", u"", 0},
    {13012, u"dL", u"", 0},
    {13013, u"cL", u"", 0},
    {13014, u"mL", u"", 0},
    {14001, u"T", u"", 0},
    {14002, u"kg", u"", 0},
    {14003, u"g", u"", 0},
    {14004, u"mg", u"", 0},
    {14005, u"oz", u"", 0},
    {14006, u"lb", u"", 0},
};

constexpr int16_t Kelvin = 11003;
constexpr int16_t Celsius = 11001;
constexpr int16_t Fahrenheit = 11002;

// The value in the type's base unit; false when the unit has no conversion.
bool ToBase(const TlkNumberUnitTypeInfo& AType, const TlkNumberUnit* AUnit, double AValue, double& ABase)
{
    if (!AUnit)
        return false;
    if (AType.Conversion == nucFactor && AUnit->Factor != 0) {
        ABase = AUnit->Divides ? AValue / AUnit->Factor : AValue * AUnit->Factor;
        return true;
    }
    if (AType.Conversion != nucTemperature)
        return false;
    switch (AUnit->Code) {
    case Celsius: ABase = AValue + KelvinOfZeroCelsius; return true;
    case Fahrenheit: ABase = (AValue + FahrenheitZeroInRankine) * KelvinPerFahrenheitDegree; return true;
    case Kelvin: ABase = AValue; return true;
    default: return false;
    }
}

bool FromBase(const TlkNumberUnitTypeInfo& AType, const TlkNumberUnit* AUnit, double ABase, double& AValue)
{
    if (!AUnit)
        return false;
    if (AType.Conversion == nucFactor && AUnit->Factor != 0) {
        AValue = AUnit->Divides ? ABase * AUnit->Factor : ABase / AUnit->Factor;
        return true;
    }
    if (AType.Conversion != nucTemperature)
        return false;
    const double celsius = ABase - KelvinOfZeroCelsius;
    switch (AUnit->Code) {
    case Celsius: AValue = celsius; return true;
    case Fahrenheit: AValue = celsius * FahrenheitDegreesPerKelvin + FahrenheitOfZeroCelsius; return true;
    case Kelvin: AValue = ABase; return true;
    default: return false;
    }
}

}  // namespace

uint8_t NumberUnitTypeOf(int32_t ACode)
{
    if (ACode == NoNumberUnit)
        return NoNumberUnitType;
    for (uint8_t type = 1; type <= NumberUnitTypeCount; ++type)
        if (ACode < 1000 * (type + 1))
            return type;
    return NoNumberUnitType;
}

const TlkNumberUnitTypeInfo* NumberUnitTypeInfo(uint8_t AType)
{
    if (AType < 1 || AType > NumberUnitTypeCount)
        return nullptr;
    return &Types[AType - 1];
}

std::span<const TlkNumberUnit> NumberUnitsOfType(uint8_t AType)
{
    if (!NumberUnitTypeInfo(AType))
        return {};
    const TlkNumberUnit* first = std::begin(Units);
    while (first != std::end(Units) && first->Code / 1000 != AType)
        ++first;
    const TlkNumberUnit* last = first;
    while (last != std::end(Units) && last->Code / 1000 == AType)
        ++last;
    return {first, last};
}

const TlkNumberUnit* FindNumberUnit(int32_t ACode)
{
    const uint8_t type = NumberUnitTypeOf(ACode);
    const std::span<const TlkNumberUnit> units = NumberUnitsOfType(type);
    const int64_t index = int64_t(ACode) - (int64_t(type) * 1000 + 1);
    if (index < 0 || index >= int64_t(units.size()))
        return nullptr;
    return &units[size_t(index)];
}

int32_t NumberUnitNameTextID(int32_t ACode)
{
    const TlkNumberUnit* unit = FindNumberUnit(ACode);
    if (!unit)
        return -1;
    const uint8_t type = NumberUnitTypeOf(ACode);
    return NumberUnitTypeInfo(type)->FirstUnitTextID + (ACode - (type * 1000 + 1));
}

TlkNumberUnitConversionResult ConvertNumberUnit(int32_t ASource, double AValue, int32_t ATarget)
{
    TlkNumberUnitConversionResult result;
    const auto fail = [&result](int32_t ACode, const char* ASite, const QString& AText) {
        result.Code = ACode;
        result.Messages.append({QString::fromLatin1(ASite), AText});
    };
    const uint8_t type = NumberUnitTypeOf(ASource);
    if (type != NumberUnitTypeOf(ATarget)) {
        fail(NumberUnitTypeMismatch, "NUC1", QStringLiteral("UnitType mismatch"));
        return result;
    }
    const TlkNumberUnitTypeInfo* info = NumberUnitTypeInfo(type);
    if (info && info->Conversion == nucCurrency) {
        fail(NumberUnitCurrencyConversion, "NUC2", QStringLiteral("Currency conversion not implemented"));
        return result;
    }
    try {
        double base = 0;
        if (!info || !ToBase(*info, FindNumberUnit(ASource), AValue, base))
            fail(NumberUnitFromUnitNotDefined, "NUC5", QStringLiteral("FromUnit not defined"));
        double converted = 0;
        if (!info || !FromBase(*info, FindNumberUnit(ATarget), base, converted)) {
            fail(NumberUnitToUnitNotDefined, "NUC4", QStringLiteral("ToUnit not defined"));
            return result;
        }
        if (!std::isfinite(converted) && std::isfinite(AValue))
            throw std::overflow_error("Floating point overflow");
        result.Value = converted;
    } catch (const std::exception& E) {
        fail(NumberUnitConversionFailed, "NUC3", QStringLiteral("Unit conversion failed: ") + QString::fromUtf8(E.what()));
    }
    return result;
}
