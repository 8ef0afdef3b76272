#include "MSK_PropertyTypeProp.h"

#include "MSK_GlobalRoutines.h"

namespace {

const QString NullValue = QStringLiteral("_NULL");
constexpr QChar Quote = u'"';
constexpr QChar Delimiter = u';';

bool IsBlank(QChar C)
{
    return C.unicode() <= 32;
}

bool NeedsQuotes(const QString& ALine)
{
    for (QChar c : ALine)
        if (IsBlank(c) || c == Delimiter || c == Quote)
            return true;
    return false;
}

}  // namespace

TskObjectTypePropertyTypeProp::TskObjectTypePropertyTypeProp(std::function<void()> AChanged) : FChanged(std::move(AChanged))
{
}

void TskObjectTypePropertyTypeProp::Assign(const TskObjectTypePropertyTypeProp& Source)
{
    FList = Source.FList;
}

QString TskObjectTypePropertyTypeProp::ToText(const QStringList& ALines)
{
    QStringList parts;
    for (const QString& line : ALines) {
        if (!NeedsQuotes(line)) {
            parts.append(line);
            continue;
        }
        QString quoted = line;
        quoted.replace(Quote, QStringLiteral("\"\""));
        parts.append(Quote + quoted + Quote);
    }
    return parts.join(Delimiter);
}

QStringList TskObjectTypePropertyTypeProp::FromText(const QString& AText)
{
    QStringList lines;
    const qsizetype n = AText.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlank(AText[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString part;
        if (AText[i] == Quote) {
            // A doubled quote stands for one; an unclosed quote runs to the end.
            for (++i; i < n; ++i) {
                if (AText[i] != Quote) {
                    part.append(AText[i]);
                } else if (i + 1 < n && AText[i + 1] == Quote) {
                    part.append(Quote);
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(AText[i]) && AText[i] != Delimiter)
                ++i;
            part = AText.mid(start, i - start);
        }
        if (!part.isEmpty())
            lines.append(part);
        skipBlanks();
        if (i < n && AText[i] == Delimiter) {
            ++i;
            skipBlanks();
        }
    }
    return lines;
}

QString TskObjectTypePropertyTypeProp::GetText() const
{
    QStringList lines;
    for (int32_t i = 0; i < FList.Count(); ++i)
        lines.append(FList.Strings(i));
    return ToText(lines);
}

void TskObjectTypePropertyTypeProp::SetText(const QString& AText)
{
    FList = TskTrackableStringList(FromText(AText));
}

int32_t TskObjectTypePropertyTypeProp::GetValue(const QString& AName, QString& AValue) const
{
    if (!PropNameAvailable(AName))
        return ObjectTypePropertyPropNameNotAvailable;
    AValue = FList.Values(AName);
    return AValue == NullValue ? ObjectTypePropertyPropNameNotAvailable : 1;
}

namespace {

// The value text converted by AConvert (which reports success through its flag), or 132.
template <typename TValue, typename TConvert>
int32_t Converted(const QString& AText, TValue& AValue, TConvert AConvert)
{
    bool ok = false;
    const TValue value = AConvert(AText, &ok);
    if (!ok)
        return ObjectTypePropertyPropValueError;
    AValue = value;
    return 1;
}

}  // namespace

int32_t TskObjectTypePropertyTypeProp::GetPropInteger(const QString& AName, int64_t& AValue) const
{
    QString text;
    const int32_t result = GetValue(AName, text);
    return result != 1 ? result
                       : Converted(text, AValue, [](const QString& T, bool* AOk) { return int64_t(T.toLongLong(AOk)); });
}

int32_t TskObjectTypePropertyTypeProp::GetPropFloat(const QString& AName, double& AValue) const
{
    QString text;
    const int32_t result = GetValue(AName, text);
    // Always "." whatever the locale, as FloatToStr writes.
    return result != 1 ? result : Converted(text, AValue, [](const QString& T, bool* AOk) { return T.toDouble(AOk); });
}

int32_t TskObjectTypePropertyTypeProp::GetPropBoolean(const QString& AName, bool& AValue) const
{
    QString text;
    if (const int32_t result = GetValue(AName, text); result != 1)
        return result;
    bool ok = false;
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        AValue = true;
    else if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        AValue = false;
    else if (const int64_t number = text.toLongLong(&ok); ok)
        AValue = number != 0;
    else
        return ObjectTypePropertyPropValueError;
    return 1;
}

int32_t TskObjectTypePropertyTypeProp::GetPropString(const QString& AName, QString& AValue) const
{
    return GetValue(AName, AValue);
}

void TskObjectTypePropertyTypeProp::SetValue(const QString& AName, const QString& AValue)
{
    const int32_t index = FList.IndexOfName(AName);
    if (AValue.isEmpty()) {
        if (index >= 0)
            FList.Delete(index);
    } else if (index >= 0) {
        FList.Put(index, AName + u'=' + AValue);
    } else {
        FList.Add(AName + u'=' + AValue);
    }
    Changed();
}

int32_t TskObjectTypePropertyTypeProp::SetPropInteger(const QString& AName, int64_t AValue)
{
    SetValue(AName, QString::number(AValue));
    return 1;
}

int32_t TskObjectTypePropertyTypeProp::SetPropFloat(const QString& AName, double AValue)
{
    SetValue(AName, FloatToStr(AValue));
    return 1;
}

int32_t TskObjectTypePropertyTypeProp::SetPropBoolean(const QString& AName, bool AValue)
{
    SetValue(AName, AValue ? QStringLiteral("True") : QStringLiteral("False"));
    return 1;
}

int32_t TskObjectTypePropertyTypeProp::SetPropString(const QString& AName, const QString& AValue)
{
    SetValue(AName, AValue);
    return 1;
}

int32_t TskObjectTypePropertyTypeProp::ClearProp(const QString& AName)
{
    if (!PropNameAvailable(AName))
        return ObjectTypePropertyPropNameNotAvailable;
    SetValue(AName, NullValue);
    return 1;
}

void TskObjectTypePropertyTypeProp::Changed()
{
    if (FChanged)
        FChanged();
}
