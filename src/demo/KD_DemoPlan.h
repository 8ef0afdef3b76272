#pragma once
// What the demo organisation holds, as data: its object types with their properties (every
// kind the model has: short and long text with a translation, number, date-time, choice, link
// to another type and its reverse link, a virtual type), its persons, and the objects with
// their values, all derived from a seed so that one seed always gives the same demo. The
// writing is elsewhere (KD_DemoOrganisation); this unit only declares and derives.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace kd {

// The languages of the demo: its texts are English, some objects have German translations.
inline constexpr int32_t kDemoLanguage = 1033;
inline constexpr int32_t kDemoSecondLanguage = 1031;

enum class DemoKind { ShortText, LongText, Number, DateTime, Choice, Link, ReverseLink };

struct DemoProperty {
    QString name;
    QString secondName;  // the name in the second language
    DemoKind kind;
    QStringList choices;        // Choice
    QStringList secondChoices;  // the choices in the second language
    int linkedType = -1;        // Link: index of the linked type; ReverseLink: index of the linking type
    int linkedProperty = -1;    // ReverseLink: index of the link property in the linking type
};

struct DemoType {
    QString name;
    QString secondName;
    std::vector<DemoProperty> properties;
    int captionProperty = 0;  // the short text that gives the object's caption
};

// A virtual type: a normal type with one choice fixed.
struct DemoVirtualType {
    QString name;
    QString secondName;
    int normalType;
    int choiceProperty;
    int choice;
};

// One value of an object; which member counts follows the property's kind.
struct DemoValue {
    int property;  // index in the type's properties
    QString text;
    QString secondText;  // the translation in the second language; empty: none
    double number = 0;
    int choice = 0;
    std::vector<int> links;  // indexes of objects of the linked type
};

struct DemoObject {
    int type;
    std::vector<DemoValue> values;
};

struct DemoPerson {
    QString login;
    QString name;
    bool administrator;
};

// The whole demo for a seed: types, persons and the objects of each type, in write order
// (a linked type before the types that link to it).
struct DemoPlan {
    QString organisationName;
    std::vector<DemoType> types;
    std::vector<DemoVirtualType> virtualTypes;
    std::vector<DemoPerson> persons;
    std::vector<std::vector<DemoObject>> objects;  // per type

    // The type of --objects N (ten values each) and its index.
    int bulkType = -1;
};

DemoPlan MakeDemoPlan(uint32_t ASeed);

// The i-th object of the bulk type for --objects (ten values, no links), derived from seed and
// index so that batches need not keep the earlier ones.
DemoObject MakeBulkObject(const DemoPlan& APlan, uint32_t ASeed, int64_t AIndex);

// A small generator of our own, the same on every platform and library (the standard
// distributions are not).
class DemoRandom {
public:
    explicit DemoRandom(uint64_t ASeed) : FState(ASeed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t Next();
    int Below(int ABound) { return int(Next() % uint64_t(ABound)); }

private:
    uint64_t FState;
};

}  // namespace kd
