#pragma once
// Lets a file value take over the stored file of another object's file value instead of
// uploading it again: the source file value, the name the target shows, and a snapshot of the
// source's object. At the target's write the stored file moves from the source to the target
// and the source object is marked for deletion; after a failed write the source object is put
// back from the snapshot.
#include "MSK_BaseClasses.h"

#include <memory>

class TskObject;
class TskObjectPropertyValueWindowsFile;

class TskWindowsFileValueSource : public TKernObject {
public:
    explicit TskWindowsFileValueSource(TskMeshvaultConnection* AMeshvaultConnection);
    ~TskWindowsFileValueSource() override;

    bool IsAvailable() const { return FSource != nullptr; }
    TskObjectPropertyValueWindowsFile* Source() const { return FSource; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& AFileName) { FFileName = AFileName; }
    bool HasSnapshot() const { return FParentCopy != nullptr; }

    // A new source takes a new snapshot of its object; the current source changes nothing.
    void SetSource(TskObjectPropertyValueWindowsFile* ASource);
    void Clear();
    // The source and the file name of AOther (null: nothing); the snapshot is not copied.
    void Assign(const TskWindowsFileValueSource* AOther);
    // 1 without source or target; else the source's move into ATarget, which on success marks
    // the source object for deletion.
    int32_t MoveBinaryFileTo(TskObjectPropertyValueWindowsFile* ATarget);
    // The source object back as in the snapshot.
    void ResetSource();

private:
    TskObject* SourceObject() const;

    QString FFileName;
    TskObjectPropertyValueWindowsFile* FSource = nullptr;
    std::unique_ptr<TskObject> FParentCopy;
};
