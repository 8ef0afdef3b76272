#include "ObjectCaptionProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SessionContext.h"
#include "Sqlite.h"

#include <optional>

namespace kves {

using namespace kvp::db;

namespace {

// The caption property of the object ?1, ?2: the property of its type whose property type is the
// caption type.
const QString kCaptionProperty = QStringLiteral(
    "SELECT OTP_BB, OTP_ID FROM O JOIN OTP ON OTP_OTBB = O_OTBB AND OTP_OTID = O_OTID"
    " JOIN OTPT ON OTPT_BB = OTP_OTPTBB AND OTPT_ID = OTP_OTPTID AND OTPT_TBB = 0 AND OTPT_TID = 1355"
    " WHERE O_BB = ?1 AND O_ID = ?2 ORDER BY OTP_BB, OTP_ID LIMIT 1");

// The caption text of the object ?1, ?2 in property ?3, ?4: the newest version, in language ?5,
// else ?6, else the neutral one.
const QString kCaptionText = QStringLiteral(
    "SELECT s.OPVST_TXT, t.OPVTT_LANG FROM OPV v"
    " JOIN OPVTT t ON t.OPVTT_OPVOPBB = v.OPV_OPBB AND t.OPVTT_OPVOPID = v.OPV_OPID AND t.OPVTT_OPVDAT = v.OPV_DAT"
    " AND t.OPVTT_OPVTIM = v.OPV_TIM AND (t.OPVTT_LANG IN (?5, ?6) OR t.OPVTT_LANG = 0)"
    " LEFT JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID"
    " WHERE v.OPV_OBB = ?1 AND v.OPV_OID = ?2 AND v.OPV_OTPBB = ?3 AND v.OPV_OTPID = ?4 AND v.OPV_STAT = 1"
    " AND NOT EXISTS (SELECT 1 FROM OPV w WHERE w.OPV_OPBB = v.OPV_OPBB AND w.OPV_OPID = v.OPV_OPID"
    " AND (w.OPV_DAT > v.OPV_DAT OR (w.OPV_DAT = v.OPV_DAT AND w.OPV_TIM > v.OPV_TIM)))"
    " ORDER BY CASE WHEN t.OPVTT_LANG = ?5 THEN 0 WHEN t.OPVTT_LANG = ?6 THEN 1 ELSE 2 END LIMIT 1");

struct Caption {
    QVariant text;
    QVariant language;
};

bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

std::optional<Caption> captionOf(SessionContext& session, qint64 birthbase, qint64 identifier, QVariant propertyBB,
                                 QVariant propertyID, const QVariant& language, const QVariant& fallback) {
    if (isNull(propertyBB) || isNull(propertyID)) {
        Statement property(session.db(), kCaptionProperty, session.spid());
        property.bindAll({birthbase, identifier});
        if (!property.next()) return std::nullopt;
        propertyBB = property.value(0);
        propertyID = property.value(1);
    }
    Statement text(session.db(), kCaptionText, session.spid());
    text.bindAll({birthbase, identifier, propertyBB, propertyID, language, fallback});
    if (!text.next()) return std::nullopt;
    return Caption{text.isNull(0) ? QVariant(QString()) : text.value(0), text.value(1)};
}

QString objectKeyText(qint64 birthbase, qint64 identifier) {
    return QStringLiteral("%1%2")
        .arg(quint32(birthbase), 8, 16, QLatin1Char('0'))
        .arg(quint64(identifier), 16, 16, QLatin1Char('0'))
        .toUpper();
}

// BB, ID, OTPBB, OTPID, LANG, FBLANG.
void objectCaption(ProcedureCall& call) {
    auto set = std::make_shared<RecordSet>();
    set->fields = {FieldDef{QStringLiteral("TXT"), ftWideMemo, 0}, FieldDef{QStringLiteral("LANG"), ftInteger, 0}};
    if (const auto caption = captionOf(call.session, call.arg(0).toLongLong(), call.arg(1).toLongLong(), call.arg(2),
                                       call.arg(3), call.arg(4), call.arg(5)))
        set->rows.push_back({caption->text, caption->language});
    call.result.recordSets.push_back(std::move(set));
}

// OKEYS, OTPBB, OTPID, LANG, FBLANG.
void objectsCaption(ProcedureCall& call) {
    auto set = std::make_shared<RecordSet>();
    set->fields = {FieldDef{QStringLiteral("KEY"), ftWideString, 24}, FieldDef{QStringLiteral("TXT"), ftWideMemo, 0}};
    for (const auto& [birthbase, identifier] : keyPairs(QStringLiteral("OKEYS"), call.arg(0).toString()))
        if (const auto caption =
                captionOf(call.session, birthbase, identifier, call.arg(1), call.arg(2), call.arg(3), call.arg(4)))
            set->rows.push_back({objectKeyText(birthbase, identifier), caption->text});
    call.result.recordSets.push_back(std::move(set));
}

// BB, ID (the asking object), OTPKEYS, OKEYS, LANG, FBLANG: each linked object in each caption
// property that holds a caption for it.
void linkedObjectsCaption(ProcedureCall& call) {
    auto set = std::make_shared<RecordSet>();
    set->fields = {FieldDef{QStringLiteral("OTPBB"), ftInteger, 0}, FieldDef{QStringLiteral("OTPID"), ftInteger, 0},
                   FieldDef{QStringLiteral("BB"), ftInteger, 0},    FieldDef{QStringLiteral("ID"), ftLargeint, 0},
                   FieldDef{QStringLiteral("TXT"), ftWideMemo, 0},  FieldDef{QStringLiteral("LANG"), ftInteger, 0}};
    const auto objects = keyPairs(QStringLiteral("OKEYS"), call.arg(3).toString());
    for (const auto& [propertyBB, propertyID] : keyPairs(QStringLiteral("OTPKEYS"), call.arg(2).toString()))
        for (const auto& [birthbase, identifier] : objects)
            if (const auto caption = captionOf(call.session, birthbase, identifier, propertyBB, propertyID, call.arg(4),
                                               call.arg(5)))
                set->rows.push_back({propertyBB, propertyID, birthbase, identifier, caption->text, caption->language});
    call.result.recordSets.push_back(std::move(set));
}

ProcedureParam optional(const QString& name, FieldType type) {
    ProcedureParam param = inParam(name, type);
    param.hasDefault = true;
    return param;
}

}  // namespace

void addObjectCaptionProcedures(ProcedureRegistry& registry) {
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GOC"),
                              {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
                               optional(QStringLiteral("OTPBB"), ftInteger), optional(QStringLiteral("OTPID"), ftLargeint),
                               inParam(QStringLiteral("LANG"), ftInteger), inParam(QStringLiteral("FBLANG"), ftInteger)},
                              objectCaption});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GMOC"),
                              {inParam(QStringLiteral("OKEYS"), ftWideString), inParam(QStringLiteral("OTPBB"), ftInteger),
                               inParam(QStringLiteral("OTPID"), ftLargeint), inParam(QStringLiteral("LANG"), ftInteger),
                               inParam(QStringLiteral("FBLANG"), ftInteger)},
                              objectsCaption});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GMOLC"),
                              {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
                               inParam(QStringLiteral("OTPKEYS"), ftString), inParam(QStringLiteral("OKEYS"), ftString),
                               inParam(QStringLiteral("LANG"), ftInteger), inParam(QStringLiteral("FBLANG"), ftInteger)},
                              linkedObjectsCaption});
}

}  // namespace kves
