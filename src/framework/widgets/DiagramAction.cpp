#include "DiagramAction.h"

#include "Diagram.h"

namespace kvw {

DiagramAction::DiagramAction(Diagram* diagram, const QString& text, QObject* parent)
    : QAction(text, parent), diagram_(diagram) {
    connect(this, &QAction::triggered, this, [this] {
        if (diagram_ != nullptr) Execute();
    });
}

Diagram* DiagramAction::GetDiagram() const { return diagram_; }

void DiagramAction::SetDiagram(Diagram* diagram) {
    diagram_ = diagram;
    Update();
}

void DiagramAction::Update() { setEnabled(diagram_ != nullptr); }

}  // namespace kvw
