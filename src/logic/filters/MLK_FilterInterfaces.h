#pragma once
// The filter, the view filter and the ResultSelect list as the building blocks of filters use
// them; the classes that the next steps of the filter subsystem build implement these.
#include "MSK_Globals.h"

#include <QString>

class TlkField;

class IlkFilter {
public:
    virtual ~IlkFilter() = default;
    virtual TskObjectKey Key() const = 0;
    virtual TskObjectTypeKey ResultOTKey() const = 0;
};

// An owner of fields that knows which object type each field's column reads.
class IlkFieldOwner {
public:
    virtual ~IlkFieldOwner() = default;
    virtual TskObjectTypeKey GetFilterResultObjectTypeKeyForField(const TlkField& AField) const = 0;
};

class IlkViewFilter : public IlkFieldOwner {
public:
    virtual TskObjectKey Key() const = 0;
    virtual IlkFilter* Filter() const = 0;
};

class IlkResultSelect : public IlkFieldOwner {
};
