#pragma once
// The session's part of the view model: the bulk read of a view's or view filter's stored
// values into the caller's dataset, whether a view is in use (published, or the view of some
// personal default view) and the deletion of one that is not. The two searches run filters,
// which come with their own subsystem, through IlkViewSearches.

#include "MSK_Globals.h"

#include <QString>
#include <cstdint>

class TlkMeshvault;
class TskMeshvaultADODataset;

inline constexpr int32_t ViewNotInUse = 240;
inline constexpr int32_t ViewIsPublished = 241;
inline constexpr int32_t ViewUsedInPersonalDefaultView = 242;
// The publish option of a view without a value or with a text that matches neither choice.
inline constexpr uint8_t ViewPublishOptionUndetermined = 255;

class IlkViewSearches {
public:
    virtual ~IlkViewSearches() = default;
    // The text of the view's publish option (property 0/278) from a filter over the view type
    // at the current time; AFound false when the filter gives not exactly one row or the value
    // is null or empty.
    virtual int32_t ReadPublishOptionText(const TskObjectKey& AViewKey, QString& AText, bool& AFound) = 0;
    // The text of the publish option's choice 0 or 1 in the session's language.
    virtual QString PublishChoiceText(int32_t AChoice) = 0;
    // Whether some personal default view (type 0/0/27) links to the view through 0/91.
    virtual int32_t PersonalDefaultViewLinksTo(const TskObjectKey& AViewKey, bool& AExists) = 0;
};

struct TlkFullQualifiedPropertySetKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
};

class TlkViews {
public:
    TlkViews(TlkMeshvault& ASession, IlkViewSearches& ASearches) : FSession(ASession), FSearches(ASearches) {}

    // dbo.LKMV_VIEWS_FILTERS_BR into the caller's dataset; the unset date-time reads now.
    int32_t ViewsFiltersBulkRead(const TskObjectKey& AKey, const TlkFullQualifiedPropertySetKey& ASetKey,
                                 TskObjectPropertyValueDateTime ADateTime, TskMeshvaultADODataset* ADataset,
                                 bool ANoDefaultViewFilters);
    int32_t GetViewPublishOption(const TskObjectKey& AViewKey, uint8_t& AOption);
    int32_t IsUsedInPersonalDefaultView(const TskObjectKey& AViewKey);
    int32_t ViewIsInUse(const TskObjectKey& AViewKey);
    // 1 when deleted (one transaction), 241 or 242 when in use, or a failure code.
    int32_t DeleteView(const TskObjectKey& AViewKey);

private:
    TlkMeshvault& FSession;
    IlkViewSearches& FSearches;
};
