#include "K_ImageList.h"

#include "K_SkinUtils.h"

int32_t TkImageList::AddImage(const QString& ASkinGroup, const QString& ASkinElement, int32_t ASkinGlyphIndex) {
    QImage glyph;
    if (!GetSkinElementGlyph(glyph, ASkinGroup, ASkinElement, ASkinGlyphIndex, esNormal)) return -1;
    return AddImage(glyph);
}

int32_t TkImageList::AddImage(const QImage& ASmartImage) {
    if (ASmartImage.isNull()) return -1;
    FImages.push_back(ASmartImage.convertToFormat(QImage::Format_ARGB32));
    const int32_t index = Count() - 1;
    return index >= 0 && index < Count() ? index : -1;
}

QImage TkImageList::Image(int32_t AIndex) const { return AIndex >= 0 && AIndex < Count() ? FImages[size_t(AIndex)] : QImage(); }
