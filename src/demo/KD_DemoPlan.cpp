#include "KD_DemoPlan.h"

namespace kd {

namespace {

// Type indexes of the plan, in write order.
enum : int { tCustomer, tProject, tTask, tContact, tMeasurement };

// How many objects of each type the demo holds.
constexpr int kCustomers = 40;
constexpr int kProjects = 80;
constexpr int kTasks = 160;
constexpr int kContacts = 60;

const QStringList kCompanyParts = {QStringLiteral("Alder"),   QStringLiteral("Birch"),  QStringLiteral("Cedar"),
                                   QStringLiteral("Dune"),    QStringLiteral("Ember"),  QStringLiteral("Fjord"),
                                   QStringLiteral("Granite"), QStringLiteral("Harbor"), QStringLiteral("Iris"),
                                   QStringLiteral("Juniper")};
const QStringList kCompanyForms = {QStringLiteral("Works"), QStringLiteral("Trading"), QStringLiteral("Labs"),
                                   QStringLiteral("Partners")};
const QStringList kFirstNames = {QStringLiteral("Ada"),    QStringLiteral("Bruno"), QStringLiteral("Clara"),
                                 QStringLiteral("Dmitri"), QStringLiteral("Elif"),  QStringLiteral("Farah"),
                                 QStringLiteral("Gustav"), QStringLiteral("Hana")};
const QStringList kLastNames = {QStringLiteral("Novak"),     QStringLiteral("Schmidt"), QStringLiteral("Okafor"),
                                QStringLiteral("Lindqvist"), QStringLiteral("Moreau"),  QStringLiteral("Tanaka")};
const QStringList kTopics = {QStringLiteral("website"),   QStringLiteral("warehouse"), QStringLiteral("payroll"),
                             QStringLiteral("catalogue"), QStringLiteral("audit"),     QStringLiteral("migration")};
const QStringList kSecondTopics = {QStringLiteral("Webseite"),        QStringLiteral("Lager"),
                                   QStringLiteral("Lohnbuchhaltung"), QStringLiteral("Katalog"),
                                   QStringLiteral("Prüfung"),         QStringLiteral("Umzug")};

// 2025-01-01 as days since 1899-12-30.
constexpr double kFirstDay = 45658;

// A property of a kind without choices or links, named in both languages.
DemoProperty Named(const char* AName, const char* ASecond, DemoKind AKind)
{
    DemoProperty property;
    property.name = QString::fromUtf8(AName);
    property.secondName = QString::fromUtf8(ASecond);
    property.kind = AKind;
    return property;
}
DemoProperty Text(const char* AName, const char* ASecond)
{
    return Named(AName, ASecond, DemoKind::ShortText);
}
DemoProperty LongText(const char* AName, const char* ASecond)
{
    return Named(AName, ASecond, DemoKind::LongText);
}
DemoProperty Number(const char* AName, const char* ASecond)
{
    return Named(AName, ASecond, DemoKind::Number);
}
DemoProperty Date(const char* AName, const char* ASecond)
{
    return Named(AName, ASecond, DemoKind::DateTime);
}
DemoProperty Choice(const char* AName, const char* ASecond, QStringList AChoices, QStringList ASecondChoices)
{
    return {QString::fromUtf8(AName), QString::fromUtf8(ASecond), DemoKind::Choice, std::move(AChoices),
            std::move(ASecondChoices)};
}
DemoProperty Link(const char* AName, const char* ASecond, int AType)
{
    return {QString::fromUtf8(AName), QString::fromUtf8(ASecond), DemoKind::Link, {}, {}, AType};
}
DemoProperty Reverse(const char* AName, const char* ASecond, int AType, int AProperty)
{
    return {QString::fromUtf8(AName), QString::fromUtf8(ASecond), DemoKind::ReverseLink, {}, {}, AType, AProperty};
}

std::vector<DemoType> Types()
{
    const QStringList segments{QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")};
    const QStringList secondSegments{QStringLiteral("Klein"), QStringLiteral("Mittel"), QStringLiteral("Groß")};
    const QStringList stages{QStringLiteral("Planned"), QStringLiteral("Running"), QStringLiteral("Done")};
    const QStringList secondStages{QStringLiteral("Geplant"), QStringLiteral("Laufend"), QStringLiteral("Erledigt")};
    const QStringList priorities{QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High")};
    const QStringList secondPriorities{QStringLiteral("Niedrig"), QStringLiteral("Normal"), QStringLiteral("Hoch")};
    return {
        {QStringLiteral("Customer"),
         QStringLiteral("Kunde"),
         {Text("Name", "Name"), LongText("Notes", "Notizen"), Number("Revenue", "Umsatz"),
          Date("Customer since", "Kunde seit"), Choice("Segment", "Segment", segments, secondSegments),
          Reverse("Projects", "Projekte", tProject, 5)}},
        {QStringLiteral("Project"),
         QStringLiteral("Projekt"),
         {Text("Title", "Titel"), LongText("Description", "Beschreibung"), Number("Budget", "Budget"),
          Date("Start", "Beginn"), Choice("Stage", "Phase", stages, secondStages),
          Link("Customer", "Kunde", tCustomer)}},
        {QStringLiteral("Task"),
         QStringLiteral("Aufgabe"),
         {Text("Title", "Titel"), Date("Due", "Fällig"), Choice("Priority", "Priorität", priorities, secondPriorities),
          Number("Effort (hours)", "Aufwand (Stunden)"), Link("Project", "Projekt", tProject)}},
        {QStringLiteral("Contact"),
         QStringLiteral("Kontakt"),
         {Text("Name", "Name"), Text("Mail address", "Mailadresse"), Text("Phone", "Telefon"),
          Link("Customer", "Kunde", tCustomer)}},
        {QStringLiteral("Measurement"),
         QStringLiteral("Messung"),
         {Text("Label", "Bezeichnung"), Number("Sequence", "Folge"), Number("Value A", "Wert A"),
          Number("Value B", "Wert B"), Number("Value C", "Wert C"), Number("Value D", "Wert D"),
          Date("Taken", "Gemessen"),
          Choice("Grade", "Güte", {QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor")},
                 {QStringLiteral("Gut"), QStringLiteral("Mäßig"), QStringLiteral("Schlecht")}),
          Text("Station", "Station"), Text("Comment", "Bemerkung")}},
    };
}

// Values of each kind.
DemoValue TextValue(int AProperty, const QString& AText, const QString& ASecondText = QString())
{
    DemoValue value{AProperty, AText, ASecondText, 0, 0, {}};
    return value;
}
DemoValue NumberValue(int AProperty, double ANumber)
{
    return DemoValue{AProperty, QString(), QString(), ANumber, 0, {}};
}
DemoValue ChoiceValue(int AProperty, int AChoice)
{
    return DemoValue{AProperty, QString(), QString(), 0, AChoice, {}};
}
DemoValue LinkValue(int AProperty, int AObject)
{
    return DemoValue{AProperty, QString(), QString(), 0, 0, {AObject}};
}

QString Pick(DemoRandom& ARandom, const QStringList& AList)
{
    return AList[ARandom.Below(int(AList.size()))];
}

// Every third object carries German translations of its texts.
bool Translated(int AIndex)
{
    return AIndex % 3 == 0;
}

DemoObject Customer(DemoRandom& R, int I)
{
    // One draw per statement: the order of a call's arguments is not fixed.
    const QString part = Pick(R, kCompanyParts);
    const QString form = Pick(R, kCompanyForms);
    const QString name = QStringLiteral("%1 %2 %3").arg(part, form).arg(I + 1);
    DemoObject object{tCustomer, {}};
    object.values.push_back(TextValue(0, name));
    object.values.push_back(TextValue(1, QStringLiteral("Customer since the first %1 order.").arg(Pick(R, kTopics)),
                                      Translated(I) ? QStringLiteral("Kunde seit dem ersten Auftrag.") : QString()));
    object.values.push_back(NumberValue(2, double(10000 + R.Below(990000))));
    object.values.push_back(NumberValue(3, kFirstDay - R.Below(2000)));
    object.values.push_back(ChoiceValue(4, R.Below(3)));
    return object;
}

DemoObject Project(DemoRandom& R, int I)
{
    const int topic = R.Below(int(kTopics.size()));
    DemoObject object{tProject, {}};
    object.values.push_back(
        TextValue(0, QStringLiteral("New %1 %2").arg(kTopics[topic]).arg(I + 1),
                  Translated(I) ? QStringLiteral("Neue %1 %2").arg(kSecondTopics[topic]).arg(I + 1) : QString()));
    object.values.push_back(TextValue(1, QStringLiteral("Replaces the old %1.").arg(kTopics[topic])));
    object.values.push_back(NumberValue(2, double(5000 + 500 * R.Below(200))));
    object.values.push_back(NumberValue(3, kFirstDay + R.Below(365)));
    object.values.push_back(ChoiceValue(4, R.Below(3)));
    object.values.push_back(LinkValue(5, I % kCustomers));
    return object;
}

DemoObject Task(DemoRandom& R, int I)
{
    DemoObject object{tTask, {}};
    object.values.push_back(TextValue(0, QStringLiteral("Step %1: %2").arg(I + 1).arg(Pick(R, kTopics)),
                                      Translated(I) ? QStringLiteral("Schritt %1").arg(I + 1) : QString()));
    object.values.push_back(NumberValue(1, kFirstDay + 30 + R.Below(400) + 0.5));
    object.values.push_back(ChoiceValue(2, R.Below(3)));
    object.values.push_back(NumberValue(3, double(1 + R.Below(80))));
    object.values.push_back(LinkValue(4, I % kProjects));
    return object;
}

DemoObject Contact(DemoRandom& R, int I)
{
    const QString first = Pick(R, kFirstNames);
    const QString last = Pick(R, kLastNames);
    DemoObject object{tContact, {}};
    object.values.push_back(TextValue(0, first + QLatin1Char(' ') + last));
    object.values.push_back(TextValue(1, QStringLiteral("%1.%2@example.com").arg(first.toLower(), last.toLower())));
    object.values.push_back(TextValue(2, QStringLiteral("+1 555 %1").arg(1000 + R.Below(9000))));
    object.values.push_back(LinkValue(3, R.Below(kCustomers)));
    return object;
}

}  // namespace

uint64_t DemoRandom::Next()
{
    // splitmix64
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

DemoPlan MakeDemoPlan(uint32_t ASeed)
{
    DemoPlan plan;
    plan.organisationName = QStringLiteral("Kovalin Demo");
    plan.types = Types();
    plan.virtualTypes = {{QStringLiteral("Running project"), QStringLiteral("Laufendes Projekt"), tProject, 4, 1}};
    plan.persons = {{QStringLiteral("demo.admin"), QStringLiteral("Dana Admin"), true},
                    {QStringLiteral("demo.anna"), QStringLiteral("Anna User"), false},
                    {QStringLiteral("demo.ben"), QStringLiteral("Ben User"), false}};
    plan.bulkType = tMeasurement;
    DemoRandom random(ASeed);
    plan.objects.resize(plan.types.size());
    const std::pair<int, DemoObject (*)(DemoRandom&, int)> makers[] = {
        {kCustomers, Customer}, {kProjects, Project}, {kTasks, Task}, {kContacts, Contact}};
    for (size_t t = 0; t < std::size(makers); ++t)
        for (int i = 0; i < makers[t].first; ++i)
            plan.objects[t].push_back(makers[t].second(random, i));
    return plan;
}

DemoObject MakeBulkObject(const DemoPlan& APlan, uint32_t ASeed, int64_t AIndex)
{
    DemoRandom R(uint64_t(ASeed) * 1000003ull + uint64_t(AIndex));
    DemoObject object{APlan.bulkType, {}};
    object.values.push_back(TextValue(0, QStringLiteral("Measurement %1").arg(AIndex + 1)));
    object.values.push_back(NumberValue(1, double(AIndex + 1)));
    for (int p = 2; p < 6; ++p)
        object.values.push_back(NumberValue(p, R.Below(100000) / 100.0));
    object.values.push_back(NumberValue(6, kFirstDay + R.Below(100000) / 100.0));
    object.values.push_back(ChoiceValue(7, R.Below(3)));
    object.values.push_back(TextValue(8, QStringLiteral("Station %1").arg(1 + R.Below(12))));
    object.values.push_back(
        TextValue(9, R.Below(4) == 0 ? QStringLiteral("Checked twice") : QStringLiteral("Routine")));
    return object;
}

}  // namespace kd
