#pragma once
// Records of installed apps and of their app maps: for one installed app, which local item
// (object type, property, object, choice or other definition) each definition of the app
// file became. A map pairs the definition's file unique ID with the local key.
//
// GUIDs travel as uniqueidentifier parameters holding their braced 38-character text; the
// empty (all-zero) GUID counts as missing. The installed app passes two BLOBs, so given a
// script it hands over the prepared procedure on the marker line; the maps append text lines.

#include "MSK_RecordMachinery.h"

// Not-available codes of Read (no key, or no row).
inline constexpr int32_t InstalledAppNotAvailable = 21001;
inline constexpr int32_t ObjectTypeAppMapNotAvailable = 22001;
inline constexpr int32_t ObjectTypePropertyAppMapNotAvailable = 23001;
inline constexpr int32_t ObjectAppMapNotAvailable = 24001;
inline constexpr int32_t ObjectTypePropertyTypeChoiceAppMapNotAvailable = 26001;
inline constexpr int32_t GenericAppMapNotAvailable = ObjectAppMapNotAvailable;
// Initial failure codes of Write (failed check, or a state that does not write).
inline constexpr int32_t InstalledAppWriteFailed = 52049;
inline constexpr int32_t ObjectTypeAppMapWriteFailed = 52051;
inline constexpr int32_t ObjectTypePropertyAppMapWriteFailed = 52053;
inline constexpr int32_t ObjectAppMapWriteFailed = 52055;
inline constexpr int32_t ObjectTypePropertyTypeChoiceAppMapWriteFailed = 52057;
inline constexpr int32_t GenericAppMapWriteFailed = 52059;

// The size of a GUID parameter: the braced text form.
inline constexpr int32_t AppGuidParameterSize = 38;
// The size of the map-details parameter.
inline constexpr int32_t AppMapDetailsSize = 1024;

// ---------------------------------------------------------------------------------------
struct TdbInstalledAppFields {
    int32_t BB = -1;
    int64_t ID = -1;
    kvp::Guid AGUID;     // the app's GUID
    QString AV;          // version
    QString AB;          // build
    int32_t DAT = -1;    // store date-time of the installation: whole days ...
    int32_t TIM = -1;    // ... and the fraction of the day x 10^9
    QByteArray AFILE;    // the app file
    QByteArray AINFO;    // the app version-info file
    int32_t HOBB = -1;   // the connection's home organization after Reset
    int64_t HOID = -1;
    int32_t OBB = -1;    // the app object in this store
    int64_t OID = -1;
    int8_t APPSRC = -1;  // app-source marker; the app export uses 1
};

class TdbInstalledApp : public TdbBaseObject, public TdbInstalledAppFields {
public:
    explicit TdbInstalledApp(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("IA"); }
    // dbo.IA_W; 52049 for a failed check (W1..W10) or a state that does not write. Stamps the
    // connection's home organization once the checks pass. Given a script: the marker line
    // with the prepared procedure attached.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // The two BLOB columns are taken before the row's own exception handling: a missing one
    // raises to the caller (Read reports it with its site "R").
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    // Defaults, the connection's home organization, state new.
    virtual void Reset();
    // dbo.IA_R by BB, ID; 21001 without a key or without a row.
    virtual int32_t Read();
    void Assign(const TdbInstalledApp& Source);
};

// ---------------------------------------------------------------------------------------
// The app maps. Reset sets the fields only; the record state stays.

// The columns every map of an installed app starts with.
struct TdbInstalledAppMapKeys {
    int32_t BB = -1;
    int64_t ID = -1;
    int32_t IABB = -1;  // installed app
    int64_t IAID = -1;
    kvp::Guid FUID;     // file unique ID
};

struct TdbObjectTypeAppMapFields : TdbInstalledAppMapKeys {
    int32_t NOTBB = -1; // local object type
    int32_t NOTID = -1;
    QString MD;         // map details
};

class TdbObjectTypeAppMap : public TdbBaseObject, public TdbObjectTypeAppMapFields {
public:
    explicit TdbObjectTypeAppMap(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTAM"); }
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    virtual int32_t Read();
    void Assign(const TdbObjectTypeAppMap& Source);
};

struct TdbObjectTypePropertyAppMapFields : TdbInstalledAppMapKeys {
    int32_t NOTPBB = -1;  // local property
    int32_t NOTPID = -1;
    kvp::Guid OTFUID;     // file unique ID of the property's object type
    int32_t NOTBB = -1;   // local object type
    int32_t NOTID = -1;
    QString MD;
};

class TdbObjectTypePropertyAppMap : public TdbBaseObject, public TdbObjectTypePropertyAppMapFields {
public:
    explicit TdbObjectTypePropertyAppMap(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTPAM"); }
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    virtual int32_t Read();
    void Assign(const TdbObjectTypePropertyAppMap& Source);
};

struct TdbObjectAppMapFields : TdbInstalledAppMapKeys {
    int32_t NOBB = -1;  // local object
    int64_t NOID = -1;
};

class TdbObjectAppMap : public TdbBaseObject, public TdbObjectAppMapFields {
public:
    explicit TdbObjectAppMap(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OAM"); }
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    virtual int32_t Read();
    void Assign(const TdbObjectAppMap& Source);
};

struct TdbObjectTypePropertyTypeChoiceAppMapFields : TdbInstalledAppMapKeys {
    int32_t NOTPTCOTPTBB = -1;  // local choice: property type and choice
    int32_t NOTPTCOTPTID = -1;
    int32_t NOTPTCID = -1;
    kvp::Guid OTPFUID;          // file unique ID of the property the choice belongs to
    int32_t NOTPBB = -1;        // local property
    int32_t NOTPID = -1;
    QString MD;
};

class TdbObjectTypePropertyTypeChoiceAppMap : public TdbBaseObject, public TdbObjectTypePropertyTypeChoiceAppMapFields {
public:
    explicit TdbObjectTypePropertyTypeChoiceAppMap(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTPTCAM"); }
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    virtual int32_t Read();
    void Assign(const TdbObjectTypePropertyTypeChoiceAppMap& Source);
};

struct TdbGenericAppMapFields {
    int32_t BB = -1;
    int64_t ID = -1;
    kvp::Guid FUID;
    int32_t NBB = -1;  // local generic key
    int32_t NID = -1;
    int8_t TYP = -1;   // kind of definition the generic key names
};

class TdbGenericAppMap : public TdbBaseObject, public TdbGenericAppMapFields {
public:
    explicit TdbGenericAppMap(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("GAM"); }
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    virtual void Reset();
    // Not available: 24001, the object app map's code.
    virtual int32_t Read();
    void Assign(const TdbGenericAppMap& Source);
};
