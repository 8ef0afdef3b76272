#include "MSK_TrackableStringList.h"

TskTrackableStringList::TskTrackableStringList(const QStringList& ALines) : FLines(ALines), FChanged(ALines.size(), false) {}

int32_t TskTrackableStringList::Add(const QString& ALine)
{
    FLines.append(ALine);
    FChanged.append(false);
    return int32_t(FLines.size()) - 1;
}

void TskTrackableStringList::Put(int32_t Index, const QString& ALine)
{
    if (FLines.at(Index) == ALine)
        return;
    FLines[Index] = ALine;
    FChanged[Index] = true;
}

void TskTrackableStringList::Delete(int32_t Index)
{
    FLines.removeAt(Index);
    FChanged.removeAt(Index);
}

void TskTrackableStringList::Clear()
{
    FLines.clear();
    FChanged.clear();
}

int32_t TskTrackableStringList::IndexOfName(const QString& AName) const
{
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const qsizetype equals = FLines[i].indexOf(u'=');
        if (equals > 0 && FLines[i].left(equals).compare(AName, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    }
    return -1;
}

QString TskTrackableStringList::Values(const QString& AName) const
{
    const int32_t index = IndexOfName(AName);
    return index < 0 ? QString() : FLines[index].mid(FLines[index].indexOf(u'=') + 1);
}

bool TskTrackableStringList::IsKeyChanged(const QString& AKey) const
{
    const int32_t index = IndexOfName(AKey);
    return index >= 0 && FChanged[index];
}

void TskTrackableStringList::ClearChanges()
{
    FChanged.fill(false);
}
