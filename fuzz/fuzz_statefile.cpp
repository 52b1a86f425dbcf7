// klv-device's state file: any bytes as the file, read over the example
// device, and the single-setting path with section, key and value from the
// input.
#include <unistd.h>

#include <cstdio>

#include "device/statefile.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/klv-fuzz-state-" + std::to_string(getpid()) + ".ini";
    FuzzInput in(data, size);
    const std::string section = in.text(24), key = in.text(24), value = in.text(64);
    klvdev::DeviceSetup setup;
    std::string error;
    klvdev::ApplySetting(setup, section, key, value, error);
    const std::vector<uint8_t> body = in.rest();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
        klvdev::DeviceSetup fromFile;
        klvdev::LoadDeviceFile(path, fromFile, error);
    }
    return 0;
}
