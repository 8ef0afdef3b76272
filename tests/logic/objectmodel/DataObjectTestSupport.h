#pragma once
// The data objects' tests: a session over a fresh store holding the built-in types the objects
// are made of, a double of the store's text and link values (which the store-level object does
// not carry yet), and a filter double that answers the user-name questions from those values.
#include "../session/HomeOrganizationTestSupport.h"

#include "MLK_DataObject.h"
#include "MLK_Globals.h"
#include "MSK_MeshvaultDatasets.h"

#include <map>

namespace kvtest {

// Text and link values kept per object and property, as written; a property counts as present
// when the object's type has it.
class DataObjectValuesDouble : public IlkDataObjectValues {
public:
    using Slot = std::pair<QString, QString>;  // object key text, property key text

    std::optional<QString> SourceText(const TskObject& AObject, const TskObjectTypePropertyKey& AKey) override
    {
        if (!AObject.PropertyByTypeKey(AKey))
            return std::nullopt;
        const auto it = Texts.find(SlotOf(AObject.Key(), AKey));
        return it == Texts.end() ? QString() : it->second;
    }
    bool SetSourceText(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const QString& AText) override
    {
        if (!AObject.PropertyByTypeKey(AKey))
            return false;
        Texts[SlotOf(AObject.Key(), AKey)] = AText;
        return true;
    }
    std::optional<TskObjectKeys> Links(const TskObject& AObject, const TskObjectTypePropertyKey& AKey) override
    {
        if (!AObject.PropertyByTypeKey(AKey))
            return std::nullopt;
        const auto it = LinkValues.find(SlotOf(AObject.Key(), AKey));
        return it == LinkValues.end() ? TskObjectKeys() : it->second;
    }
    bool SetLinks(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const TskObjectKeys& AKeys) override
    {
        if (!AObject.PropertyByTypeKey(AKey))
            return false;
        LinkValues[SlotOf(AObject.Key(), AKey)] = AKeys;
        return true;
    }
    std::optional<QByteArray> FileContent(const TskObject& AObject, const TskObjectTypePropertyKey& AKey) override
    {
        const auto it = Files.find(SlotOf(AObject.Key(), AKey));
        if (!AObject.PropertyByTypeKey(AKey) || it == Files.end())
            return std::nullopt;
        return it->second;
    }
    bool SetFileContent(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const QByteArray& AContent,
                        const QString& AFileName) override
    {
        if (!AObject.PropertyByTypeKey(AKey))
            return false;
        Files[SlotOf(AObject.Key(), AKey)] = AContent;
        FileNames[SlotOf(AObject.Key(), AKey)] = AFileName;
        return true;
    }
    int32_t WriteSingleProperty(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const TskObjectKey&) override
    {
        ++SingleWrites;
        return AObject.PropertyByTypeKey(AKey) ? 1 : 131;
    }

    void SetText(const TskObjectKey& AObject, const TskObjectTypePropertyKey& AKey, const QString& AText)
    {
        Texts[SlotOf(AObject, AKey)] = AText;
    }
    QString Text(const TskObjectKey& AObject, const TskObjectTypePropertyKey& AKey) const
    {
        const auto it = Texts.find(SlotOf(AObject, AKey));
        return it == Texts.end() ? QString() : it->second;
    }
    // The persons whose user name (property 13) is AName in any letter case.
    TskObjectKeys PersonsNamed(const QString& AName) const
    {
        TskObjectKeys keys;
        for (const auto& [slot, text] : Texts)
            if (slot.second == QString(OTPKeyToMeshvaultOTPKey(TskObjectTypePropertyKey{0, 13})) &&
                text.compare(AName, Qt::CaseInsensitive) == 0)
                keys.append(MeshvaultOKeyToOKey(slot.first));
        return keys;
    }

    std::map<Slot, QString> Texts;
    std::map<Slot, TskObjectKeys> LinkValues;
    std::map<Slot, QByteArray> Files;
    std::map<Slot, QString> FileNames;
    int SingleWrites = 0;

private:
    static Slot SlotOf(const TskObjectKey& AObject, const TskObjectTypePropertyKey& AKey)
    {
        return {QString(OKeyToMeshvaultOKey(AObject)), QString(OTPKeyToMeshvaultOTPKey(AKey))};
    }
};

// Answers every filter on user names with the persons of that name among the values.
class UserNameFilterDouble : public IlkFilterExecutor {
public:
    UserNameFilterDouble(TlkMeshvault& ASession, DataObjectValuesDouble& AValues) : FSession(ASession), FValues(AValues) {}

    int32_t Execute(const TlkInternalFilter& AFilter, TskMeshvaultADODataset& ADataset, QList<uint8_t>& AColumnKinds,
                    QStringList&) override
    {
        QStringList selects;
        for (const TskObjectKey& key : FValues.PersonsNamed(AFilter.Rule.ValueText.value_or(QString())))
            selects << QStringLiteral("SELECT N'%1' AS [KEY]").arg(QString(OKeyToMeshvaultOKey(key)));
        if (selects.isEmpty())
            selects << QStringLiteral("SELECT [KEY] FROM (SELECT N'' AS [KEY]) x WHERE [KEY] <> N''");
        ADataset.SetConnection(FSession.Connection()->GetADOConnection());
        ADataset.Command().setCommandType(kvp::db::cmdText);
        ADataset.Command().setCommandText(selects.join(QStringLiteral(" UNION ALL ")));
        ADataset.Open();
        AColumnKinds = {FilterColumnKey};
        return 1;
    }

private:
    TlkMeshvault& FSession;
    DataObjectValuesDouble& FValues;
};

class DataObjectTest : public HomeOrganizationStoreTest {
protected:
    void SetUp() override
    {
        HomeOrganizationStoreTest::SetUp();
        RegisterDataObjectValues(&values);
        StoreBuiltInType(PersonType, {{13, 0}, {688, 0}});
        StoreBuiltInType(LanguageType, {{23, 1}, {24, 0}, {25, 4}});
        StoreBuiltInType(13, {{28, 4}});
        StoreBuiltInType(14, {{29, 5}, {30, 5}, {31, 5}, {32, 5}, {33, 5}, {34, 5}, {35, 5}});
        StoreBuiltInType(AssociateType, {{212, 3}, {214, 3}, {12, 4}, {9, 4}, {243, 4}, {279, 4}, {26, 4}});
        StoreBuiltInType(OrganizationType, {{213, 3}, {317, 3}, {36, 4}, {37, 4}, {676, 1}, {413, 9}, {708, 1},
                                            {606, 0}, {683, 0}, {684, 0}, {685, 0}, {686, 0}});
    }
    void TearDown() override
    {
        session.reset();
        RegisterDataObjectValues(nullptr);
        HomeOrganizationStoreTest::TearDown();
    }

    // A built-in type (0, 0, AType) with its properties (0, id) of a property type of their kind.
    void StoreBuiltInType(int32_t AType, const QList<std::pair<int32_t, int32_t>>& AProperties)
    {
        const int32_t typeText = 9000 + AType;
        StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (0, ?)"), {{typeText}});
        StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (0, ?, 0, 0, 0, 0, ?)"),
                  {{typeText, QStringLiteral("Type %1").arg(AType)}});
        StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                                 " OT_HIST, OT_CAT) VALUES (0, ?, 0, 0, 0, 1, 1, 0, ?, 0, 0)"),
                  {{AType, typeText}});
        for (const auto& [id, kind] : AProperties) {
            const int32_t text = 10000 + id;
            const int32_t propertyType = 20000 + AType * 1000 + id;
            StoreRows(QStringLiteral("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (0, ?)"), {{text}});
            StoreRows(QStringLiteral("INSERT OR IGNORE INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                     " VALUES (0, ?, 0, 0, 0, 0, ?)"),
                      {{text, QStringLiteral("Property %1").arg(id)}});
            StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP,"
                                     " OTPT_STYP, OTPT_CLSS, OTPT_PROP) VALUES (0, ?, 0, 0, 0, ?, 0, 0, '')"),
                      {{propertyType, kind}});
            StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID,"
                                     " OTP_CLSS, OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (0, ?, 0, ?, 0, 0, 0,"
                                     " 0, 0, ?, 0, ?)"),
                      {{id, AType, text, propertyType}});
        }
    }

    // A person object with a value row for each of its properties; its user name in the values.
    void StorePerson(const TskObjectKey& AKey, const QString& AUsername)
    {
        AddObject(AKey, PersonType, TskObjectKey::Create(0, 0));
        for (int32_t property : {13, 688})
            AddValue(AKey, property, QVariant(), QVariant());
        values.SetText(AKey, TskObjectTypePropertyKey{0, 13}, AUsername);
    }

    TlkMeshvault& LoggedInSession(const QString& AUser = StoreAdmin, const QString& APassword = StoreAdminPassword)
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s, AUser, APassword), 1) << s.Messages().toStdString();
        filters = std::make_unique<UserNameFilterDouble>(s, values);
        s.SetFilterExecutor(filters.get());
        return s;
    }

    DataObjectValuesDouble values;
    std::unique_ptr<UserNameFilterDouble> filters;
};

}  // namespace kvtest
