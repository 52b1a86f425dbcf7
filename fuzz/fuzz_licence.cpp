// The licence reader: any bytes as a licence file, plain text in any
// encoding or an RTF document.
#include <QByteArray>

#include "app/licensetext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bool isHtml = false;
    LicenseDocument(bytes, &isHtml);
    RtfToHtml(bytes);  // the RTF reader also on what does not start like RTF
    return 0;
}
