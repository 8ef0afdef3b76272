#include "K_Skin.h"

#include "K_ErrorHandler.h"
#include "K_SkinUtils.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <cmath>

namespace {

int gScaleNumerator = 96;
int gScaleDenominator = 96;
int64_t gLookups = 0;

std::unique_ptr<TkSkin>& ActiveSkinSlot() {
    static std::unique_ptr<TkSkin> skin;
    return skin;
}

QStringList& SearchPathList() {
    static QStringList paths{QStringLiteral(":/skins")};
    return paths;
}

constexpr const char* kStateNames[kElementStateCount] = {
    "esNormal", "esHot", "esPressed", "esDisabled", "esActive", "esFocused", "esDroppedDown", "esChecked",
    "esHotCheck", "esActiveDisabled", "esCheckPressed"};

template <class List>
auto FindByName(const List& AList, const QString& AName) -> decltype(&*AList.begin()) {
    ++gLookups;
    for (const auto& item : AList)
        if (item.Name == AName) return &item;
    return nullptr;
}

template <class List>
auto FindOwnedByName(const List& AList, const QString& AName) -> decltype(AList.begin()->get()) {
    for (const auto& item : AList)
        if (item->Name == AName) return item.get();
    return nullptr;
}

// A failed read names what failed; the loader turns it into its error text.
struct LoadError {
    QString Reason;
};

TColor ParseColor(const QString& AText, const QString& AWhere) {
    const QColor color(AText);
    if (!AText.startsWith(u'#') || !color.isValid()) throw LoadError{QStringLiteral("%1: \"%2\" is no colour").arg(AWhere, AText)};
    return QColorToColor(color);
}

TColor ColorField(const QJsonObject& AObject, const char* AKey, const QString& AWhere) {
    const auto value = AObject.value(QLatin1String(AKey));
    return value.isUndefined() ? clDefault : ParseColor(value.toString(), AWhere + u'.' + QLatin1String(AKey));
}

std::vector<TkSkinProperty> ParseProperties(const QJsonObject& AObject, const QString& AWhere) {
    std::vector<TkSkinProperty> properties;
    for (auto it = AObject.begin(); it != AObject.end(); ++it) {
        TkSkinProperty property;
        property.Name = it.key();
        const QString text = it.value().toString();
        if (it.value().isString() && text.startsWith(u'#')) {
            property.IsColor = true;
            property.Color = ParseColor(text, AWhere + u'.' + it.key());
        } else {
            property.Value = it.value().toVariant();
        }
        properties.push_back(std::move(property));
    }
    return properties;
}

QMargins ParseMargins(const QJsonObject& AObject, const char* AKey, const QString& AWhere) {
    const auto value = AObject.value(QLatin1String(AKey));
    if (value.isUndefined()) return {};
    const QJsonArray array = value.toArray();
    if (array.size() != 4) throw LoadError{QStringLiteral("%1.%2: four numbers expected").arg(AWhere, QLatin1String(AKey))};
    return {array[0].toInt(), array[1].toInt(), array[2].toInt(), array[3].toInt()};
}

QImage LoadImage(const QDir& AFolder, const QString& AFile, const QString& AWhere) {
    QImage image(AFolder.filePath(AFile));
    if (image.isNull()) throw LoadError{QStringLiteral("%1: image \"%2\" cannot be read").arg(AWhere, AFile)};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::unique_ptr<TkSkinElementDef> ParseElement(const QString& AName, const QJsonObject& AObject, const QDir& AFolder,
                                               const QString& AWhere) {
    auto element = std::make_unique<TkSkinElementDef>();
    element->Name = AName;
    if (AObject.contains(QLatin1String("image"))) element->Image = LoadImage(AFolder, AObject.value(QLatin1String("image")).toString(), AWhere);
    const QJsonObject states = AObject.value(QLatin1String("states")).toObject();
    for (auto it = states.begin(); it != states.end(); ++it) {
        const auto found = std::find(std::begin(kStateNames), std::end(kStateNames), it.key().toStdString());
        if (found == std::end(kStateNames)) throw LoadError{QStringLiteral("%1: unknown state \"%2\"").arg(AWhere, it.key())};
        element->StateImages[size_t(found - std::begin(kStateNames))] = LoadImage(AFolder, it.value().toString(), AWhere);
    }
    element->Borders = ParseMargins(AObject, "borders", AWhere);
    element->ContentOffsets = ParseMargins(AObject, "contentOffsets", AWhere);
    if (AObject.contains(QLatin1String("glyphs"))) {
        element->Glyphs = LoadImage(AFolder, AObject.value(QLatin1String("glyphs")).toString(), AWhere);
        element->GlyphCount = AObject.value(QLatin1String("glyphCount")).toInt(1);
        if (element->GlyphCount < 1 || element->Glyphs.width() % element->GlyphCount != 0)
            throw LoadError{AWhere + QStringLiteral(": the glyph strip does not divide into glyphCount glyphs")};
    }
    element->Color = ColorField(AObject, "color", AWhere);
    element->TextColor = ColorField(AObject, "textColor", AWhere);
    element->Properties = ParseProperties(AObject.value(QLatin1String("properties")).toObject(), AWhere);
    return element;
}

}  // namespace

QColor ColorToQColor(TColor AColor) { return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF)); }

TColor QColorToColor(const QColor& AColor) {
    return TColor(AColor.red()) | TColor(AColor.green()) << 8 | TColor(AColor.blue()) << 16;
}

bool IsRealColor(TColor AColor) { return AColor != clDefault && AColor != clNone; }

int MulDiv(int ANumber, int ANumerator, int ADenominator) {
    if (ADenominator == 0) return -1;
    const int64_t product = int64_t(ANumber) * ANumerator;
    const int64_t half = std::abs(int64_t(ADenominator)) / 2;
    const bool negative = (product < 0) != (ADenominator < 0);
    const int64_t magnitude = (std::abs(product) + half) / std::abs(int64_t(ADenominator));
    return int(negative ? -magnitude : magnitude);
}

int ScaleValue(int AValue) { return MulDiv(AValue, gScaleNumerator, gScaleDenominator); }

void SetScaleFactor(int ANumerator, int ADenominator) {
    gScaleNumerator = ANumerator;
    gScaleDenominator = ADenominator;
}

const TkSkinProperty* TkSkinElementDef::Property(const QString& AName) const { return FindByName(Properties, AName); }

const QImage& TkSkinElementDef::ImageFor(TdxSkinElementState AState) const {
    const QImage& own = StateImages[AState];
    return own.isNull() ? Image : own;
}

QSize TkSkinElementDef::GlyphSize() const {
    return GlyphCount > 0 ? QSize(Glyphs.width() / GlyphCount, Glyphs.height()) : QSize();
}

const TkSkinElementDef* TkSkinGroupDef::Element(const QString& AName) const {
    ++gLookups;
    return FindOwnedByName(Elements, AName);
}

const TkSkinProperty* TkSkinGroupDef::Property(const QString& AName) const { return FindByName(Properties, AName); }

const TkSkinGroupDef* TkSkin::Group(const QString& AName) const { return FindOwnedByName(FGroups, AName); }

const TkSkinGroupDef* TkSkin::GroupOrEmpty(const QString& AName) const {
    if (const auto* group = Group(AName)) return group;
    if (const auto* group = FindOwnedByName(FEmptyGroups, AName)) return group;
    FEmptyGroups.push_back(std::make_unique<TkSkinGroupDef>());
    FEmptyGroups.back()->Name = AName;
    return FEmptyGroups.back().get();
}

int64_t TkSkin::LookupCount() { return gLookups; }

std::unique_ptr<TkSkin> TkSkin::Load(const QString& AFolder, QString* AError) {
    const QDir folder(AFolder);
    QFile file(folder.filePath(QStringLiteral("skin.json")));
    try {
        if (!file.open(QIODevice::ReadOnly)) throw LoadError{QStringLiteral("%1 cannot be opened").arg(file.fileName())};
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (!document.isObject())
            throw LoadError{QStringLiteral("%1: %2 at offset %3").arg(file.fileName(), parseError.errorString()).arg(parseError.offset)};
        const QJsonObject root = document.object();
        auto skin = std::make_unique<TkSkin>();
        skin->Name = root.value(QLatin1String("name")).toString();
        if (skin->Name.isEmpty()) throw LoadError{file.fileName() + QStringLiteral(": the skin has no name")};
        skin->ContainerBorderColor = ColorField(root, "containerBorderColor", skin->Name);
        skin->ContentColor = ColorField(root, "contentColor", skin->Name);
        const QJsonObject groups = root.value(QLatin1String("groups")).toObject();
        for (auto g = groups.begin(); g != groups.end(); ++g) {
            auto group = std::make_unique<TkSkinGroupDef>();
            group->Name = g.key();
            const QJsonObject content = g.value().toObject();
            group->Properties = ParseProperties(content.value(QLatin1String("colors")).toObject(), g.key());
            const QJsonObject elements = content.value(QLatin1String("elements")).toObject();
            for (auto e = elements.begin(); e != elements.end(); ++e)
                group->Elements.push_back(ParseElement(e.key(), e.value().toObject(), folder, g.key() + u'.' + e.key()));
            skin->FGroups.push_back(std::move(group));
        }
        return skin;
    } catch (const LoadError& error) {
        if (AError) *AError = error.Reason;
        return nullptr;
    }
}

void DrawSkinElement(QPainter& APainter, const QRect& ARect, const TkSkinElementDef& AElement, int AImageIndex,
                     TdxSkinElementState AState, TkSkinDrawPart APart) {
    QRect glyphRect = ARect;
    if (APart == TkSkinDrawPart::Whole) {
        const QImage& image = AElement.ImageFor(AState);
        if (!image.isNull()) {
            const QMargins b = AElement.Borders;
            const int xs[4] = {0, b.left(), image.width() - b.right(), image.width()};
            const int ys[4] = {0, b.top(), image.height() - b.bottom(), image.height()};
            const int xd[4] = {ARect.left(), ARect.left() + b.left(), ARect.right() + 1 - b.right(), ARect.right() + 1};
            const int yd[4] = {ARect.top(), ARect.top() + b.top(), ARect.bottom() + 1 - b.bottom(), ARect.bottom() + 1};
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column) {
                    const QRect source(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1));
                    const QRect target(QPoint(xd[column], yd[row]), QPoint(xd[column + 1] - 1, yd[row + 1] - 1));
                    if (source.isValid() && target.isValid()) APainter.drawImage(target, image, source);
                }
        } else if (IsRealColor(AElement.Color)) {
            APainter.fillRect(ARect, ColorToQColor(AElement.Color));
        }
        glyphRect = ARect.marginsRemoved(AElement.ContentOffsets);
    }
    if (AImageIndex < 0 || AImageIndex >= AElement.GlyphCount || glyphRect.isEmpty()) return;
    const QSize size = AElement.GlyphSize();
    const bool disabled = AState == esDisabled || AState == esActiveDisabled;
    APainter.save();
    if (disabled) APainter.setOpacity(0.4);
    APainter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The glyph keeps its proportions, centred, and never grows beyond its own size.
    const QSize drawn = size.boundedTo(glyphRect.size()) == size ? size : size.scaled(glyphRect.size(), Qt::KeepAspectRatio);
    const QRect target(glyphRect.x() + (glyphRect.width() - drawn.width()) / 2,
                       glyphRect.y() + (glyphRect.height() - drawn.height()) / 2, drawn.width(), drawn.height());
    APainter.drawImage(target, AElement.Glyphs, QRect(QPoint(AImageIndex * size.width(), 0), size));
    APainter.restore();
}

const TkSkin* TkSkinManager::ActiveSkin() { return ActiveSkinSlot().get(); }

QString TkSkinManager::ActiveSkinName() { return ActiveSkinSlot() ? ActiveSkinSlot()->Name : QString(); }

bool TkSkinManager::LoadSkin(const QString& AName, QString* AError) {
    QString reason = QStringLiteral("the skin \"%1\" is in none of the skin folders").arg(AName);
    for (const QString& path : SearchPathList()) {
        const QString folder = QDir(path).filePath(AName);
        if (!QFile::exists(QDir(folder).filePath(QStringLiteral("skin.json")))) continue;
        if (auto skin = TkSkin::Load(folder, &reason)) {
            // The skin change has dropped the cache already; whoever else replaces the skin must
            // not leave the cache or the last group pointing into the old one.
            DestroyKSkinCache();
            ActiveSkinSlot() = std::move(skin);
            return true;
        }
        break;
    }
    LogMessage(QStringLiteral("Skin \"%1\" not loaded: %2").arg(AName, reason));
    if (AError) *AError = reason;
    return false;
}

void TkSkinManager::Unload() {
    DestroyKSkinCache();
    ActiveSkinSlot().reset();
}

void TkSkinManager::SetSearchPaths(const QStringList& APaths) { SearchPathList() = APaths; }

QStringList TkSkinManager::SearchPaths() { return SearchPathList(); }
