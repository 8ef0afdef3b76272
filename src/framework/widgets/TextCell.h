#pragma once
// A text shown by a diagram control: its place is given in the control's reference rectangle
// (0, 0)–(100, 100) and mapped to the control's bounds by the control.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace kvw {

struct TextCell {
    QString text;
    Qt::Alignment horizontalAlignment = Qt::AlignHCenter;
    Qt::Alignment verticalAlignment = Qt::AlignVCenter;
    bool clip = true;
    bool wordWrap = false;
    bool visible = true;
    QFont font;
    QColor color = Qt::black;
    QRectF reference{0, 0, 100, 100};

    // Draws the text into `rect` (client coordinates).
    void Paint(QPainter& painter, const QRectF& rect) const;
};

}  // namespace kvw
