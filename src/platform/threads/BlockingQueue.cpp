// BlockingQueue is a template and lives in its header; this file holds its non-template check.
#include "BlockingQueue.h"

#include "Exception.h"

namespace kvp::detail {

void checkQueueCapacity(std::size_t capacity) {
    if (capacity == 0) throw Exception(QStringLiteral("A blocking queue needs a capacity of at least 1."));
}

}  // namespace kvp::detail
