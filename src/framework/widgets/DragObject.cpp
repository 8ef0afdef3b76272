#include "DragObject.h"

#include <QMimeData>

#include <atomic>
#include <map>

namespace kvw {

namespace {

std::atomic<quint64> nextDragId{1};

// The objects of the drags under way, by id; the drag data owns them.
std::map<quint64, std::weak_ptr<DragObject>>& Known() {
    static std::map<quint64, std::weak_ptr<DragObject>> known;
    return known;
}

class DragMimeData : public QMimeData {
public:
    explicit DragMimeData(std::shared_ptr<DragObject> object) : object_(std::move(object)) {
        setData(DragObject::MimeType(), QByteArray::number(object_->Id()));
    }

private:
    std::shared_ptr<DragObject> object_;
};

}  // namespace

DragObject::DragObject(QObject* source) : id_(nextDragId++), source_(source) {}

DragObject::~DragObject() { Known().erase(id_); }

QCursor DragObject::Cursor(bool accepted) const { return QCursor(accepted ? Qt::DragCopyCursor : Qt::ForbiddenCursor); }

QString DragObject::MimeType() { return QStringLiteral("application/x-kovalin-drag-object"); }

QMimeData* DragObject::ToMimeData(std::shared_ptr<DragObject> object) {
    Known()[object->Id()] = object;
    return new DragMimeData(std::move(object));
}

std::shared_ptr<DragObject> DragObject::FromMimeData(const QMimeData* data) {
    if (data == nullptr || !data->hasFormat(MimeType())) return nullptr;
    bool ok = false;
    const quint64 id = data->data(MimeType()).toULongLong(&ok);
    if (!ok) return nullptr;
    const auto found = Known().find(id);
    if (found == Known().end()) return nullptr;
    std::shared_ptr<DragObject> object = found->second.lock();
    if (object == nullptr || object->Source() == nullptr) return nullptr;
    return object;
}

}  // namespace kvw
