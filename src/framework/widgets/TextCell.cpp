#include "TextCell.h"

#include <QPainter>

namespace kvw {

void TextCell::Paint(QPainter& painter, const QRectF& rect) const {
    if (!visible || text.isEmpty()) return;
    painter.save();
    if (clip) painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(color);
    const int flags = int(horizontalAlignment | verticalAlignment) | (wordWrap ? Qt::TextWordWrap : 0);
    painter.drawText(rect, flags, text);
    painter.restore();
}

}  // namespace kvw
