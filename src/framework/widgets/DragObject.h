#pragma once
// An in-process drag object: what a drag carries between our own widgets. The drag's data holds
// only the object's id; the receiver looks the object up on arrival, and an object whose source
// is gone (or that was never registered) is not found, so such a drag is ignored.
#include <QCursor>
#include <QObject>
#include <QPointer>

#include <memory>

class QMimeData;

namespace kvw {

class DragObject {
public:
    explicit DragObject(QObject* source);
    virtual ~DragObject();

    quint64 Id() const { return id_; }
    QObject* Source() const { return source_; }
    // The cursor shown while the object is over a target that accepts or refuses it.
    virtual QCursor Cursor(bool accepted) const;

    static QString MimeType();
    // The drag data that carries the object; it keeps the object alive while the drag lasts.
    static QMimeData* ToMimeData(std::shared_ptr<DragObject> object);
    // The object carried by drag data, none when the data carries none, the object is no longer
    // known or its source has gone.
    static std::shared_ptr<DragObject> FromMimeData(const QMimeData* data);

private:
    quint64 id_;
    QPointer<QObject> source_;
};

}  // namespace kvw
