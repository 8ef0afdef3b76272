#pragma once
// The data objects' text, link and file values as the store-level object holds them: the
// source text of a text value's translations, the current links of a link value (stored ones
// merged with the changes not yet written) and the content of a file value, each reached
// through the object's property of that key. A property the object lacks, or one whose value
// is of another kind, counts as missing. This is what DataObjectValues() answers when nothing
// else is registered.
#include "MLK_DataObject.h"

class TlkStoreDataObjectValues : public IlkDataObjectValues {
public:
    std::optional<QString> SourceText(const TskObject& AObject, const TskObjectTypePropertyKey& AKey) override;
    bool SetSourceText(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const QString& AText) override;
    std::optional<TskObjectKeys> Links(const TskObject& AObject, const TskObjectTypePropertyKey& AKey) override;
    bool SetLinks(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const TskObjectKeys& AKeys) override;
    std::optional<QByteArray> FileContent(const TskObject& AObject, const TskObjectTypePropertyKey& AKey) override;
    bool SetFileContent(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const QByteArray& AContent,
                        const QString& AFileName) override;
    int32_t WriteSingleProperty(TskObject& AObject, const TskObjectTypePropertyKey& AKey,
                                const TskObjectKey& AWriterKey) override;

    // The instance every data object uses unless another is registered.
    static TlkStoreDataObjectValues& Shared();
};
