#pragma once
// A list of small images for tabs, menus and lists, most of them glyphs of the active skin.
// Both AddImage forms answer the new image's index or -1; a caller's image stays the caller's.
#include <QImage>
#include <QString>

#include <vector>

class TkImageList {
public:
    // Glyph ASkinGlyphIndex of the element, drawn in the normal state; -1 when the element is missing.
    int32_t AddImage(const QString& ASkinGroup, const QString& ASkinElement, int32_t ASkinGlyphIndex);
    // A 32-bit copy of the image (its alpha is the transparency); -1 for a null image.
    int32_t AddImage(const QImage& ASmartImage);

    int32_t Count() const { return int32_t(FImages.size()); }
    // The image at the index; a null image outside the list.
    QImage Image(int32_t AIndex) const;

private:
    std::vector<QImage> FImages;
};
