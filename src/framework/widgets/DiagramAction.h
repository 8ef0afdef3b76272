#pragma once
// An action that works on a diagram: Update sets its state from the diagram, Execute does its
// work; triggering the action executes it.
#include <QAction>
#include <QPointer>

namespace kvw {

class Diagram;

class DiagramAction : public QAction {
    Q_OBJECT
public:
    DiagramAction(Diagram* diagram, const QString& text, QObject* parent = nullptr);

    Diagram* GetDiagram() const;
    void SetDiagram(Diagram* diagram);
    // By default enabled exactly while the action has a diagram.
    virtual void Update();
    virtual void Execute() {}

private:
    QPointer<Diagram> diagram_;
};

}  // namespace kvw
