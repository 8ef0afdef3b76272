#include "DbDataset.h"

#include "DbDatasetXml.h"
#include "DbError.h"
#include "DbValue.h"
#include "Exception.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <atomic>

namespace kvp::db {

namespace {

const QVariant& nullValue() {
    static const QVariant null;
    return null;
}

const RecordSet& emptyRecordSet() {
    static const RecordSet empty;
    return empty;
}

uint64_t nextSerial() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

[[noreturn]] void datasetError(const QString& message) { throw DatabaseError(message, 0, 0, QString()); }

constexpr quint32 kBookmarkMagic = 0x4B56424Du;  // "KVBM"

struct BookmarkData {
    uint64_t serial = 0;
    int recordset = -1;
    int row = -1;
};

std::optional<BookmarkData> decodeBookmark(const QByteArray& bytes) {
    QDataStream in(bytes);
    quint32 magic = 0;
    quint64 serial = 0;
    qint32 recordset = -1;
    qint32 row = -1;
    in >> magic >> serial >> recordset >> row;
    if (in.status() != QDataStream::Ok || magic != kBookmarkMagic || !in.atEnd()) return std::nullopt;
    return BookmarkData{serial, recordset, row};
}

}  // namespace

// ---- Field ----

const FieldDef& Field::def() const { return dataset_->fieldDefs()[index_]; }
const QVariant& Field::value() const { return dataset_->value(index_); }
bool Field::isNull() const { return isNullValue(value()); }
int32_t Field::asInteger() const { return valueToInt32(value()); }
int64_t Field::asLargeInt() const { return valueToInt64(value()); }
double Field::asFloat() const { return valueToDouble(value()); }
QString Field::asString() const { return valueToString(value()); }
bool Field::asBoolean() const { return valueToBool(value()); }
QByteArray Field::asBytes() const { return valueToBytes(value()); }
QUuid Field::asGuid() const { return valueToGuid(value()); }
double Field::asDateTime() const { return valueToDateTime(value()); }
std::unique_ptr<QIODevice> Field::blobStream() const { return dataset_->blobStream(*this); }

// ---- Dataset ----

Dataset::Dataset() = default;

Dataset::Dataset(std::vector<RecordSetPtr> recordSets) : recordSets_(std::move(recordSets)), serial_(nextSerial()) {
    for (RecordSetPtr& set : recordSets_)
        if (!set) set = std::make_shared<const RecordSet>();
    resetCursor();
}

void Dataset::close() { *this = Dataset(); }

const RecordSet& Dataset::current() const { return active() ? *recordSets_[size_t(current_)] : emptyRecordSet(); }

RecordSetPtr Dataset::recordSet() const { return active() ? recordSets_[size_t(current_)] : RecordSetPtr(); }

int Dataset::fieldCount() const { return int(current().fields.size()); }

const QList<FieldDef>& Dataset::fieldDefs() const { return current().fields; }

Field Dataset::field(int index) const {
    if (index < 0 || index >= fieldCount()) datasetError(QStringLiteral("Field index %1 out of range").arg(index));
    return Field(*this, index);
}

std::optional<Field> Dataset::findField(const QString& name) const {
    const int index = current().fieldIndex(name);
    if (index < 0) return std::nullopt;
    return Field(*this, index);
}

Field Dataset::fieldByName(const QString& name) const {
    const int index = current().fieldIndex(name);
    if (index < 0) datasetError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(*this, index);
}

std::unique_ptr<QIODevice> Dataset::blobStream(const Field& field) const {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(valueToBytes(value(field.index())));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

int Dataset::recordCount() const { return useIndex_ ? int(visible_.size()) : int(current().rows.size()); }

int Dataset::rowAt(int position) const { return useIndex_ ? visible_[size_t(position)] : position; }

int Dataset::positionOfRow(int row) const {
    if (!useIndex_) return row >= 0 && row < int(current().rows.size()) ? row : -1;
    const auto it = std::lower_bound(visible_.begin(), visible_.end(), row);  // visible_ is ascending
    return it != visible_.end() && *it == row ? int(it - visible_.begin()) : -1;
}

const QVariant& Dataset::value(int fieldIndex) const {
    if (!hasCurrentRecord() || fieldIndex < 0 || fieldIndex >= fieldCount()) return nullValue();
    const std::vector<QVariant>& row = current().rows[size_t(rowAt(position_))];
    return size_t(fieldIndex) < row.size() ? row[size_t(fieldIndex)] : nullValue();
}

void Dataset::resetCursor() { first(); }

void Dataset::moveTo(int position) {
    position_ = position;
    bof_ = false;
    eof_ = false;
}

void Dataset::first() {
    position_ = 0;
    bof_ = true;
    eof_ = recordCount() == 0;
}

void Dataset::last() {
    position_ = std::max(0, recordCount() - 1);
    eof_ = true;
    bof_ = recordCount() == 0;
}

void Dataset::next() {
    if (position_ + 1 < recordCount())
        moveTo(position_ + 1);
    else
        eof_ = true;
}

void Dataset::prior() {
    if (position_ > 0 && recordCount() > 0)
        moveTo(position_ - 1);
    else
        bof_ = true;
}

int Dataset::recNo() const { return hasCurrentRecord() ? position_ + 1 : 0; }

void Dataset::setRecNo(int recNo) {
    if (recNo < 1 || recNo > recordCount()) datasetError(QStringLiteral("Record number %1 out of range").arg(recNo));
    moveTo(recNo - 1);
}

void Dataset::applyFilter() {
    useIndex_ = filtered_ && !filterExpression_.isEmpty();
    visible_.clear();
    if (useIndex_) {
        const auto& rows = current().rows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (filterExpression_.matches(rows[i])) visible_.push_back(int(i));
    }
    first();
}

void Dataset::setFilter(const QString& text) {
    FilterExpression expression = FilterExpression::compile(text, fieldDefs());  // throws before any change
    filterText_ = text;
    filterExpression_ = std::move(expression);
    applyFilter();
}

void Dataset::setFiltered(bool on) {
    filtered_ = on;
    applyFilter();
}

QByteArray Dataset::bookmark() const {
    if (!hasCurrentRecord()) return QByteArray();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kBookmarkMagic << quint64(serial_) << qint32(current_) << qint32(rowAt(position_));
    return bytes;
}

bool Dataset::bookmarkValid(const QByteArray& bookmark) const {
    const std::optional<BookmarkData> data = decodeBookmark(bookmark);
    return data && active() && data->serial == serial_ && data->recordset == current_ && positionOfRow(data->row) >= 0;
}

void Dataset::gotoBookmark(const QByteArray& bookmark) {
    if (!bookmarkValid(bookmark)) datasetError(QStringLiteral("Bookmark not found: the record is not available"));
    moveTo(positionOfRow(decodeBookmark(bookmark)->row));
}

bool Dataset::nextRecordset() {
    if (current_ + 1 >= recordsetCount()) return false;
    ++current_;
    filterText_.clear();
    filterExpression_ = FilterExpression();
    filtered_ = false;
    applyFilter();
    return true;
}

void Dataset::saveToXml(QIODevice& device) const { writeRecordSetsXml(device, recordSets_, current_); }

void Dataset::saveToXml(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IOError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    saveToXml(file);
    if (!file.commit()) throw IOError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

void Dataset::loadFromXml(QIODevice& device) {
    int current = 0;
    std::vector<RecordSetPtr> sets = readRecordSetsXml(device, current);
    *this = Dataset(std::move(sets));
    current_ = current;
    applyFilter();
}

void Dataset::loadFromXml(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IOError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    loadFromXml(file);
}

}  // namespace kvp::db
