#pragma once
// Lines of name=value that remember which of them changed: the settings text of a property
// type, whose changed settings decide what a model write must recompute.

#include <QList>
#include <QString>
#include <QStringList>

class TskTrackableStringList {
public:
    TskTrackableStringList() = default;
    explicit TskTrackableStringList(const QStringList& ALines);

    int32_t Count() const { return int32_t(FLines.size()); }
    QString Strings(int32_t Index) const { return FLines.at(Index); }
    int32_t Add(const QString& ALine);
    // Stores ALine; the line counts as changed only when its text differs (case-sensitively).
    void Put(int32_t Index, const QString& ALine);
    void Delete(int32_t Index);
    void Clear();
    bool GetChanged(int32_t Index) const { return FChanged.at(Index); }
    void SetChanged(int32_t Index, bool AValue) { FChanged[Index] = AValue; }
    // The changed flag of the line named AKey (the part before "="); false when there is none.
    bool IsKeyChanged(const QString& AKey) const;
    void ClearChanges();

    // The index of the line named AName; -1 when none.
    int32_t IndexOfName(const QString& AName) const;
    QString Values(const QString& AName) const;

private:
    QStringList FLines;
    QList<bool> FChanged;
};
