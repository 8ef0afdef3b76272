#pragma once
// A point of a block at which lines are anchored. Its place is given in the block's reference
// rectangle and turned into client coordinates by the block; the orientation says from which
// side lines leave or enter it. A collapsed point hides the lines anchored there and what hangs
// below them, and remembers exactly what it hid so that expanding gives it back.
#include "DiagramTypes.h"

#include <QPointF>

#include <vector>

namespace kvw {

class DiagramBlock;

class LinkPoint {
public:
    LinkPoint(DiagramBlock* block, const QPointF& reference, Orientation orientation)
        : block_(block), reference_(reference), orientation_(orientation) {}

    DiagramBlock* Block() const { return block_; }
    QPointF Reference() const { return reference_; }
    Orientation GetOrientation() const { return orientation_; }
    // Client coordinates, placed by the block.
    QPointF Position() const;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool Collapsable() const { return collapsable_; }
    void SetCollapsable(bool collapsable) { collapsable_ = collapsable; }
    bool Collapsed() const { return collapsed_; }

private:
    friend class Diagram;
    DiagramBlock* block_;
    QPointF reference_;
    Orientation orientation_;
    bool visible_ = true;
    bool collapsable_ = false;
    bool collapsed_ = false;
    std::vector<quint64> hidden_;
};

}  // namespace kvw
