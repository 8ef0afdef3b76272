#pragma once
// The client-side dataset: every result set of one command call, held in memory, with a
// cursor, typed field access, filter text, bookmarks and XML persistence. Rows stay the
// record set's vectors of QVariant; a filter is evaluated once into a list of visible rows.
// A dataset is used by one thread at a time; whoever shares one between threads guards it.
#include "DbFilter.h"
#include "DbTypes.h"

#include <QByteArray>
#include <QIODevice>
#include <QUuid>

#include <memory>
#include <optional>

namespace kvp::db {

class Dataset;

// One column of a dataset, read at the dataset's current record. Valid while the dataset
// lives and stays on the same result set. Without a current record every value is NULL.
class Field {
public:
    Field(const Dataset& dataset, int index) : dataset_(&dataset), index_(index) {}

    int index() const { return index_; }
    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    FieldType type() const { return def().type; }
    int32_t size() const { return def().size; }

    const QVariant& value() const;  // invalid QVariant for NULL
    bool isNull() const;
    int32_t asInteger() const;
    int64_t asLargeInt() const;
    double asFloat() const;
    QString asString() const;
    bool asBoolean() const;
    QByteArray asBytes() const;
    QUuid asGuid() const;
    double asDateTime() const;  // days since 1899-12-30
    std::unique_ptr<QIODevice> blobStream() const;

private:
    const Dataset* dataset_;
    int index_;
};

class Dataset {
public:
    Dataset();  // inactive, no result set
    explicit Dataset(std::vector<RecordSetPtr> recordSets);

    bool active() const { return !recordSets_.empty(); }
    void close();  // back to inactive

    // Fields of the current result set.
    int fieldCount() const;
    const QList<FieldDef>& fieldDefs() const;
    Field field(int index) const;                       // throws DatabaseError when out of range
    Field fieldByName(const QString& name) const;       // throws DatabaseError "Field 'X' not found"
    std::optional<Field> findField(const QString& name) const;
    std::unique_ptr<QIODevice> blobStream(const Field& field) const;  // read-only, over the bytes

    // Cursor over the visible records (all, or those passing the filter while filtered).
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const;  // 1-based; 0 when there is no current record
    void setRecNo(int recNo);  // throws DatabaseError when out of range
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    bool hasCurrentRecord() const { return recordCount() > 0; }
    const QVariant& value(int fieldIndex) const;  // at the current record; invalid when none

    // Filter text (see FilterExpression) and the switch that applies it. Setting either
    // moves to the first visible record. Bad text throws FormatError and changes nothing.
    QString filter() const { return filterText_; }
    void setFilter(const QString& text);
    bool filtered() const { return filtered_; }
    void setFiltered(bool on);

    // A bookmark names the current record of this dataset's data (empty when there is none);
    // it survives filter changes. A bookmark is valid when its record is visible now.
    QByteArray bookmark() const;
    bool bookmarkValid(const QByteArray& bookmark) const;
    void gotoBookmark(const QByteArray& bookmark);  // throws DatabaseError when not valid

    // The next result set of the command: true when there was one (filter and cursor reset).
    bool nextRecordset();
    int recordsetCount() const { return int(recordSets_.size()); }
    int recordsetIndex() const { return current_; }
    RecordSetPtr recordSet() const;  // the current one; null when inactive
    const std::vector<RecordSetPtr>& recordSets() const { return recordSets_; }

    // Every result set with field names, types, sizes and values (NULL, binary and GUID
    // values included); the filter is not saved. Loading replaces this dataset's content.
    // Save/load throw IOError for files and FormatError for malformed XML.
    void saveToXml(QIODevice& device) const;
    void saveToXml(const QString& path) const;
    void loadFromXml(QIODevice& device);
    void loadFromXml(const QString& path);

private:
    const RecordSet& current() const;
    int rowAt(int position) const;  // row index in the record set of a visible position
    int positionOfRow(int row) const;  // -1 when hidden by the filter
    void applyFilter();
    void resetCursor();
    void moveTo(int position);

    std::vector<RecordSetPtr> recordSets_;
    int current_ = 0;
    uint64_t serial_ = 0;  // tells this dataset's bookmarks from those of other data
    QString filterText_;
    FilterExpression filterExpression_;
    bool filtered_ = false;
    bool useIndex_ = false;
    std::vector<int> visible_;  // rows passing the filter while useIndex_
    int position_ = 0;
    bool bof_ = true;
    bool eof_ = true;
};

}  // namespace kvp::db
