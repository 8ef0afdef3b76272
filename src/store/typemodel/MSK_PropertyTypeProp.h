#pragma once
// The named settings of a property type or a property option: name=value lines kept in one
// text column, the lines joined by ";". A line with a blank, a control character, ";" or a
// double quote is written in double quotes with inner quotes doubled; reading ends an unquoted
// part at a blank as well. "_NULL" marks a setting that is present but has no value.
// Floating-point values use one fixed format with "." both ways, whatever the user's locale.

#include "MSK_TrackableStringList.h"

#include <QString>
#include <functional>

// Codes of the settings getters.
inline constexpr int32_t ObjectTypePropertyPropValueError = 132;
inline constexpr int32_t ObjectTypePropertyPropNameNotAvailable = 133;

class TskObjectTypePropertyTypeProp {
public:
    // AChanged runs after every change through a setter or ClearProp: the owner keeps its
    // settings column in step and marks itself changed.
    explicit TskObjectTypePropertyTypeProp(std::function<void()> AChanged = {});

    void Assign(const TskObjectTypePropertyTypeProp& Source);
    QString GetText() const;
    // Replaces every line from the text and clears the change marks; runs no change handler.
    void SetText(const QString& AText);
    static QString ToText(const QStringList& ALines);
    static QStringList FromText(const QString& AText);

    bool PropNameAvailable(const QString& AName) const { return FList.IndexOfName(AName) >= 0; }
    // The line was replaced by a different text since the last SetText or WriteSucceeded.
    bool PropValueChanged(const QString& AName) const { return FList.IsKeyChanged(AName); }
    void WriteSucceeded() { FList.ClearChanges(); }

    // 1 with the value; 133 when the name has no line or holds "_NULL"; 132 when the text
    // does not convert.
    int32_t GetPropInteger(const QString& AName, int64_t& AValue) const;
    int32_t GetPropFloat(const QString& AName, double& AValue) const;
    int32_t GetPropBoolean(const QString& AName, bool& AValue) const;
    int32_t GetPropString(const QString& AName, QString& AValue) const;
    // Write the value's text under the name (an empty text removes the line); 1.
    int32_t SetPropInteger(const QString& AName, int64_t AValue);
    int32_t SetPropFloat(const QString& AName, double AValue);
    int32_t SetPropBoolean(const QString& AName, bool AValue);
    int32_t SetPropString(const QString& AName, const QString& AValue);
    // 133 when the name has no line; otherwise its value becomes "_NULL" and 1.
    int32_t ClearProp(const QString& AName);

private:
    int32_t GetValue(const QString& AName, QString& AValue) const;
    void SetValue(const QString& AName, const QString& AValue);
    void Changed();

    TskTrackableStringList FList;
    std::function<void()> FChanged;
};
