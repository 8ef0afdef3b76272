#pragma once
// Home organizations, associates and languages put straight into a fresh store as the objects
// the store answers from: object rows of the built-in types, one value version per property,
// and the link rows of link values.
#include "MeshvaultSessionTestSupport.h"

#include "MLK_Globals.h"

namespace kvtest {

// Keys compared in tests, printed as their text form.
struct KeyText {
    QString Text;
    bool operator==(const KeyText&) const = default;
};
inline KeyText K(const TskObjectKey& AKey) { return KeyText{QString(OKeyToMeshvaultOKey(AKey))}; }
inline void PrintTo(const KeyText& AKey, std::ostream* AStream) { *AStream << AKey.Text.toStdString(); }

// Built-in object types and properties the rows use.
inline constexpr int32_t OrganizationType = 3;
inline constexpr int32_t AssociateType = 6;
inline constexpr int32_t LanguageType = 12;
inline constexpr int32_t PersonType = 1;
inline constexpr int32_t LanguageCodeProperty = 23;
inline constexpr int32_t OrganizationLanguagesProperty = 36;
inline constexpr int32_t OrganizationFallbackLanguagesProperty = 37;
inline constexpr int32_t HomeOrganizationChoice = 213;
inline constexpr int32_t AssociateLanguageProperty = 12;
inline constexpr int32_t AssociateFallbackLanguageProperty = 9;
inline constexpr int32_t AssociateEmployerProperty = 279;
inline constexpr int32_t AssociatePersonProperty = 26;

inline const TskObjectKey Organization = TskObjectKey::Create(7, 100);
inline const TskObjectKey OtherOrganization = TskObjectKey::Create(7, 101);
inline const TskObjectKey Associate = TskObjectKey::Create(7, 500);

class HomeOrganizationStoreTest : public LogicSessionTest {
protected:
    void AddObject(const TskObjectKey& AKey, int32_t AType, const TskObjectKey& AOwner)
    {
        StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                                 " VALUES (?, ?, 0, ?, 7, ?, ?, 1, 0)"),
                  {{AKey.Birthbase, qint64(AKey.Identifier), AType, AOwner.Birthbase, qint64(AOwner.Identifier)}});
    }

    // One value version of property (0, AProperty) at 45000/ATime; its property row the first time.
    qint64 AddValue(const TskObjectKey& AKey, int32_t AProperty, const QVariant& ANumber, const QVariant& AChoice,
                    int32_t ATime = 0)
    {
        const qint64 property = PropertyRow(AKey, AProperty);
        StoreRows(QStringLiteral("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB,"
                                 " OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID, OPV_VFLT, OPV_VCHC)"
                                 " VALUES (7, ?, 45000, ?, 0, ?, 0, 0, 1, ?, ?, ?, ?)"),
                  {{property, ATime, AProperty, AKey.Birthbase, qint64(AKey.Identifier), ANumber, AChoice}});
        return property;
    }

    void AddNumber(const TskObjectKey& AKey, int32_t AProperty, double AValue)
    {
        AddValue(AKey, AProperty, AValue, QVariant());
    }

    void AddChoice(const TskObjectKey& AKey, int32_t AProperty, qint64 AValue)
    {
        AddValue(AKey, AProperty, QVariant(), AValue);
    }

    // The links of a new value version (later versions replace earlier ones).
    void AddLinks(const TskObjectKey& AKey, int32_t AProperty, const QList<TskObjectKey>& ATargets, int32_t ATime = 0)
    {
        const qint64 property = AddValue(AKey, AProperty, QVariant(), QVariant(), ATime);
        int16_t order = 0;
        for (const TskObjectKey& target : ATargets)
            StoreRows(QStringLiteral("INSERT INTO OPVOL (OPVOL_OPVOPBB, OPVOL_OPVOPID, OPVOL_OPVDAT, OPVOL_OPVTIM,"
                                     " OPVOL_OBB, OPVOL_OID, OPVOL_LANG, OPVOL_ORDR) VALUES (7, ?, 45000, ?, ?, ?, 0, ?)"),
                      {{property, ATime, target.Birthbase, qint64(target.Identifier), order++}});
    }

    TskObjectKey AddLanguage(int32_t ACode)
    {
        const TskObjectKey key = TskObjectKey::Create(7, 1000 + ACode);
        AddObject(key, LanguageType, TskObjectKey::Create(0, 0));
        AddNumber(key, LanguageCodeProperty, ACode);
        return key;
    }

    void AddHomeOrganization(const TskObjectKey& AKey, const QList<int32_t>& ALanguages,
                             const QList<int32_t>& AFallbackLanguages)
    {
        AddObject(AKey, OrganizationType, AKey);
        AddChoice(AKey, HomeOrganizationChoice, 1);
        QList<TskObjectKey> languages, fallbacks;
        for (int32_t code : ALanguages)
            languages.append(LanguageKey(code));
        for (int32_t code : AFallbackLanguages)
            fallbacks.append(LanguageKey(code));
        AddLinks(AKey, OrganizationLanguagesProperty, languages);
        AddLinks(AKey, OrganizationFallbackLanguagesProperty, fallbacks);
    }

    // An associate of APerson in AOrganization, with its employer (none: undefined) and languages
    // (0: no link).
    void AddAssociate(const TskObjectKey& AKey, const TskObjectKey& AOrganization, const TskObjectKey& AEmployer,
                      int32_t ALanguage, int32_t AFallbackLanguage, const TskObjectKey& APerson = PlainUserPerson)
    {
        AddObject(AKey, AssociateType, AOrganization);
        AddLinks(AKey, AssociatePersonProperty, {APerson});
        if (!AEmployer.IsUndefinedKey())
            AddLinks(AKey, AssociateEmployerProperty, {AEmployer});
        if (ALanguage)
            AddLinks(AKey, AssociateLanguageProperty, {LanguageKey(ALanguage)});
        if (AFallbackLanguage)
            AddLinks(AKey, AssociateFallbackLanguageProperty, {LanguageKey(AFallbackLanguage)});
    }

    void MakeAdministrator(const TskObjectKey& AAssociate, const TskObjectKey& AOrganization)
    {
        StoreRows(QStringLiteral("INSERT INTO HOA (HOA_ABB, HOA_AID, HOA_HOBB, HOA_HOID) VALUES (?, ?, ?, ?)"),
                  {{AAssociate.Birthbase, qint64(AAssociate.Identifier), AOrganization.Birthbase,
                    qint64(AOrganization.Identifier)}});
    }

    static TskObjectKey LanguageKey(int32_t ACode) { return TskObjectKey::Create(7, 1000 + ACode); }

private:
    qint64 PropertyRow(const TskObjectKey& AKey, int32_t AProperty)
    {
        const qint64 id = qint64(AKey.Identifier) * 1000 + AProperty;
        auto admin = OpenStoreSession();
        if (admin->query(QStringLiteral("SELECT count(*) FROM OP WHERE OP_BB = 7 AND OP_ID = ?"), {id})
                ->rows.at(0).at(0).toLongLong() == 0)
            admin->query(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB,"
                                        " OP_HOBB, OP_HOID, OP_STAT) VALUES (7, ?, ?, ?, 0, ?, 7, 0, 0, 1)"),
                         {id, AKey.Birthbase, qint64(AKey.Identifier), AProperty});
        return id;
    }
};

}  // namespace kvtest
