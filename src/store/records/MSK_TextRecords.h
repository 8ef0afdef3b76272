#pragma once
// Records of texts: the text key, its translations per home organization and language, the
// icons of a text (object-type names) per size, and the interface texts of the program.

#include "MSK_RecordMachinery.h"

#include <QImage>

// Initial failure codes.
inline constexpr int32_t TextWriteFailed = 52001;
inline constexpr int32_t TextReadFailed = 52002;
inline constexpr int32_t TextTranslationWriteFailed = 52003;
inline constexpr int32_t TextTranslationReadFailed = 52004;
inline constexpr int32_t TextIconWriteFailed = 52010;
inline constexpr int32_t TextIconReadFailed = 52011;
inline constexpr int32_t InterfaceTextTranslationWriteFailed = 52001;

// ---------------------------------------------------------------------------------------
// One text key; translations and icons refer to it.
struct TdbTextFields {
    int32_t BB = -1;
    int32_t ID = -1;
    bool operator==(const TdbTextFields&) const = default;
};

class TdbText : public TdbBaseObject, public TdbTextFields {
public:
    explicit TdbText(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("T"); }
    // Only a new text writes (dbo.T_W); sync answers 1; every other state adds "Text needs
    // to be New or in Sync" (W1) and answers 52001.
    int32_t Write(TskMeshvaultScript* AScript) override;
    virtual void Reset();
    virtual int32_t Read();  // dbo.T_R by BB, ID; 52002 without a row
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbText& Source);
};

// ---------------------------------------------------------------------------------------
// One translation: a text in one language for one home organization.
struct TdbTextTranslationFields {
    int32_t TBB = -1;
    int32_t TID = -1;
    int32_t HOBB = -1;  // the connection's home organization after Create
    int64_t HOID = -1;
    int32_t LANG = -1;  // the connection's language after Create
    int32_t HB = -1;
    QString TXT;   // up to 450 characters in the store
    QString LTXT;  // any length
    bool operator==(const TdbTextTranslationFields&) const = default;
};

class TdbTextTranslation : public TdbBaseObject, public TdbTextTranslationFields {
public:
    explicit TdbTextTranslation(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("TT"); }
    // dbo.TT_W; HOBB/HOID take the connection's key after the checks.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.TT_R by text key, home organization and language; 52004 without a row.
    virtual int32_t Read();
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    void Assign(const TdbTextTranslation& Source);
};

// ---------------------------------------------------------------------------------------
// One icon of a text in one size. ICO holds the bytes of the image as stored (the image
// file that the icon views load); SIZE is the edge length, -1 when there is no image.
struct TdbTextIconFields {
    int32_t TBB = -1;
    int32_t TID = -1;
    int32_t HOBB = -1;  // the connection's home organization after Create
    int64_t HOID = -1;
    int16_t SIZE = -1;
    int32_t HB = -1;
    QByteArray ICO;
    QString ICONAM;  // up to 255 characters in the store
    bool operator==(const TdbTextIconFields&) const = default;
};

class TdbTextIcon : public TdbBaseObject, public TdbTextIconFields {
public:
    explicit TdbTextIcon(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("OTI"); }
    // dbo.TI_W. Given a script, appends the marker line with the prepared procedure attached
    // (the image bytes have no place in a text line); the script then owns the procedure.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.TI_R by text key, home organization and size; 52011 without a row.
    virtual int32_t Read();
    // Raises kvp::db::DatabaseError, before anything else, when the dataset has no "TI_ICO"
    // column (so that Read reports it with its own site code).
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
    // The image is copied with the other fields.
    void Assign(const TdbTextIcon& Source);
    // The image as stored (null when ICO holds none or bytes that are no image).
    QImage Image() const;
    // Stores AImage as PNG bytes and its icon size (ObjectTypeIconSizeFromImage).
    void SetImage(const QImage& AImage);
};

// ---------------------------------------------------------------------------------------
// One interface text of the program in one language, for one home organization.
struct tdbInterfaceTextTranslationFields {
    int32_t AMID = -1;  // manufacturer id of the application
    int32_t AID = -1;   // application id
    int32_t ID = -1;    // text id
    int32_t HOBB = -1;
    int64_t HOID = -1;
    int32_t LANG = -1;
    QString TXT;
    bool operator==(const tdbInterfaceTextTranslationFields&) const = default;
};

class tdbInterfaceTextTranslation : public TdbBaseObject, public tdbInterfaceTextTranslationFields {
public:
    explicit tdbInterfaceTextTranslation(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("ITT"); }
    // dbo.ITT_W, always at once: a given script is not used.
    int32_t Write(TskMeshvaultScript* AScript) override;
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet);
};
