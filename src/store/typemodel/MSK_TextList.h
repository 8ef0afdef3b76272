#pragma once
// Multilingual texts fetched from the store by their keys in one call: the store session keeps
// its fixed table of system texts in such a list, reads it after login and again when the
// language or the fallback language changes.

#include "MSK_Texts.h"

#include <QList>

class TskTextList : public TdbBaseList {
public:
    // Every text the list creates gets AOwner as its owner key.
    TskTextList(TskMeshvaultConnection* AMeshvaultConnection, const TskObjectKey& AOwner);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_TL"); }

    // Fetches the texts of AKeys (dbo.SKTL_R) and merges them: a text already in the list
    // takes the new contents and stays the same object. Texts the store does not return stay
    // as they were; the list is never cleared. 12 without a login; 1 at once for no keys.
    int32_t Read(const QList<TskTextKey>& AKeys);
    // Read with the keys of all texts in the list, in list order.
    int32_t ReRead();

    TskText* ItemsByIndex(int32_t Index) const { return static_cast<TskText*>(Items(Index)); }
    // The first text with that key; null when none.
    TskText* ItemsByTextKey(const TskTextKey& ATextKey) const;
    TskObjectKey OwnerKey() const { return FOwnerKey; }

private:
    // Reads one text from the current row and merges it; the text's result.
    int32_t MergeText(kvp::db::Dataset& ADataSet);

    TskObjectKey FOwnerKey;
};
