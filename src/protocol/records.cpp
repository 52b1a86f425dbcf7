#include "protocol/records.h"

#include <algorithm>
#include <cstring>

void CopyTextField(char* field, size_t fieldSize, const char* text, size_t textLen) {
    if (fieldSize == 0) return;
    const size_t n = std::min(textLen, fieldSize - 1);
    std::memset(field, 0, fieldSize);
    std::memcpy(field, text, n);
}
