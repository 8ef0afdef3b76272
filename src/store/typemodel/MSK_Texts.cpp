#include "MSK_Texts.h"

#include "MSK_DeletedLogEntries.h"
#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"

namespace {

const QString UnsupportedBitmapSize = QStringLiteral("Unsupported bitmap size");

bool IsSessionHomeOrganization(const TskMeshvaultConnection* AConnection, const TskObjectKey& AKey)
{
    return AConnection->HomeOrganizationKey.Birthbase == AKey.Birthbase &&
           AConnection->HomeOrganizationKey.Identifier == AKey.Identifier;
}

bool IsSharedOwner(int32_t AHOBB, int64_t AHOID) { return AHOBB == 0 && AHOID == 0; }

// The home organization, languages and text key that the text reads pass to the store.
TdbParameterList TextReadParameters(const TskMeshvaultConnection* AConnection, const TskTextKey& AKey)
{
    TdbParameterList p;
    p.Integer(QStringLiteral("TBB"), AKey.Birthbase)
        .Integer(QStringLiteral("TID"), AKey.Identifier)
        .Integer(QStringLiteral("HOBB"), AConnection->HomeOrganizationKey.Birthbase)
        .Largeint(QStringLiteral("HOID"), AConnection->HomeOrganizationKey.Identifier);
    return p;
}

// Runs a write-side procedure of a list at once or into the script; 12 when not logged in,
// an exception becomes the list's code with ASiteCode.
int32_t RunListProcedure(TKernList& AList, const QString& AProcedure, const TdbParameterList& AParameters,
                         TskMeshvaultScript* AScript, const QString& ASiteCode)
{
    if (!AList.MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        RunOrAppendProcedure(AList.MeshvaultConnection(), AProcedure, AParameters, AScript);
        return 1;
    } catch (const std::exception& E) {
        return AList.HandleException(E, ASiteCode);
    }
}

// The same for a record's own delete: the record becomes delete on success.
int32_t RunRecordDelete(TdbBaseObject& ARecord, const QString& AProcedure, const TdbParameterList& AParameters,
                        TskMeshvaultScript* AScript)
{
    if (!ARecord.MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    const int32_t result = WriteRecordProcedure(ARecord, AProcedure, AParameters, AScript, QStringLiteral("D"));
    if (result == 1)
        ARecord.SetRecordDelete();
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TskTextTranslation

TskTextTranslation::TskTextTranslation(TskMeshvaultConnection* AMeshvaultConnection, TskText* AParentText)
    : TdbTextTranslation(AMeshvaultConnection), FParentText(AParentText)
{
}

void TskTextTranslation::SetText(const QString& AText)
{
    if (TXT != AText) {
        TXT = AText;
        SetRecordChanged();
    }
}

void TskTextTranslation::SetLongText(const QString& AText)
{
    if (LTXT != AText) {
        LTXT = AText;
        SetRecordChanged();
    }
}

void TskTextTranslation::SetLanguage(int32_t ALanguage)
{
    if (LANG != ALanguage) {
        LANG = ALanguage;
        SetRecordChanged();
    }
}

void TskTextTranslation::SetOwnerKey(const TskObjectKey& AOwnerKey)
{
    if (HOBB != AOwnerKey.Birthbase || HOID != AOwnerKey.Identifier) {
        HOBB = AOwnerKey.Birthbase;
        HOID = AOwnerKey.Identifier;
        SetRecordChanged();
    }
}

int32_t TskTextTranslation::Read(int32_t ALanguage, const TskObjectKey& AOwnerKey)
{
    const TskTextKey key = FParentText->Key();
    TBB = key.Birthbase;
    TID = key.Identifier;
    LANG = ALanguage;
    HOBB = AOwnerKey.Birthbase;
    HOID = AOwnerKey.Identifier;
    return TdbTextTranslation::Read();
}

int32_t TskTextTranslation::Write(TskMeshvaultScript* AScript)
{
    const TskTextKey key = FParentText->Key();
    TBB = key.Birthbase;
    TID = key.Identifier;
    return TdbTextTranslation::Write(AScript);
}

int32_t TskTextTranslation::Delete(TskMeshvaultScript* AScript)
{
    const TskObjectKey& owner = MeshvaultConnection()->HomeOrganizationKey;
    TdbParameterList p;
    p.Integer(QStringLiteral("TBB"), TBB)
        .Integer(QStringLiteral("TID"), TID)
        .Integer(QStringLiteral("HOBB"), owner.Birthbase)
        .Largeint(QStringLiteral("HOID"), owner.Identifier)
        .Integer(QStringLiteral("LANG"), LANG);
    return RunRecordDelete(*this, QStringLiteral("dbo.SKTT_D"), p, AScript);
}

// ---------------------------------------------------------------------------------------
// TskTextTranslationList

TskTextTranslationList::TskTextTranslationList(TskMeshvaultConnection* AMeshvaultConnection, TskText* AParentText)
    : TdbBaseList(AMeshvaultConnection), FParentText(AParentText)
{
}

void TskTextTranslationList::Assign(const TskTextTranslationList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        auto* translation = new TskTextTranslation(MeshvaultConnection(), FParentText);
        translation->Assign(*Source.ItemsByIndex(i));
        Add(translation);
    }
    FAllTranslationsAreRead = Source.FAllTranslationsAreRead;
}

TskTextTranslation* TskTextTranslationList::ItemsByLanguage(int32_t ALanguage) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->Language() == ALanguage)
            return ItemsByIndex(i);
    return nullptr;
}

TskTextTranslation* TskTextTranslationList::GetTranslation(int32_t ALanguage, const TskObjectKey& AOwnerKey)
{
    if (TskTextTranslation* existing = ItemsByLanguage(ALanguage))
        return existing->IsActive() ? existing : nullptr;
    auto translation = std::make_unique<TskTextTranslation>(MeshvaultConnection(), FParentText);
    if (translation->Read(ALanguage, AOwnerKey) != 1)
        return nullptr;
    TskTextTranslation* added = translation.release();
    Add(added);
    return added;
}

void TskTextTranslationList::SetTranslation(int32_t ALanguage, const QString& ATranslation, bool ALongText)
{
    const TskObjectKey& owner = MeshvaultConnection()->HomeOrganizationKey;
    TskTextTranslation* translation = ItemsByLanguage(ALanguage);
    if (ATranslation.isEmpty()) {
        if (translation)
            Delete(translation);
        return;
    }
    if (!translation) {
        translation = new TskTextTranslation(MeshvaultConnection(), FParentText);
        translation->LANG = ALanguage;
        Add(translation);
    } else if (!translation->IsActive()) {
        translation->SetRecordChanged(true);
    }
    if (ALongText)
        translation->SetLongText(ATranslation);
    else
        translation->SetText(ATranslation);
    translation->SetOwnerKey(owner);
}

int32_t TskTextTranslationList::ReadAllTranslations()
{
    const TskTextKey key = FParentText->Key();
    if (FAllTranslationsAreRead || (key.Birthbase == -1 && key.Identifier == -1))
        return 1;
    try {
        std::unique_ptr<TskMeshvaultADOStoredProc> procedure = PreparedProcedure(
            MeshvaultConnection(), QStringLiteral("dbo.SKT_RA"), TextReadParameters(MeshvaultConnection(), key));
        procedure->Open();
        procedure->Dataset().first();
        int32_t result = 1;
        if (procedure->Dataset().hasCurrentRecord())
            result = ReadFromDataSet(procedure->Dataset(), TskTextReadMode::Read);
        procedure->Close();
        FAllTranslationsAreRead = true;
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RAT"));
    }
}

int32_t TskTextTranslationList::TakeRow(kvp::db::Dataset& ADataSet, TskTextReadMode AMode)
{
    auto row = std::make_unique<TskTextTranslation>(MeshvaultConnection(), FParentText);
    int32_t result = row->ReadFromDataSet(ADataSet);
    if (result != 1) {
        QStringList messages;
        row->GetMessageList(messages);
        FInternalMessageList.append(messages);
        return result;
    }
    const TskTextKey key = FParentText->Key();
    if (row->TBB != key.Birthbase || row->TID != key.Identifier) {
        AddMessage(QStringLiteral("Text keys do not match"), QStringLiteral("RFD"));
        return TextKeysDoNotMatch;
    }
    TskTextTranslation* existing = ItemsByLanguage(row->LANG);
    if (!existing) {
        Add(row.release());
        return 1;
    }
    // A home organization's own row overrides the shared one; every other duplicate is
    // dropped. An update leaves translations that are being edited alone.
    const bool overrides = IsSessionHomeOrganization(MeshvaultConnection(), row->OwnerKey()) &&
                           IsSharedOwner(existing->HOBB, existing->HOID);
    const bool editable = AMode == TskTextReadMode::Read || existing->RecordState() == drsNew ||
                          existing->RecordState() == drsSync;
    if (overrides && editable)
        existing->Assign(*row);
    return 1;
}

int32_t TskTextTranslationList::ReadFromDataSet(kvp::db::Dataset& ADataSet, TskTextReadMode AMode)
{
    const TskTextKey key = FParentText->Key();
    int32_t result = 1;
    bool consumed = false;
    try {
        while (result == 1 && !ADataSet.eof()) {
            const TdbRowReader reader(ADataSet);
            if (reader.Integer(QStringLiteral("T_BB")) != key.Birthbase ||
                reader.Integer(QStringLiteral("T_ID")) != key.Identifier)
                break;
            result = TakeRow(ADataSet, AMode);
            consumed = true;
            ADataSet.next();
        }
        if (consumed && result == 1 && !ADataSet.eof())
            ADataSet.prior();
        else if (consumed && result == 1)
            ADataSet.last();
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RFD"));
    }
    return result;
}

int32_t TskTextTranslationList::DeleteActiveExcept(const TskTextTranslation* AKeep)
{
    int32_t result = 1;
    for (int32_t i = Count() - 1; i >= 0; --i) {
        TskTextTranslation* translation = ItemsByIndex(i);
        if (translation == AKeep || !translation->IsActive())
            continue;
        const int32_t deleted = Delete(translation);
        if (deleted != 1 && result == 1)
            result = deleted;
    }
    return result;
}

int32_t TskTextTranslationList::ConvertToLanguageIndependent()
{
    if (Count() == 0)
        return 1;
    TskTextTranslation* keep = ItemsByLanguage(MeshvaultConnection()->GetLanguage());
    if (!keep)
        keep = ItemsByLanguage(MeshvaultConnection()->GetFallbackLanguage());
    if (!keep)
        keep = ItemsByIndex(0);
    const int32_t result = DeleteActiveExcept(keep);
    keep->SetLanguage(0);
    return result;
}

int32_t TskTextTranslationList::ConvertToMultiLanguage()
{
    if (Count() == 0)
        return 1;
    // Without a language-independent translation the text already is multilingual: its
    // translations are the user's texts and stay.
    TskTextTranslation* independent = ItemsByLanguage(0);
    if (!independent || !independent->IsActive())
        return 1;
    independent->SetLanguage(MeshvaultConnection()->GetLanguage());
    return DeleteActiveExcept(independent);
}

QList<int32_t> TskTextTranslationList::UsedLanguages()
{
    QList<int32_t> languages;
    if (ReadAllTranslations() != 1)
        return languages;
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsActive())
            languages.append(ItemsByIndex(i)->Language());
    return languages;
}

int32_t TskTextTranslationList::Write(int32_t AMode, TskMeshvaultScript* AScript)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->RecordState() == drsNew)
            ItemsByIndex(i)->HB = MeshvaultConnection()->MeshvaultID();
    return TdbBaseList::Write(AMode, AScript);
}

int32_t TskTextTranslationList::Delete(TskTextTranslation* ATranslation)
{
    return TdbBaseList::Delete(ATranslation, false);
}

int32_t TskTextTranslationList::DeleteLanguage(int32_t ALanguage)
{
    TskTextTranslation* translation = ItemsByLanguage(ALanguage);
    if (!translation) {
        AddMessage(QStringLiteral("Item to delete not found"), QStringLiteral("BL.D"));
        return KernListItemNotFound;
    }
    return Delete(translation);
}

// ---------------------------------------------------------------------------------------
// TskTextIcon

TskTextIcon::TskTextIcon(TskMeshvaultConnection* AMeshvaultConnection, TskText* AParentText)
    : TdbTextIcon(AMeshvaultConnection), FParentText(AParentText)
{
    TakeParentKey();
}

void TskTextIcon::TakeParentKey()
{
    const TskTextKey key = FParentText->Key();
    TBB = key.Birthbase;
    TID = key.Identifier;
}

void TskTextIcon::Assign(const TskTextIcon& Source)
{
    TdbTextIcon::Assign(Source);
    FStatus = Source.FStatus;
}

int32_t TskTextIcon::Read()
{
    TakeParentKey();
    CopyHomeOrganizationKey(*this, HOBB, HOID);
    int32_t result = TdbTextIcon::Read();
    TakeReadStatus(result);
    if (result != 1)
        result = ReadOriginal();
    SetRecordSync();
    return result;
}

int32_t TskTextIcon::ReadOriginal()
{
    TakeParentKey();
    const TskObjectKey owner = FParentText->OwnerKey();
    HOBB = owner.Birthbase;
    HOID = owner.Identifier;
    const int32_t result = TdbTextIcon::Read();
    TakeReadStatus(result);
    return result;
}

int32_t TskTextIcon::ReadRow(const kvp::db::Dataset& ADataSet)
{
    const int32_t result = ReadFromDataSet(ADataSet);
    TakeReadStatus(result);
    return result;
}

void TskTextIcon::TakeReadStatus(int32_t AReadResult)
{
    // Bytes that are no image leave the icon unavailable, as if it were not there.
    FStatus = AReadResult == 1 && !Image().isNull() ? TextIconAvailable : TextIconNotFound;
}

bool TskTextIcon::SetImage(const QImage& AImage)
{
    if (ObjectTypeIconSizeFromImage(AImage) == -1) {
        AddMessage(UnsupportedBitmapSize, QStringLiteral("SI"));
        return false;
    }
    TdbTextIcon::SetImage(AImage);
    SetRecordChanged();
    return true;
}

void TskTextIcon::SetIconName(const QString& AIconName)
{
    if (ICONAM != AIconName) {
        ICONAM = AIconName;
        SetRecordChanged();
    }
}

int32_t TskTextIcon::Write(TskMeshvaultScript* AScript)
{
    TakeParentKey();
    return TdbTextIcon::Write(AScript);
}

int32_t TskTextIcon::Delete(TskMeshvaultScript* AScript)
{
    TdbParameterList p;
    p.Integer(QStringLiteral("TBB"), TBB)
        .Integer(QStringLiteral("TID"), TID)
        .Integer(QStringLiteral("HOBB"), HOBB)
        .Largeint(QStringLiteral("HOID"), HOID)
        .Smallint(QStringLiteral("SIZE"), SIZE);
    const int32_t result = RunRecordDelete(*this, QStringLiteral("dbo.SKTI_D"), p, AScript);
    if (result == 1)
        FStatus = TextIconNotRead;
    return result;
}

// ---------------------------------------------------------------------------------------
// TskTextIconList

TskTextIconList::TskTextIconList(TskMeshvaultConnection* AMeshvaultConnection, TskText* AParentText)
    : TdbBaseList(AMeshvaultConnection), FParentText(AParentText)
{
}

void TskTextIconList::Assign(const TskTextIconList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        auto* icon = new TskTextIcon(MeshvaultConnection(), FParentText);
        icon->Assign(*Source.ItemsByIndex(i));
        Add(icon);
    }
}

int32_t TskTextIconList::CountAvailable() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsActive() && ItemsByIndex(i)->Available())
            ++count;
    return count;
}

TskTextIcon* TskTextIconList::FindBySize(int16_t ASize) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsActive() && ItemsByIndex(i)->SIZE == ASize)
            return ItemsByIndex(i);
    return nullptr;
}

TskTextIcon* TskTextIconList::ItemsBySize(int16_t ASize)
{
    if (TskTextIcon* icon = FindBySize(ASize))
        return icon;
    auto* icon = new TskTextIcon(MeshvaultConnection(), FParentText);
    icon->SIZE = ASize;
    icon->Read();
    Add(icon);
    return icon;
}

QImage TskTextIconList::Images(int16_t ASize)
{
    TskTextIcon* icon = ItemsBySize(ASize);
    return icon->Available() ? icon->Image() : QImage();
}

bool TskTextIconList::AllSizesAvailable()
{
    for (int16_t size : TextIconSizes)
        if (!ItemsBySize(size)->Available())
            return false;
    return true;
}

bool TskTextIconList::SetImage(const QImage& AImage, const QString& AIconName)
{
    const int16_t size = int16_t(ObjectTypeIconSizeFromImage(AImage));
    if (size == -1) {
        AddMessage(UnsupportedBitmapSize, QStringLiteral("SI"));
        return false;
    }
    TskTextIcon* icon = ItemsBySize(size);
    if (!icon->Available()) {
        TdbBaseList::Delete(icon, true);
        icon = nullptr;
    } else if (!IsSessionHomeOrganization(MeshvaultConnection(), icon->OwnerKey())) {
        if (TdbBaseList::Delete(icon, true) != 1)
            return false;
        icon = nullptr;
    }
    if (!icon) {
        icon = new TskTextIcon(MeshvaultConnection(), FParentText);
        icon->FStatus = TextIconAvailable;
        Add(icon);
    }
    icon->SetImage(AImage);
    icon->SetIconName(AIconName);
    return true;
}

int32_t TskTextIconList::ReadOriginals()
{
    for (int16_t size : TextIconSizes) {
        auto icon = std::make_unique<TskTextIcon>(MeshvaultConnection(), FParentText);
        icon->SIZE = size;
        const int32_t result = icon->ReadOriginal();
        if (result != 1)
            return result;
        Add(icon.release());
    }
    return 1;
}

void TskTextIconList::DeleteAll(bool Forced)
{
    if (AllSizesAvailable())
        TdbBaseList::DeleteAll(Forced);
}

int32_t TskTextIconList::DeleteHomeOrganizationIcons(TskMeshvaultScript* AScript)
{
    return RunListProcedure(*this, QStringLiteral("dbo.SKT_DTI"),
                            TextReadParameters(MeshvaultConnection(), FParentText->Key()), AScript,
                            QStringLiteral("DTI"));
}

int32_t TskTextIconList::Write(TskMeshvaultScript* AScript)
{
    if (CountAvailable() == 0)
        return DeleteHomeOrganizationIcons(AScript);
    if (!AllSizesAvailable()) {
        AddMessage(QStringLiteral("Not all icons sizes are available"), QStringLiteral("W"));
        return TextIconSizesIncomplete;
    }
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->RecordState() == drsNew)
            ItemsByIndex(i)->HB = MeshvaultConnection()->MeshvaultID();
    return TdbBaseList::Write(DbListWriteAll, AScript);
}

int32_t TskTextIconList::ReadFromObjectTypeDataSets(TskMeshvaultADOStoredProc& ATextIcons)
{
    Clear();
    const TskTextKey key = FParentText->Key();
    ATextIcons.StoreState();
    int32_t result = 1;
    try {
        kvp::db::Dataset& rows = ATextIcons.Dataset();
        rows.setFilter(QStringLiteral("TI_TBB = %1 AND TI_TID = %2").arg(key.Birthbase).arg(key.Identifier));
        rows.setFiltered(true);
        for (rows.first(); rows.hasCurrentRecord() && !rows.eof(); rows.next())
            TakeRow(rows);
    } catch (const std::exception& E) {
        result = HandleException(E, QStringLiteral("RFD"));
    }
    ATextIcons.RestoreState();
    return result;
}

void TskTextIconList::TakeRow(const kvp::db::Dataset& ARow)
{
    const TdbRowReader reader(ARow);
    const int16_t size = reader.Smallint(QStringLiteral("TI_SIZE"));
    TskTextIcon* existing = FindBySize(size);
    if (existing && !existing->Available()) {
        TdbBaseList::Delete(existing, true);
        existing = nullptr;
    }
    const TskObjectKey owner =
        TskObjectKey::Create(reader.Integer(QStringLiteral("TI_HOBB")), reader.Largeint(QStringLiteral("TI_HOID")));
    // A home organization's own icon replaces a shared one of its size; other rows are skipped.
    if (existing && (IsSessionHomeOrganization(MeshvaultConnection(), existing->OwnerKey()) ||
                     !IsSessionHomeOrganization(MeshvaultConnection(), owner)))
        return;
    auto icon = std::make_unique<TskTextIcon>(MeshvaultConnection(), FParentText);
    if (icon->ReadRow(ARow) != 1)
        return;
    if (existing)
        TdbBaseList::Delete(existing, true);
    Add(icon.release());
}

TskObjectKey TskTextIconList::OwnerKey() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsActive())
            return ItemsByIndex(i)->OwnerKey();
    return TskObjectKey::Create(-1, -1);
}

// ---------------------------------------------------------------------------------------
// TskText

TskText::TskText(TskMeshvaultConnection* AMeshvaultConnection, const TskObjectKey& AOwner)
    : TdbText(AMeshvaultConnection),
      FTextTranslations(std::make_unique<TskTextTranslationList>(AMeshvaultConnection, this)),
      FTextIcons(std::make_unique<TskTextIconList>(AMeshvaultConnection, this)),
      FOwnerKey(AOwner)
{
}

TskText::~TskText() = default;

void TskText::GetMessageList(QStringList& AList) const
{
    TdbText::GetMessageList(AList);
    FTextTranslations->GetMessageList(AList);
    FTextIcons->GetMessageList(AList);
}

void TskText::ClearMessages()
{
    TdbText::ClearMessages();
    FTextTranslations->ClearMessages();
    FTextIcons->ClearMessages();
}

void TskText::Assign(const TskText& Source)
{
    TdbText::Assign(Source);
    FTextTranslations->Assign(*Source.FTextTranslations);
    FTextIcons->Assign(*Source.FTextIcons);
    FOwnerKey = Source.FOwnerKey;
}

TskTextKey TskText::Key() const
{
    TskTextKey key;
    key.Birthbase = BB;
    key.Identifier = ID;
    return key;
}

void TskText::SetKey(const TskTextKey& AKey)
{
    BB = AKey.Birthbase;
    ID = AKey.Identifier;
    SetRecordUndefined();
}

void TskText::GetTextAndLanguage(QString& AText, int32_t& ALanguage) const
{
    const auto usable = [this](int32_t ALanguageCode) -> const TskTextTranslation* {
        const TskTextTranslation* translation = FTextTranslations->ItemsByLanguage(ALanguageCode);
        return translation && translation->IsActive() ? translation : nullptr;
    };
    const TskTextTranslation* found = usable(MeshvaultConnection()->GetLanguage());
    if (!found)
        found = usable(0);
    if (!found)
        found = usable(MeshvaultConnection()->GetFallbackLanguage());
    AText = found ? found->Text() : QStringLiteral("<!>");
    ALanguage = found ? found->Language() : -1;
}

QString TskText::Text() const
{
    QString text;
    int32_t language = -1;
    GetTextAndLanguage(text, language);
    return text;
}

int32_t TskText::Language() const
{
    QString text;
    int32_t language = -1;
    GetTextAndLanguage(text, language);
    return language;
}

int32_t TskText::GetTranslation(int32_t ALanguage, QString& AText, bool ALongText)
{
    TskTextTranslation* translation =
        FTextTranslations->GetTranslation(ALanguage, MeshvaultConnection()->HomeOrganizationKey);
    if (!translation)
        translation = FTextTranslations->GetTranslation(ALanguage, FOwnerKey);
    if (!translation) {
        AText.clear();
        return TextTranslationNotAvailable;
    }
    AText = ALongText ? translation->LongText() : translation->Text();
    return 1;
}

void TskText::SetTranslation(int32_t ALanguage, const QString& ATranslation, bool ALongText)
{
    if (ALanguage == -2)
        ALanguage = MeshvaultConnection()->GetLanguage();
    FTextTranslations->SetTranslation(ALanguage, ATranslation, ALongText);
}

int32_t TskText::DeleteTranslation(int32_t ALanguage)
{
    return FTextTranslations->DeleteLanguage(ALanguage);
}

int32_t TskText::ClearTranslations()
{
    const int32_t result = FTextTranslations->ReadAllTranslations();
    FTextTranslations->DeleteAll(false);
    return result;
}

int32_t TskText::Clear()
{
    const int32_t result = ClearTranslations();
    if (result == 1)
        ClearIcons();
    return result;
}

int32_t TskText::TranslationCount()
{
    if (FTextTranslations->ReadAllTranslations() != 1)
        return -1;
    return FTextTranslations->GetActiveCount();
}

bool TskText::HasLanguages(const QList<int32_t>& ALanguageCodes)
{
    QString text;
    for (int32_t language : ALanguageCodes)
        if (GetTranslation(language, text, false) != 1)
            return false;
    return true;
}

bool TskText::CheckDuplicateTranslations(TskText* AText)
{
    for (int32_t i = 0; i < FTextTranslations->Count(); ++i) {
        const TskTextTranslation* own = FTextTranslations->ItemsByIndex(i);
        QString other;
        if (AText->GetTranslation(own->Language(), other, false) == 1 &&
            own->Text().compare(other, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TskText::IconName() const
{
    for (int32_t i = 0; i < FTextIcons->Count(); ++i) {
        const TskTextIcon* icon = FTextIcons->ItemsByIndex(i);
        if (icon->RecordState() != drsDelete && icon->RecordState() != drsDeleted)
            return icon->IconName();
    }
    return QString();
}

int32_t TskText::Read()
{
    FTextTranslations->Clear();
    FTextIcons->Clear();
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p = TextReadParameters(MeshvaultConnection(), Key());
        p.Integer(QStringLiteral("LANG"), MeshvaultConnection()->GetLanguage())
            .Integer(QStringLiteral("FBLANG"), MeshvaultConnection()->GetFallbackLanguage());
        std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
            PreparedProcedure(MeshvaultConnection(), QStringLiteral("dbo.SKT_R"), p);
        procedure->Open();
        procedure->Dataset().first();
        int32_t result = 1;
        if (procedure->Dataset().hasCurrentRecord())
            result = ReadFromDataSet(procedure->Dataset());
        procedure->Close();
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
}

int32_t TskText::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    const int32_t result = TdbText::ReadFromDataSet(ADataSet);
    if (result != 1)
        return result;
    return FTextTranslations->ReadFromDataSet(ADataSet, TskTextReadMode::Read);
}

int32_t TskText::ReadFromObjectTypeDataSets(TdbDefinitionDataSets& ADataSets, const TskObjectKey& AOwner)
{
    FOwnerKey = AOwner;
    FTextTranslations->Clear();
    if (!ADataSets.Texts.Active()) {
        AddMessage(QStringLiteral("DataSet with texts is not active"), QStringLiteral("RFOTDS"));
        return TextsDataSetNotActive;
    }
    int32_t result = ReadFromDataSet(ADataSets.Texts.Dataset());
    if (result == 1 && ADataSets.TextIcons.Active())
        result = FTextIcons->ReadFromObjectTypeDataSets(ADataSets.TextIcons);
    return result;
}

int32_t TskText::UpdateLanguageFromObjectTypeDataSets(TdbDefinitionDataSets& ADataSets, const TskObjectKey& AOwner)
{
    if (AOwner.Birthbase != FOwnerKey.Birthbase || AOwner.Identifier != FOwnerKey.Identifier) {
        AddMessage(QStringLiteral("OwnerKeys does not match"), QStringLiteral("RFOTDS1"));
        return TextsUpdateLanguageFailed;
    }
    if (!ADataSets.Texts.Active()) {
        AddMessage(QStringLiteral("DataSet with texts is not active"), QStringLiteral("RFOTDS2"));
        return TextsUpdateLanguageFailed;
    }
    return FTextTranslations->ReadFromDataSet(ADataSets.Texts.Dataset(), TskTextReadMode::Update);
}

int32_t TskText::Write(TskMeshvaultScript* AScript)
{
    if (FTextTranslations->GetActiveCount() == 0) {
        AddMessage(QStringLiteral("No Text Translations available"), QStringLiteral("W"));
        return TextWriteFailed;
    }
    // The key row itself writes only while new; a text in sync writes its parts alone.
    int32_t result = TdbText::RecordState() == drsSync ? 1 : TdbText::Write(AScript);
    if (result == 1)
        result = FTextTranslations->Write(DbListWriteAll, AScript);
    if (result == 1)
        result = FTextIcons->Write(AScript);
    return result;
}

void TskText::WriteSucceeded()
{
    const bool keySet = !IsUndefinedPair(BB, ID);
    TdbText::WriteSucceeded();
    FTextTranslations->WriteSucceeded();
    FTextIcons->WriteSucceeded();
    if (FRecordState == drsDeleted) {
        Reset();
    } else if (FRecordState == drsSync && FTextTranslations->GetActiveCount() == 0) {
        if (keySet)
            AddMessage(QStringLiteral("Text key still has a value"), QStringLiteral("WS"));
        Reset();
    }
}

void TskText::WriteFailed()
{
    TdbText::WriteFailed();
    FTextTranslations->WriteFailed();
    FTextIcons->WriteFailed();
}

int32_t TskText::Delete(TskMeshvaultScript* AScript)
{
    TdbParameterList p;
    p.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
    return RunRecordDelete(*this, QStringLiteral("dbo.SKT_D"), p, AScript);
}

TdbRecordState TskText::RecordState() const
{
    const TdbRecordState own = TdbText::RecordState();
    if (own == drsNew && FTextTranslations->GetActiveCount() == 0)
        return drsSync;
    if (own != drsSync)
        return own;
    const TdbRecordState translations = FTextTranslations->RecordState();
    if (translations != drsSync)
        return translations;
    const TdbRecordState icons = FTextIcons->RecordState();
    return icons == drsNew || icons == drsChanged ? drsChanged : icons;
}

void TskText::Reset()
{
    TdbText::Reset();
    if (FTextTranslations)
        FTextTranslations->Clear();
    if (FTextIcons)
        FTextIcons->Clear();
}

namespace {

bool IsMarkedForDeletion(const TdbBaseObject& ARecord)
{
    return ARecord.RecordState() == drsDelete || ARecord.RecordState() == drsDeleted;
}

}  // namespace

void TskText::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    if (TdbText::RecordState() == drsNew && FTextTranslations->GetActiveCount() > 0)
        ++ACounts[idcTexts];
}

void TskText::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    if (TdbText::RecordState() != drsNew || FTextTranslations->GetActiveCount() == 0)
        return;
    BB = MeshvaultConnection()->MeshvaultID();
    ID = ANextIDs[idcTexts]++;
}

void TskText::ClearNewIDs()
{
    if (TdbText::RecordState() != drsNew || FTextTranslations->GetActiveCount() == 0)
        return;
    BB = -1;
    ID = -1;
}

void TskText::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    TskDeletedLogEntries& log = TskDeletedLogEntries::Instance();
    for (int32_t i = 0; i < FTextTranslations->Count(); ++i) {
        const TskTextTranslation* t = FTextTranslations->ItemsByIndex(i);
        if (IsMarkedForDeletion(*t))
            log.Add(AKey, QStringLiteral("TT"),
                    QStringLiteral("TBB=%1|TID=%2|HOBB=%3|HOID=%4|LANG=%5").arg(t->TBB).arg(t->TID).arg(t->HOBB).arg(t->HOID).arg(t->LANG));
    }
    for (int32_t i = 0; i < FTextIcons->Count(); ++i) {
        const TskTextIcon* icon = FTextIcons->ItemsByIndex(i);
        if (IsMarkedForDeletion(*icon))
            log.Add(AKey, QStringLiteral("TI"),
                    QStringLiteral("TBB=%1|TID=%2|HOBB=%3|HOID=%4|SIZE=%5").arg(icon->TBB).arg(icon->TID).arg(icon->HOBB).arg(icon->HOID).arg(icon->SIZE));
    }
}

bool TskText::ResetToOriginalIconsPossible(const TskObjectKey& AOwner) const
{
    return FTextIcons->CountAvailable() > 0 && !MatchKeys(FTextIcons->OwnerKey(), AOwner);
}

int32_t TskText::ResetToOriginalIcons(const TskObjectKey& AOwner, bool AForced)
{
    if (!ResetToOriginalIconsPossible(AOwner))
        return 1;
    FTextIcons->TdbBaseList::DeleteAll(AForced);
    return FTextIcons->ReadOriginals();
}
