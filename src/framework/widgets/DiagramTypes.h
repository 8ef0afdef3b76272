#pragma once
// Small types shared by the diagram kit: the restrictions a control carries, the handle styles,
// the mouse state, the anchor orientations of link points and the stages of a move.
#include <initializer_list>

namespace kvw {

// What the user may not do to a control; every interaction of the kit asks before acting.
enum ControlRestriction {
    crNoMove,
    crNoResize,
    crNoRotation,
    crNoEdit,
    crNoDelete,
    crKeepRatio,
    crNoClipboard,
    crNoSelect,
    crNoRotCenterMove,
    crNoLink,
};

class ControlRestrictions {
public:
    ControlRestrictions() = default;
    ControlRestrictions(std::initializer_list<ControlRestriction> items) {
        for (ControlRestriction r : items) Add(r);
    }
    bool Contains(ControlRestriction r) const { return (bits_ & (1u << r)) != 0; }
    void Add(ControlRestriction r) { bits_ |= 1u << r; }
    void Remove(ControlRestriction r) { bits_ &= ~(1u << r); }
    bool operator==(const ControlRestrictions&) const = default;

private:
    unsigned bits_ = 0;
};

// Plain size handles, or handles with a dotted selection outline around the control.
enum class HandleStyle { Size, Visio };

enum class MouseState { Idle, Moving, Resizing };

// The side from which a line leaves or enters a link point.
enum class Orientation { None, Up, Down, Left, Right };

// Stages of a move, as the move hook sees them: the cursor placed on the block (before any
// movement), the first step of a drag, each further step, and the drop that moves the block.
enum class MoveStage { Start = 0, Drag = 1, Drop = 2, Cursor = 3 };

enum class LineStyle { Straight, SideLine };

}  // namespace kvw
