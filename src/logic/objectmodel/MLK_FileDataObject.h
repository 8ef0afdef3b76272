#pragma once
// A file object: its source file, name and check-out state, and a file type chosen from the
// types its object type defines ("__FILE_TYPE"); each file type has representations (other
// renderings of the same document, "__FILE_TYPE_%d_REPRESENTATIONS"), each with a file property
// of its own ("__FILE_TYPE_REPRESENTATION_%d"). Replacing the source clears, in the same write,
// every representation rendered from the old source except those the caller keeps.
#include "MLK_DataObject.h"

#include "MSK_PropertyRuleGroups.h"
#include "MSK_PropertyTypeChoices.h"

inline constexpr TskObjectTypeKey FileObjectTypeKey{0, 0, 10};
inline constexpr TskObjectTypePropertyKey FileNamePropertyKey{0, 195};
inline constexpr TskObjectTypePropertyKey FileSourcePropertyKey{0, 221};
inline constexpr TskObjectTypePropertyKey FileStatePropertyKey{0, 244};

inline constexpr int32_t FileStructureNotAvailable = 53289;
inline constexpr int32_t FileStateCheckedOut = 2;
inline constexpr int32_t FileStateCheckedIn = 0;

enum TlkFileAction { faView = 0, faPrint = 1, faMail = 2 };
// The root rule-group kind of an action (4, 5, 6); 255 for none.
uint8_t FileActionRuleGroupKind(int32_t AAction);

// Whether a file property's rules of an action's kind hold for a file object (the rules of the
// object-type property, which the rule subsystem evaluates).
class IlkFileActionRules {
public:
    virtual ~IlkFileActionRules() = default;
    virtual bool RulesHold(const TskObject& AFile, const TskObjectTypePropertyKey& AProperty, uint8_t ARuleGroupKind) = 0;
};
void RegisterFileActionRules(IlkFileActionRules* ARules);

// What the file object reads of its object type's file types and representations.
class TlkFileObjectType {
public:
    explicit TlkFileObjectType(TskObjectType* AObjectType) : FObjectType(AObjectType) {}

    TskObjectTypeProperty* GetFileTypeProperty() const;
    TskObjectTypePropertyTypeChoiceList* GetFileTypes() const;
    TskObjectTypePropertyTypeChoice* _GetFileType(int32_t AFileTypeID) const;
    TskObjectTypePropertyTypeChoiceList* _GetRepresentations(int32_t AFileTypeID) const;
    TskObjectTypePropertyTypeChoice* _GetRepresentation(int32_t AFileTypeID, int32_t ARepresentationID) const;
    // The file property of a representation: the source for 0; nullptr when missing.
    TskObjectTypeProperty* RepresentationProperty(int32_t ARepresentationID) const;
    // False without the property or for an action without kind; else whether its rules hold.
    bool IsFileAction(const TskObject& AFile, const TskObjectTypePropertyKey& AKey, int32_t AAction) const;

    // A new file type: the "__FILE_TYPE" system property made when the type has none (kind 3,
    // subkind 31, owned by the home organization), a choice for the type and a representations
    // property for it (subkind 31 with AFlag, else 30) with its first choice. 53289 when the
    // structure cannot be made.
    int32_t NewFileType(TskText*& AFileTypeName, int32_t& AFileTypeID, TskText*& ARepresentationName, bool AFlag);
    // A new representation of the file type with its file property (kind 5, owned by the zero
    // key); 53289 without the file type's representations or when the property exists.
    int32_t NewRepresentation(int32_t AFileTypeID, TskText*& ARepresentationName, int32_t& ARepresentationID);

    // Action files: a rule "__FILE_TYPE" = file type ID (operator 8) in the root rule group of
    // the action's kind on the file property of the representation (the source for 0).
    // The representation serving the action for the file type; -1 without one.
    int32_t GetActionFileRepresentation(int32_t AAction, int32_t AFileTypeID);
    // Moves the file type's action file to the representation; 1 at once when it is there
    // already; 53289 without the representation's property, the "__FILE_TYPE" property or a kind.
    int32_t SetActionFile(int32_t AAction, int32_t AFileTypeID, int32_t ARepresentationID);
    // Deletes the representation's first rule naming the file type; 53289 without its property.
    int32_t ClearActionFile(int32_t AAction, int32_t AFileTypeID, int32_t ARepresentationID);
    QStringList Messages() const { return FMessages; }

    static QString RepresentationsName(int32_t AFileTypeID);
    static QString RepresentationName(int32_t ARepresentationID);

private:
    TskObjectTypePropertyRuleGroupRule* ActionRule(const TskObjectTypePropertyRuleGroup& AGroup, int32_t AFileTypeID) const;
    TskObjectTypeProperty* NewNamedSystemProperty(const TskObjectKey& AOwnerKey, const QString& AName, uint8_t AKind,
                                                  int16_t ASubKind);
    int32_t Failed(const QString& AText, const QString& ASite);

    TskObjectType* FObjectType;
    QStringList FMessages;
};

class TlkFileDataObject : public TlkDataObject {
public:
    TlkFileDataObject(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey = UndefinedAppKey);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_FDO"); }
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime) override;
    // The source must hold a value (53289); a changed source clears the representations not
    // kept; then the object's own write step.
    int32_t WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                            TskMeshvaultScript* AScript, int32_t AMode) override;

    TlkFileObjectType FileObjectType() const { return TlkFileObjectType(FObjectType); }
    int32_t GetFileTypeID();
    int32_t SetFileTypeID(int32_t AFileTypeID);
    TskText* GetFileTypeName();
    std::optional<QString> GetName() const { return SourceText(FileNamePropertyKey); }
    TskObjectProperty* GetSource() const { return PropertyByTypeKey(FileSourcePropertyKey); }
    int32_t GetFileState() { return ChoiceOr(FileStatePropertyKey, 255); }
    int32_t SetFileState(int32_t AState) { return SetValueChoice(FileStatePropertyKey, AState); }

    TskObjectTypePropertyKey _GetRepresentationKey(int32_t ARepresentationID) const;
    // The file serving the action: the source without a file type, when the source serves it,
    // and when no representation of the file type does.
    TskObjectTypePropertyKey _GetActionFileKey(int32_t AAction);

    void SetKeepRepresentation(int32_t ARepresentationID);
    void ClearKeepRepresentationIDs() { FKeepRepresentationIDs.clear(); }
    bool IsKeepRepresentation(int32_t ARepresentationID) const { return FKeepRepresentationIDs.contains(ARepresentationID); }

    // Set the state (2, 0, 0), raise the check-out, check-in or undo event and write the file
    // at once for the current associate.
    int32_t CheckOut();
    int32_t CheckIn();
    int32_t UndoCheckOut();

private:
    void ClearUnkeptRepresentations(int32_t AFileTypeID);
    int32_t SetStateAndWrite(int32_t AState, TlkMeshvaultObjectEvent AEvent);

    QList<int32_t> FKeepRepresentationIDs;
};
