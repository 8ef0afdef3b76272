#include "KD_DemoOrganisation.h"

#include "KD_DemoObjectWriter.h"
#include "KD_DemoObjects.h"
#include "KD_UserNameFilter.h"

#include "MLK_AssociateDataObject.h"
#include "MLK_LanguageDataObjects.h"
#include "MLK_Meshvault.h"
#include "MLK_OrganizationDataObject.h"
#include "MLK_PersonDataObject.h"
#include "MLK_SessionLists.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_Object.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypeChoices.h"
#include "MSK_Texts.h"

#include <QImage>

#include <memory>

namespace kd {

namespace {

// A step that failed: its text names the step and carries the layer's messages.
struct DemoFailure {
    QString text;
};

[[noreturn]] void Fail(const QString& AStep, int32_t ACode, const QString& AMessages)
{
    throw DemoFailure{QStringLiteral("%1 failed (%2)%3")
                          .arg(AStep)
                          .arg(ACode)
                          .arg(AMessages.isEmpty() ? QString() : QStringLiteral(": ") + AMessages.trimmed())};
}

void Check(int32_t ACode, const QString& AStep, const QString& AMessages)
{
    if (ACode != 1)
        Fail(AStep, ACode, AMessages);
}

template <class TObject>
QString MessagesOf(const TObject& AObject)
{
    QStringList list;
    AObject.GetMessageList(list);
    return list.join(u' ');
}

// A definition's name in both languages of the organisation.
void SetNames(TskText& AText, const QString& AName, const QString& ASecondName)
{
    AText.SetTranslation(kDemoLanguage, AName, false);
    AText.SetTranslation(kDemoSecondLanguage, ASecondName, false);
}

// The demo's icons: one plain square per size, its colour derived from the name.
void GiveIcons(TskText& AName, const QString& AText)
{
    const QColor colour = QColor::fromHsv(int(qHash(AText) % 360), 160, 200);
    for (int16_t size : TextIconSizes) {
        QImage icon(size, size, QImage::Format_ARGB32);
        icon.fill(colour);
        AName.SetIcon(icon, AText);
    }
}

class Builder {
public:
    Builder(const DemoPlan& APlan, const DemoOptions& AOptions, DemoKeys& AKeys)
        : FPlan(APlan), FOptions(AOptions), FKeys(AKeys)
    {
    }

    void Run()
    {
        Login();
        TskMeshvaultADOConnection* ado = FSession->Connection()->GetADOConnection();
        ado->beginTrans();
        try {
            WriteLanguages();
            CreateOrganisation();
            Enter();
            WriteTypes();
            WritePersons();
            WriteObjects();
            WriteBulkObjects();
            if (!ado->inTransaction())
                Fail(QStringLiteral("The demo's transaction"), 0, QStringLiteral("ended before its commit"));
            ado->commitTrans();
        } catch (...) {
            if (ado->inTransaction())
                ado->RollbackTrans();
            throw;
        }
    }

    ~Builder()
    {
        if (FSession) {
            FSession->Logout();
            FSession->SetFilterExecutor(nullptr);
        }
    }

private:
    void Login()
    {
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationName = QStringLiteral("Kovalin");
        properties.ApplicationID = 1;
        properties.ApplicationFolders.DebugFilesFolder = FOptions.debugFilesFolder;
        properties.SessionName = QStringLiteral("kovalin-store demo");
        FSession = std::make_unique<TlkMeshvault>(properties);
        FSession->RegisterThread(QStringLiteral("Demo"));
        FFilter = std::make_unique<TkdUserNameFilter>(*FSession);
        FSession->SetFilterExecutor(FFilter.get());
        Check(FSession->Login(QStringLiteral("embedded:") + FOptions.folder, FOptions.database, FOptions.adminLogin,
                              FOptions.adminPassword),
              QStringLiteral("The administrator's login"), FSession->Messages());
    }

    // The demo's languages are store-wide objects; a store that has them keeps them as they are.
    void WriteLanguages()
    {
        for (int32_t code : {kDemoLanguage, kDemoSecondLanguage}) {
            if (!FSession->LanguageCodeToKey(code).IsUndefinedKey())
                continue;
            TlkLanguageDataObject language(FSession.get());
            Check(language.SetValueNumberInteger(LanguageCodePropertyKey, code),
                  QStringLiteral("The language code %1").arg(code), MessagesOf(language));
            language.SetSourceText(LanguageNamePropertyKey,
                                   code == kDemoLanguage ? QStringLiteral("English") : QStringLiteral("German"));
            Check(language.WriteComplete(SystemHomeOrganizationKey), QStringLiteral("Writing language %1").arg(code),
                  MessagesOf(language));
        }
    }

    void CreateOrganisation()
    {
        TlkOrganizationDataObject organisation(FSession.get(), nullptr, UndefinedAppKey, true);
        Check(organisation.SetValueChoice(OrganizationIsHomeOrganizationPropertyKey, 1),
              QStringLiteral("The organisation's home choice"), MessagesOf(organisation));
        Check(organisation.SetDefaultLanguage(kDemoLanguage), QStringLiteral("The organisation's language"),
              MessagesOf(organisation));
        Check(organisation.WriteComplete(SystemHomeOrganizationKey), QStringLiteral("Writing the organisation"),
              MessagesOf(organisation));
        FKeys.organisation = organisation.Key();
        for (int32_t code : {kDemoLanguage, kDemoSecondLanguage}) {
            Check(organisation.AddLanguage(code), QStringLiteral("The organisation's languages"),
                  MessagesOf(organisation));
            Check(organisation.AddFallbackLanguage(code), QStringLiteral("The organisation's fallback languages"),
                  MessagesOf(organisation));
        }
        Check(organisation.WriteComplete(SystemHomeOrganizationKey),
              QStringLiteral("Writing the organisation's languages"), MessagesOf(organisation));
    }

    void Enter()
    {
        Check(FSession->EnterHomeOrganization(FKeys.organisation, UndefinedObjectKey, true, false),
              QStringLiteral("Entering the organisation"), FSession->Messages());
    }

    void WriteTypes()
    {
        TlkObjectTypeList* list = FSession->ObjectTypeList();
        std::vector<TskObjectType*> types;
        for (const DemoType& plan : FPlan.types) {
            TskObjectType* type = list->NewNormal();
            type->CLSS = ObjectTypeClassCustom;
            type->STAT = 1;
            type->HIST = 1;
            type->HOBB = FKeys.organisation.Birthbase;
            type->HOID = FKeys.organisation.Identifier;
            SetNames(*type->Name(), plan.name, plan.secondName);
            GiveIcons(*type->Name(), plan.name);
            types.push_back(type);
        }
        FProperties.assign(FPlan.types.size(), {});
        for (size_t t = 0; t < FPlan.types.size(); ++t)
            FProperties[t].resize(FPlan.types[t].properties.size());
        // Reverse links come last: they name the link properties of the other types.
        for (const bool reverse : {false, true})
            for (size_t t = 0; t < FPlan.types.size(); ++t)
                for (size_t p = 0; p < FPlan.types[t].properties.size(); ++p)
                    if ((FPlan.types[t].properties[p].kind == DemoKind::ReverseLink) == reverse)
                        FProperties[t][p] = AddProperty(types, t, FPlan.types[t].properties[p],
                                                        int(p) == FPlan.types[t].captionProperty);
        for (const DemoVirtualType& plan : FPlan.virtualTypes) {
            TskObjectType* normal = types[size_t(plan.normalType)];
            TskObjectType* type = list->NewVirtual(normal);
            type->CLSS = ObjectTypeClassCustom;
            type->STAT = 1;
            type->HIST = 1;
            type->CAT = 0;
            type->HOBB = FKeys.organisation.Birthbase;
            type->HOID = FKeys.organisation.Identifier;
            SetNames(*type->Name(), plan.name, plan.secondName);
            GiveIcons(*type->Name(), plan.name);
            Check(type->SetValueNumberFloat(FProperties[size_t(plan.normalType)][size_t(plan.choiceProperty)],
                                            plan.choice),
                  QStringLiteral("The virtual type's fixed choice"), MessagesOf(*type));
            FVirtualTypes.push_back(type);
        }
        Check(list->Write(nullptr, nullptr, 0), QStringLiteral("Writing the object types"), list->Messages());
        for (TskObjectType* type : types)
            FKeys.types.push_back(type->Key());
        for (TskObjectType* type : FVirtualTypes)
            FKeys.virtualTypes.push_back(type->Key());
        FTargets.types = types;
        FTargets.objects = &FKeys.objects;
        for (const auto& properties : FProperties) {
            std::vector<TskObjectTypePropertyKey>& keys = FKeys.properties.emplace_back();
            for (TskObjectTypeProperty* property : properties)
                keys.push_back(property->Key());
        }
        FTargets.properties = FKeys.properties;
    }

    TskObjectTypeProperty* AddProperty(const std::vector<TskObjectType*>& ATypes, size_t ATypeIndex,
                                       const DemoProperty& APlan, bool ACaption)
    {
        TskObjectType* AType = ATypes[ATypeIndex];
        TskObjectTypeProperty* property = AType->Properties()->New();
        property->CLSS = ObjectTypeClassCustom;
        SetNames(*property->Name(), APlan.name, APlan.secondName);
        TskObjectTypePropertyType* kind = property->PropertyType();
        bool typed = false;
        switch (APlan.kind) {
            // Texts in the object's language with translations (sub-kinds 3 and 13).
            case DemoKind::ShortText:
                typed = kind->SetType(PropertyKindText, 3);
                break;
            case DemoKind::LongText:
                typed = kind->SetType(PropertyKindLongText, 13);
                break;
            case DemoKind::Number:
                typed = kind->SetType(PropertyKindNumber, 1000);
                break;
            case DemoKind::DateTime:
                typed = kind->SetType(PropertyKindDateTime, 22);
                break;
            case DemoKind::Choice:
                typed = kind->SetType(PropertyKindChoice, 31);
                break;
            case DemoKind::Link:
                typed = kind->SetType(PropertyKindObjectLink, 40) &&
                        kind->SetObjectLinkType(ATypes[size_t(APlan.linkedType)]);
                break;
            case DemoKind::ReverseLink: {
                TskObjectType* linking = ATypes[size_t(APlan.linkedType)];
                typed = kind->SetReverseObjectLinkType(
                            AType, linking, FProperties[size_t(APlan.linkedType)][size_t(APlan.linkedProperty)]) == 1;
                break;
            }
        }
        if (!typed)
            Fail(QStringLiteral("The kind of property \"%1\"").arg(APlan.name), 0, MessagesOf(*property));
        for (qsizetype c = 0; c < APlan.choices.size(); ++c) {
            TskObjectTypePropertyTypeChoice* choice = nullptr;
            Check(kind->Choices()->New(choice), QStringLiteral("A choice of \"%1\"").arg(APlan.name), QString());
            SetNames(*choice->Text(), APlan.choices[c], APlan.secondChoices.value(c));
        }
        Check(property->SetVisibleState(1, AType), QStringLiteral("The visibility of \"%1\"").arg(APlan.name),
              MessagesOf(*property));
        // The caption property is mandatory and gives the icon view its icon and detail line.
        if (ACaption) {
            Check(property->SetMandatoryState(1, AType),
                  QStringLiteral("The mandatory state of \"%1\"").arg(APlan.name), MessagesOf(*property));
            property->SetListState(3, AType);
        }
        return property;
    }

    void WritePersons()
    {
        for (size_t i = 0; i < FPlan.persons.size(); ++i) {
            const DemoPerson& plan = FPlan.persons[i];
            TlkPersonDataObject person(FSession.get());
            // A person is written with its user name, then given its login.
            person.SetUsername(plan.login);
            Check(person.WriteComplete(SystemHomeOrganizationKey), QStringLiteral("Writing person %1").arg(plan.login),
                  MessagesOf(person));
            Check(person.SetLoginAccount(SystemHomeOrganizationKey, plan.login,
                                         FOptions.personPasswords.value(qsizetype(i)), false),
                  QStringLiteral("The login of %1").arg(plan.login), MessagesOf(person));
            FKeys.persons.push_back(person.Key());
            TlkAssociateDataObject associate(FSession.get(), FKeys.organisation);
            associate.SetLinks(AssociatePersonPropertyKey, {person.Key()});
            associate.SetLanguage(kDemoLanguage);
            associate.SetFallbackLanguage(kDemoSecondLanguage);
            Check(associate.WriteComplete(SystemHomeOrganizationKey),
                  QStringLiteral("Writing the associate of %1").arg(plan.login), MessagesOf(associate));
            Check(associate.SetLoginEnabled(SystemHomeOrganizationKey, true),
                  QStringLiteral("Enabling the login of %1").arg(plan.login), MessagesOf(associate));
            if (plan.administrator)
                Check(associate.SetIsAdministrator(SystemHomeOrganizationKey, true),
                      QStringLiteral("Making %1 an administrator").arg(plan.login), MessagesOf(associate));
            FKeys.associates.push_back(associate.Key());
        }
    }

    // The objects of each type in batches of the type; links go to objects written before.
    void WriteObjects()
    {
        FKeys.objects.resize(FPlan.types.size());
        for (size_t t = 0; t < FPlan.objects.size(); ++t) {
            std::vector<std::unique_ptr<TskObject>> objects;
            for (const DemoObject& plan : FPlan.objects[t])
                objects.push_back(NewObject(plan));
            WriteBatch(objects, QStringLiteral("Writing the %1 objects").arg(FPlan.types[t].name));
            for (const auto& object : objects)
                FKeys.objects[t].push_back(object->Key());
        }
    }

    void WriteBulkObjects()
    {
        const int64_t total = FOptions.bulkObjects;
        for (int64_t done = 0; done < total;) {
            const int64_t count = std::min<int64_t>(FOptions.batchSize, total - done);
            std::vector<std::unique_ptr<TskObject>> objects;
            for (int64_t i = 0; i < count; ++i)
                objects.push_back(NewObject(MakeBulkObject(FPlan, FOptions.seed, done + i)));
            WriteBatch(objects, QStringLiteral("Writing the bulk objects"));
            done += count;
            if (FOptions.progress)
                FOptions.progress(done, total);
        }
    }

    void WriteBatch(const std::vector<std::unique_ptr<TskObject>>& AObjects, const QString& AStep)
    {
        std::vector<TskObject*> written;
        for (const auto& object : AObjects)
            written.push_back(object.get());
        TskMeshvaultConnection* connection = FSession->Connection();
        const int32_t result = WriteDemoObjects(*connection, written, SystemHomeOrganizationKey);
        if (result == 1)
            return;
        QString messages = connection->MessageList().join(u' ');
        for (TskObject* object : written)
            messages += MessagesOf(*object);
        Fail(AStep, result, messages);
    }

    std::unique_ptr<TskObject> NewObject(const DemoObject& APlan)
    {
        QString error;
        std::unique_ptr<TskObject> object = NewDemoObject(FSession->Connection(), FPlan, FTargets, APlan, error);
        if (!object)
            Fail(QStringLiteral("An object of type \"%1\"").arg(FPlan.types[size_t(APlan.type)].name), 0, error);
        return object;
    }

    const DemoPlan& FPlan;
    const DemoOptions& FOptions;
    DemoKeys& FKeys;
    std::unique_ptr<TlkMeshvault> FSession;
    std::unique_ptr<TkdUserNameFilter> FFilter;
    DemoObjectTargets FTargets;
    std::vector<TskObjectType*> FVirtualTypes;
    std::vector<std::vector<TskObjectTypeProperty*>> FProperties;  // per type and plan property
};

}  // namespace

QString BuildDemoOrganisation(const DemoPlan& APlan, const DemoOptions& AOptions, DemoKeys& AKeys)
{
    AKeys = DemoKeys{};
    try {
        Builder builder(APlan, AOptions, AKeys);
        builder.Run();
        return QString();
    } catch (const DemoFailure& failure) {
        return failure.text;
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    }
}

}  // namespace kd
