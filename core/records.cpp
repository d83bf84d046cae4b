// What every splitter of records shares (records.h).
#include "records.h"

#include <cstring>

#include "messages.h"

void RecordReader::reportReadError() const {
    if (readError() == 0) return;
    messagesSay(MessageTypeError, 0, -1, "Reading %s failed at line %ld: %s", messagesInputFileName(), lineCount() + 1,
                std::strerror(readError()));
}

