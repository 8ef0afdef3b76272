#include "MSK_TextRecords.h"

#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultConnection.h"

#include <QBuffer>
#include <QImage>

// ---------------------------------------------------------------------------------------
// TdbText

TdbText::TdbText(TskMeshvaultConnection* AMeshvaultConnection) : TdbBaseObject(AMeshvaultConnection)
{
    Reset();
}

void TdbText::Reset()
{
    static_cast<TdbTextFields&>(*this) = TdbTextFields();
    SetRecordNew();
}

void TdbText::Assign(const TdbText& Source)
{
    AssignRecordState(Source);
    static_cast<TdbTextFields&>(*this) = Source;
}

int32_t TdbText::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        BB = R.Integer(QStringLiteral("T_BB"));
        ID = R.Integer(QStringLiteral("T_ID"));
    });
}

int32_t TdbText::Read()
{
    TdbParameterList key;
    key.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
    return ReadRecordByKey(*this, QStringLiteral("dbo.T_R"), key, TextReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbText::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, TextWriteFailed, TdbWriteStates::NewOnly)) {
        if (*early == TextWriteFailed)
            AddMessage(QStringLiteral("Text needs to be New or in Sync"), QStringLiteral("W1"));
        return *early;
    }
    if (FirstFailedValidation(*this, {{IsUndefinedPair(BB, ID), u"W2", u"Text key is missing"}}))
        return TextWriteFailed;
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.T_W"), p, AScript, QStringLiteral("W2"));
}

// ---------------------------------------------------------------------------------------
// TdbTextTranslation

TdbTextTranslation::TdbTextTranslation(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    LANG = AMeshvaultConnection->GetLanguage();
}

void TdbTextTranslation::Assign(const TdbTextTranslation& Source)
{
    AssignRecordState(Source);
    static_cast<TdbTextTranslationFields&>(*this) = Source;
}

int32_t TdbTextTranslation::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        TBB = R.Integer(QStringLiteral("TT_TBB"));
        TID = R.Integer(QStringLiteral("TT_TID"));
        HOBB = R.Integer(QStringLiteral("TT_HOBB"));
        HOID = R.Largeint(QStringLiteral("TT_HOID"));
        LANG = R.Integer(QStringLiteral("TT_LANG"));
        HB = R.Integer(QStringLiteral("TT_HB"));
        TXT = R.Text(QStringLiteral("TT_TXT"));
        LTXT = R.Text(QStringLiteral("TT_LTXT"));
    });
}

int32_t TdbTextTranslation::Read()
{
    TdbParameterList key;
    key.Integer(QStringLiteral("TBB"), TBB)
        .Integer(QStringLiteral("TID"), TID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("LANG"), LANG);
    return ReadRecordByKey(*this, QStringLiteral("dbo.TT_R"), key, TextTranslationReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbTextTranslation::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, TextTranslationWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsUndefinedPair(TBB, TID), u"W1", u"Text key is missing"},
                                      {HB == -1, u"W2", u"HomeBase key is missing"}}))
        return TextTranslationWriteFailed;
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    TdbParameterList p;
    p.Integer(QStringLiteral("TBB"), TBB)
        .Integer(QStringLiteral("TID"), TID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("LANG"), LANG)
        .Integer(QStringLiteral("HB"), HB)
        .WideString(QStringLiteral("TXT"), TXT, 450, true, 1)
        .WideString(QStringLiteral("LTXT"), LTXT, int32_t(LTXT.size()) + 1, true, 1);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.TT_W"), p, AScript, QStringLiteral("W3"));
}

// ---------------------------------------------------------------------------------------
// TdbTextIcon

TdbTextIcon::TdbTextIcon(TskMeshvaultConnection* AMeshvaultConnection) : TdbBaseObject(AMeshvaultConnection)
{
    CopyHomeOrganizationKey(*this, HOBB, HOID);
}

void TdbTextIcon::Assign(const TdbTextIcon& Source)
{
    AssignRecordState(Source);
    static_cast<TdbTextIconFields&>(*this) = Source;
}

QImage TdbTextIcon::Image() const
{
    QImage image;
    if (!ICO.isEmpty())
        image.loadFromData(ICO);
    return image;
}

void TdbTextIcon::SetImage(const QImage& AImage)
{
    ICO.clear();
    SIZE = ObjectTypeIconSizeFromImage(AImage);
    if (AImage.isNull())
        return;
    QBuffer buffer(&ICO);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
}

int32_t TdbTextIcon::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    ADataSet.fieldByName(QStringLiteral("TI_ICO"));  // raises outside the row guard when missing
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        TBB = R.Integer(QStringLiteral("TI_TBB"));
        TID = R.Integer(QStringLiteral("TI_TID"));
        HOBB = R.Integer(QStringLiteral("TI_HOBB"));
        HOID = R.Largeint(QStringLiteral("TI_HOID"));
        SIZE = R.Smallint(QStringLiteral("TI_SIZE"));
        HB = R.Integer(QStringLiteral("TI_HB"));
        ICO = R.Bytes(QStringLiteral("TI_ICO"));
        ICONAM = R.Text(QStringLiteral("TI_ICONAM"));
    });
}

int32_t TdbTextIcon::Read()
{
    TdbParameterList key;
    key.Integer(QStringLiteral("TBB"), TBB)
        .Integer(QStringLiteral("TID"), TID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Smallint(QStringLiteral("SIZE"), SIZE);
    return ReadRecordByKey(*this, QStringLiteral("dbo.TI_R"), key, TextIconReadFailed,
                           [this](const kvp::db::Dataset& D) { return ReadFromDataSet(D); });
}

int32_t TdbTextIcon::Write(TskMeshvaultScript* AScript)
{
    if (const auto early = BeginRecordWrite(*this, TextIconWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{IsUndefinedPair(TBB, TID), u"W1", u"ObjectType key is missing"},
                                      {HB == -1, u"W2", u"HomeBase key is missing"},
                                      {SIZE == -1, u"W3", u"Icon image is missing"}}))
        return TextIconWriteFailed;
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    TdbParameterList p;
    p.Integer(QStringLiteral("TBB"), TBB)
        .Integer(QStringLiteral("TID"), TID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Smallint(QStringLiteral("SIZE"), SIZE)
        .Integer(QStringLiteral("HB"), HB)
        .Blob(QStringLiteral("ICO"), ICO)
        .WideString(QStringLiteral("ICONAM"), ICONAM, 255, true);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.TI_W"), p, AScript, QStringLiteral("W3"),
                                TdbScriptForm::AttachedObject);
}

// ---------------------------------------------------------------------------------------
// tdbInterfaceTextTranslation

tdbInterfaceTextTranslation::tdbInterfaceTextTranslation(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
}

int32_t tdbInterfaceTextTranslation::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
        AMID = R.Integer(QStringLiteral("ITT_AMID"));
        AID = R.Integer(QStringLiteral("ITT_AID"));
        ID = R.Integer(QStringLiteral("ITT_ID"));
        HOBB = R.Integer(QStringLiteral("ITT_HOBB"));
        HOID = R.Largeint(QStringLiteral("ITT_HOID"));
        LANG = R.Integer(QStringLiteral("ITT_LANG"));
        TXT = R.Text(QStringLiteral("ITT_TXT"));
    });
}

int32_t tdbInterfaceTextTranslation::Write(TskMeshvaultScript*)
{
    if (const auto early = BeginRecordWrite(*this, InterfaceTextTranslationWriteFailed))
        return *early;
    if (FirstFailedValidation(*this, {{AMID == -1 || AID == -1 || ID == -1, u"W1", u"Invalid Key"},
                                      {LANG == -1, u"W2", u"Language is missing"},
                                      {TXT.isEmpty(), u"W3", u"Text is missing"}}))
        return InterfaceTextTranslationWriteFailed;
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    TdbParameterList p;
    p.Largeint(QStringLiteral("AMID"), AMID)
        .Smallint(QStringLiteral("AID"), AID)
        .Integer(QStringLiteral("ID"), ID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Integer(QStringLiteral("LANG"), LANG)
        .WideString(QStringLiteral("TXT"), TXT, 450);
    return WriteRecordProcedure(*this, QStringLiteral("dbo.ITT_W"), p, nullptr, QStringLiteral("W4"),
                                TdbScriptForm::ExecuteAlways);
}
