#include "MLK_Path.h"

#include "MLK_Globals.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

bool IsActiveState(TdbRecordState AState)
{
    return AState == drsNew || AState == drsSync || AState == drsChanged;
}

// The join condition of two neighbouring steps by their directions; empty for an unset one.
QString JoinCondition(const QString& APrevious, uint8_t APreviousDirection, const QString& ANext, uint8_t ANextDirection)
{
    if (APreviousDirection > 1 || ANextDirection > 1)
        return QString();
    const QString from = APreviousDirection == 0 ? QStringLiteral("TGT") : QStringLiteral("SRC");
    const QString to = ANextDirection == 0 ? QStringLiteral("SRC") : QStringLiteral("TGT");
    return QStringLiteral("%1.%2_BB = %3.%4_BB AND %1.%2_ID = %3.%4_ID ").arg(APrevious, from, ANext, to);
}

QString LastStepColumns(const QString& AAlias)
{
    return QStringLiteral("%1.SEQ_ID,%1.TGT_DAT,%1.TGT_TIM,%1.TGT_ORDR").arg(AAlias);
}

QString SelectListOfOneStep(const QString& A, uint8_t ADirection)
{
    if (ADirection == 0)
        return QStringLiteral("%1.SRC_BB,%1.SRC_ID,%1.TGT_BB, %1.TGT_ID, ").arg(A) + LastStepColumns(A);
    if (ADirection == 1)
        return QStringLiteral("%1.TGT_BB AS SRC_BB,%1.TGT_ID AS SRC_ID,%1.SRC_BB AS TGT_BB, %1.SRC_ID AS TGT_ID, ").arg(A) +
               LastStepColumns(A);
    return QString();
}

QString SelectListOfSteps(const QString& F, uint8_t AFirstDirection, const QString& L, uint8_t ALastDirection)
{
    if (AFirstDirection > 1 || ALastDirection > 1)
        return QString();
    const QString source = AFirstDirection == 0 ? QStringLiteral("%1.SRC_BB,%1.SRC_ID,").arg(F)
                                                : QStringLiteral("%1.TGT_BB AS SRC_BB,%1.TGT_ID AS SRC_ID,").arg(F);
    const QString target = ALastDirection == 0 ? QStringLiteral("%1.TGT_BB,%1.TGT_ID, ").arg(L)
                                               : QStringLiteral("%1.SRC_BB AS TGT_BB,%1.SRC_ID AS TGT_ID, ").arg(L);
    return source + target + LastStepColumns(L);
}

}  // namespace

TlkPath::TlkPath(IlkPathContext* AContext) : FContext(AContext) {}

TlkPath::~TlkPath() = default;

void TlkPath::AddLink(std::unique_ptr<IlkLink> ALink)
{
    FLinks.Add(std::move(ALink));
}

void TlkPath::Assign(const IlkPath& ASource)
{
    FKey = ASource.Key();
    if (const auto* path = dynamic_cast<const TlkPath*>(&ASource))
        FRecordState = path->FRecordState;
    else
        FRecordState = ASource.RecordState();
    FLinks.Assign(ASource.Links());
}

TdbRecordState TlkPath::RecordState() const
{
    if (FRecordState == drsSync && FLinks.RecordState() != drsSync)
        return drsChanged;
    return FRecordState;
}

int32_t TlkPath::Read(const TskObjectPropertyValueDateTime&, kvp::db::Dataset*)
{
    return PathReadNotAvailable;
}

bool TlkPath::GetIsActive() const
{
    return IsActiveState(RecordState());
}

bool TlkPath::HasReverseLinkStep() const
{
    for (int32_t i = 0; i < FLinks.Count(); ++i)
        if (FLinks.Items(i)->IsBasedOnReverseLink())
            return true;
    return false;
}

int32_t TlkPath::ForwardPath(TlkPath& AForward) const
{
    AForward.FRecordState = FRecordState;
    for (int32_t i = 0; i < FLinks.Count(); ++i) {
        const IlkLink* link = FLinks.Items(i);
        if (!link->IsBasedOnReverseLink()) {
            AForward.AddLink(link->Clone());
            continue;
        }
        const TskObjectTypeKey from = link->FromObjectTypeKey();
        if (from.IsUndefinedKey() || !FContext->IsKnownObjectType(from))
            return PathObjectTypeNotAvailable;
        TskObjectTypePropertyKey property;
        TskObjectTypeKey type;
        if (!FContext->ForwardLinkProperty(from, link->PropertyKey(), property, type))
            return PathObjectTypePropertyNotAvailable;
        if (link->Direction() > 1)
            return PathObjectPropertyValueNotAvailable;
        AForward.AddLink(FContext->CreateStep(property, type, link->Direction() == 0 ? 1 : 0, true));
    }
    return 1;
}

QString TlkPath::SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC,
                     int32_t APathSequenceID) const
{
    if (HasReverseLinkStep()) {
        TlkPath forward(FContext);
        return ForwardPath(forward) == 1 ? forward.SQL(AAppKey, ADateTimeUTC, APathSequenceID) : QString();
    }
    if (!GetIsActive() || FLinks.Count() == 0)
        return QString();
    QString from;
    QString firstAlias, lastAlias;
    uint8_t firstDirection = 255, lastDirection = 255;
    int32_t included = 0;
    for (int32_t i = 0; i < FLinks.Count(); ++i) {
        const IlkLink& step = *FLinks.Items(i);
        const QString sql = step.SQL(AAppKey, ADateTimeUTC, APathSequenceID);
        if (sql.isEmpty())
            continue;  // left out: the steps around it join directly
        const QString alias = step.AliasName(i);
        if (!from.trimmed().isEmpty())
            from += CRLF + LeftOuterJoin();
        from += u'(' + CRLF + sql + CRLF + u')' + alias;
        if (included > 0)
            from += CRLF + QStringLiteral(" ON ") + CRLF + JoinCondition(lastAlias, lastDirection, alias, step.Direction());
        else {
            firstAlias = alias;
            firstDirection = step.Direction();
        }
        lastAlias = alias;
        lastDirection = step.Direction();
        ++included;
    }
    if (included == 0)
        return QString();
    const QString select = included == 1 ? SelectListOfOneStep(firstAlias, firstDirection)
                                         : SelectListOfSteps(firstAlias, firstDirection, lastAlias, lastDirection);
    if (select.isEmpty())
        return QString();
    return QStringLiteral(" SELECT ") + select + QStringLiteral(" FROM ") + CRLF + from;
}

void TlkPath::ToStrings(bool AExpand, QStringList& AStringList) const
{
    QString running;
    for (int32_t i = 0; i < FLinks.Count(); ++i) {
        const IlkLink* link = FLinks.Items(i);
        TskObjectTypePropertyKey key = link->PropertyKey();
        int flag = link->Direction() == 1 ? 1 : 0;
        TskObjectTypeKey forwardType;
        if (AExpand && link->IsBasedOnReverseLink() &&
            FContext->ForwardLinkProperty(link->FromObjectTypeKey(), link->PropertyKey(), key, forwardType))
            flag = link->Direction() == 1 ? 0 : 1;
        const QString triple = QStringLiteral("%1;%2;%3").arg(key.Birthbase).arg(key.Identifier).arg(flag);
        running += (running.isEmpty() ? QString() : QStringLiteral(";")) + triple;
        AStringList << running;
    }
}

bool TlkPath::IsSamePath(const TlkPath& APath) const
{
    if (APath.FLinks.Count() != FLinks.Count())
        return false;
    for (int32_t i = 0; i < FLinks.Count(); ++i)
        if (!FLinks.Items(i)->IsSameLink(*APath.FLinks.Items(i)))
            return false;
    return true;
}

bool TlkPath::IsSelfObjectTypeProperty() const
{
    return FLinks.Count() == 1 && MatchKeys(FLinks.Items(0)->PropertyKey(), SelfPseudoPropertyKey);
}

int32_t TlkPath::HasRightToView(const TskObjectKey& AAppKey) const
{
    for (int32_t i = 0; i < FLinks.Count(); ++i) {
        const int32_t result = FLinks.Items(i)->HasRightToView(AAppKey);
        if (result != 1)
            return result;
    }
    return 1;
}

void TlkPath::SetIgnoreSecurity(bool AIgnore)
{
    for (int32_t i = 0; i < FLinks.Count(); ++i)
        FLinks.Items(i)->SetIgnoreSecurity(AIgnore);
}

int32_t TlkPath::AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue)
{
    for (int32_t i = 0; i < FLinks.Count(); ++i) {
        const IlkLink* link = FLinks.Items(i);
        const TdbRecordState state = link->RecordState();
        if (state != drsNew && state != drsDelete)
            continue;
        const int32_t result = AQueue.QueueLink(FKey, PathLinksProperty, link->Key(), state == drsDelete);
        if (result != 1)
            return result;
    }
    return FLinks.Count() == 0 ? 1 : AQueue.QueueObject(GetMessageClassCode(), FKey, FRecordState);
}

void TlkPath::AddToObjectWriteQueue()
{
    if (IlkFilterWriteQueue* queue = ThreadFilterWriteQueue())
        AddToObjectWriteQueue(*queue);
}

// ---------------------------------------------------------------------------------------

TlkPathList::TlkPathList(IlkPathContext* AContext, const TskObjectTypeKey& AResultOTKey)
    : FContext(AContext), FResultOTKey(AResultOTKey)
{
}

TlkPath* TlkPathList::Add(std::unique_ptr<TlkPath> APath)
{
    FItems.push_back(std::move(APath));
    return FItems.back().get();
}

void TlkPathList::Add(std::unique_ptr<IlkPath> APath)
{
    if (!APath)
        return;
    if (auto* path = dynamic_cast<TlkPath*>(APath.get())) {
        APath.release();
        Add(std::unique_ptr<TlkPath>(path));
        return;
    }
    AddPath()->Assign(*APath);
}

TlkPath* TlkPathList::AddPath()
{
    return Add(std::make_unique<TlkPath>(FContext));
}

TlkPath* TlkPathList::ItemsByKey(const TskObjectKey& AKey) const
{
    for (const auto& item : FItems)
        if (MatchKeys(item->Key(), AKey))
            return item.get();
    return nullptr;
}

void TlkPathList::Assign(const TlkPathList* ASource)
{
    if (!ASource)
        return;
    FItems.clear();
    for (const auto& source : ASource->FItems)
        AddPath()->Assign(*source);
}

int32_t TlkPathList::Exists(const TlkPath* APath) const
{
    return APath && Exists(static_cast<const IlkPath&>(*APath)) ? 1 : 0;
}

bool TlkPathList::Exists(const IlkPath& APath) const
{
    const TlkLinks& links = APath.Links();
    for (const auto& path : FItems) {
        if (!path->GetIsActive() || path->LinkCount() != links.Count())
            continue;
        bool same = true;
        for (int32_t i = 0; i < path->LinkCount() && same; ++i) {
            const IlkLink& a = *path->Links(i);
            const IlkLink& b = *links.Items(i);
            same = a.Direction() == b.Direction() && a.Level() == b.Level() && MatchKeys(a.PropertyKey(), b.PropertyKey()) &&
                   a.ObjectTypeKey().Typ == b.ObjectTypeKey().Typ && a.ObjectTypeKey().Birthbase == b.ObjectTypeKey().Birthbase &&
                   a.ObjectTypeKey().Identifier == b.ObjectTypeKey().Identifier;
        }
        if (same)
            return true;
    }
    return false;
}

bool TlkPathList::IsSamePathList(const TlkPathList& APathList) const
{
    if (APathList.Count() != Count())
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!Items(i)->IsSamePath(*APathList.Items(i)))
            return false;
    return true;
}

int32_t TlkPathList::GetIsDirectLink(bool& AIsDirectLink) const
{
    AIsDirectLink = FItems.size() == 1 && FItems.front()->LinkCount() == 1;
    return 1;
}

int32_t TlkPathList::HasRightToView(const TskObjectKey& AAppKey) const
{
    for (const auto& path : FItems) {
        if (!path->GetIsActive())
            continue;
        const int32_t result = path->HasRightToView(AAppKey);
        if (result != 1)
            return result;
    }
    return 1;
}

void TlkPathList::SetIgnoreSecurity(bool AIgnore)
{
    for (const auto& path : FItems)
        path->SetIgnoreSecurity(AIgnore);
}

QString TlkPathList::SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC) const
{
    if (!IsActiveState(FRecordState))
        return QString();
    QString text;
    for (size_t k = 0; k < FItems.size(); ++k) {
        if (!FItems[k]->GetIsActive())
            continue;
        const QString sql = FItems[k]->SQL(AAppKey, ADateTimeUTC, int32_t(k));
        if (sql.isEmpty())
            continue;  // left out: no " UNION " without its SELECT
        if (!text.isEmpty())
            text += QStringLiteral(" UNION ") + CRLF;
        text += sql;
    }
    return text;
}

void TlkPathList::AddToObjectWriteQueue()
{
    for (const auto& path : FItems)
        path->AddToObjectWriteQueue();
}

void TlkPathList::ToStringList(bool AExpand, QStringList& AResult) const
{
    AResult.clear();
    for (const auto& path : FItems)
        path->ToStrings(AExpand, AResult);
}
