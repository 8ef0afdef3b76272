#include "MSK_ValueHistory.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

namespace {

using namespace kvp::db;

enum class THistorySet { A, AWithLanguage, B, C };

struct THistoryReader {
    const char* Procedure;
    THistorySet Set;
};

// The reader of a kind; nullptr Procedure: the kind has none.
THistoryReader ReaderOf(uint8_t AKind)
{
    switch (AKind) {
    case PropertyKindText:
    case PropertyKindLongText: return {"dbo.LKMV_HIST_TXT", THistorySet::AWithLanguage};
    case PropertyKindNumber: return {"dbo.LKMV_HIST_NUM", THistorySet::A};
    case PropertyKindDateTime: return {"dbo.LKMV_HIST_DAT", THistorySet::A};
    case PropertyKindChoice:
    case PropertyKindChoiceAlternative:
    case PropertyKindMultiChoice: return {"dbo.LKMV_HIST_CHC", THistorySet::A};
    case PropertyKindObjectLink: return {"dbo.LKMV_HIST_LNK", THistorySet::A};
    case PropertyKindFile: return {"dbo.LKMV_HIST_FIL_EX", THistorySet::B};
    case PropertyKindReverseLink: return {"dbo.LKMV_HIST_RLNK", THistorySet::C};
    default: return {nullptr, THistorySet::A};
    }
}

void Input(TskMeshvaultADOStoredProc& D, const char* AName, FieldType AType, const QVariant& AValue)
{
    D.CreateParameter(QString::fromLatin1(AName), AType, pdInput, 0, AValue);
}

void Prepare(TskMeshvaultADOStoredProc& D, TskMeshvaultConnection& C, const QString& AProcedure)
{
    D.Close();
    D.SetConnection(C.GetADOConnection());
    D.SetProcedureName(AProcedure);
    D.SetCommandTimeout(ValueHistoryTimeout);
    D.ClearParameters();
    D.CreateParameter(QStringLiteral("RETURN_VALUE"), ftInteger, pdReturnValue, 0);
}

// The home organisation (B and C): integer or 64-bit Birthbase as the set sends it.
void HomeOrganisation(TskMeshvaultADOStoredProc& D, TskMeshvaultConnection& C, FieldType ABirthbaseType)
{
    Input(D, "HOBB", ABirthbaseType, C.HomeOrganizationKey.Birthbase);
    Input(D, "HOID", ftLargeint, qint64(C.HomeOrganizationKey.Identifier));
}

void Associates(TskMeshvaultADOStoredProc& D, TskMeshvaultConnection& C)
{
    Input(D, "UBB", ftLargeint, qint64(C.CurrentAssociateKey.Birthbase));
    Input(D, "UID", ftLargeint, qint64(C.CurrentAssociateKey.Identifier));
    Input(D, "EBB", ftLargeint, qint64(C.CurrentAssociateEmployerKey.Birthbase));
    Input(D, "EID", ftLargeint, qint64(C.CurrentAssociateEmployerKey.Identifier));
}

// The store layer's objects belong to no app: the undefined key.
void SetA(TskMeshvaultADOStoredProc& D, TskMeshvaultConnection& C, const TskObjectPropertyValue& V)
{
    Input(D, "ABB", ftLargeint, qint64(UndefinedObjectKey.Birthbase));
    Input(D, "AID", ftLargeint, qint64(UndefinedObjectKey.Identifier));
    Associates(D, C);
    Input(D, "OPBB", ftInteger, V.OPBB);
    Input(D, "OPID", ftLargeint, qint64(V.OPID));
    Input(D, "DAT", ftInteger, V.DAT);
    Input(D, "TIM", ftLargeint, qint64(V.TIM));
}

void SetC(TskMeshvaultADOStoredProc& D, TskMeshvaultConnection& C, const TskObjectPropertyValue& V)
{
    HomeOrganisation(D, C, ftInteger);
    Associates(D, C);
    const TskObjectTypeProperty* definition = V.ObjectTypeProperty();
    const TskObjectTypePropertyKey link = definition && definition->PropertyType()
                                              ? definition->PropertyType()->LinkObjectTypePropertyKey()
                                              : TskObjectTypePropertyKey::Create(-1, -1);
    Input(D, "OTPBB", ftInteger, link.Birthbase);
    Input(D, "OTPID", ftLargeint, qint64(link.Identifier));
    const TskObject* object = V.ParentObjectProperty()->Parent();
    Input(D, "OBB", ftInteger, object->BB);
    Input(D, "OID", ftLargeint, qint64(object->ID));
    Input(D, "DAT", ftInteger, object->DateTimeUTC().Date);
    Input(D, "TIM", ftLargeint, qint64(object->DateTimeUTC().Time));
}

// Steps 4 to 6 of every reader: prepare, bind the set, open.
int32_t OpenHistory(TdbBaseObject& AReporter, TskMeshvaultADOStoredProc& D, const TskObjectPropertyValue& V,
                    const THistoryReader& AReader, bool AAsynchronous)
{
    TskMeshvaultConnection& C = *AReporter.MeshvaultConnection();
    try {
        Prepare(D, C, QString::fromLatin1(AReader.Procedure));
        switch (AReader.Set) {
        case THistorySet::A: SetA(D, C, V); break;
        case THistorySet::AWithLanguage:
            SetA(D, C, V);
            Input(D, "LANG", ftInteger, C.Language());
            Input(D, "FBLANG", ftInteger, C.FallbackLanguage());
            break;
        case THistorySet::B:
            HomeOrganisation(D, C, ftLargeint);
            SetA(D, C, V);
            break;
        case THistorySet::C: SetC(D, C, V); break;
        }
        if (AAsynchronous)
            D.Command().openAsync();
        else
            D.Open();
        return 1;
    } catch (const std::exception& E) {
        return AReporter.HandleException(E, QStringLiteral("HIS"));
    }
}

int32_t NoDataSet(TdbBaseObject& AReporter)
{
    AReporter.AddMessage(QStringLiteral("No DataSet supplied"), QStringLiteral("RHIS"));
    return ValueHistoryNoDataSet;
}

}  // namespace

int32_t ReadValueHistory(TskObjectPropertyValue& AValue, TskMeshvaultADOStoredProc* ADataSet)
{
    const uint8_t kind = AValue.Kind();
    if (kind == PropertyKindCounter)
        return 1;
    const THistoryReader reader = ReaderOf(kind);
    if (!reader.Procedure)
        return ValueHistoryNotAvailable;
    const bool setA = reader.Set == THistorySet::A || reader.Set == THistorySet::AWithLanguage;
    if (setA && AValue.ParentObjectProperty()->Key().IsUndefinedKey())
        return ValueHistoryNotAvailable;
    if (const int32_t connected = AValue.MeshvaultConnection()->IsConnected(); connected != 1)
        return connected;
    if (!ADataSet)
        return NoDataSet(AValue);
    // The file value's reader opens at once; the others run while the caller waits.
    return OpenHistory(AValue, *ADataSet, AValue, reader, kind != PropertyKindFile);
}

int32_t ReadWindowsFileHistory(TskObjectPropertyValueWindowsFile& AFile, TskMeshvaultADOStoredProc* ADataSet)
{
    if (!ADataSet)
        return NoDataSet(AFile);
    return OpenHistory(AFile, *ADataSet, *AFile.ParentObjectPropertyValue(), {"dbo.LKMV_HIST_FIL_Ex", THistorySet::B}, false);
}
