#pragma once
// The store layer's cache of the interface texts in the session's current language: texts
// are fetched in batches (only ids not held yet), kept sorted by text id and found by binary
// search. The store session owns one list and hands it every batch of ids the interface-text
// service asks for.
//
// The list guards itself: reads, re-reads and lookups may come from several threads. An item
// returned by a lookup stays valid until the next ReRead or Clear.

#include "MSK_TextRecords.h"

#include "CriticalSection.h"

#include <QList>

// One interface text in one language: the interface-text record with a reader for procedures.
class TskInterfaceTextTranslation : public tdbInterfaceTextTranslation {
public:
    using tdbInterfaceTextTranslation::tdbInterfaceTextTranslation;

    // Fills the item from the procedure's current row; the row reader's result.
    int32_t ReadFromDataset(TskMeshvaultADOStoredProc& ADataset);
};

// The sort order of the list: -1 when either item is nullptr, 0 for equal ids, 1 when the
// first id is the greater, -1 otherwise.
int32_t CompareTextTranslationIDs(const TskInterfaceTextTranslation* Item1, const TskInterfaceTextTranslation* Item2);

class TskInterfaceTextTranslationList : public TdbBaseList {
public:
    using TdbBaseList::TdbBaseList;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_ITTL"); }
    void Clear() override;

    // Fetches (dbo.SKITT_R) the texts of the ids not held yet, once each, and adds them;
    // 12 when not logged in (nothing changes), 1 without a store call when nothing is
    // missing. Rows read before a failure stay; the list is sorted whenever an item was added.
    int32_t Read(const QList<int32_t>& ATextIDs);
    // Fetches again every id held, in the session's current languages (the list is emptied
    // first, also when the read then fails).
    int32_t ReRead();

    // The item with that text id (binary search), or nullptr.
    TskInterfaceTextTranslation* _GetItemsByTextID(int32_t TextID) const;
    TskInterfaceTextTranslation* ItemsByTextID(int32_t TextID) const { return _GetItemsByTextID(TextID); }
    // The item at Index (from 0); raises kvp::Exception "List index out of bounds (n)" outside.
    TskInterfaceTextTranslation* _GetItemsIndex(int32_t Index) const;
    TskInterfaceTextTranslation* ItemsByIndex(int32_t Index) const { return _GetItemsIndex(Index); }
    // The text of the id, or "<!>" when the list does not hold it (a copy, safe across threads).
    QString TextOf(int32_t TextID) const;

private:
    // The request text ("40;10;30"): ids not held yet, each once, in order of first appearance.
    QString RequestText(const QList<int32_t>& ATextIDs) const;
    int32_t ReadRows(TskMeshvaultADOStoredProc& AProcedure, bool& AAdded);
    void SortItems();

    mutable kvp::CriticalSection FLock;
};
