#pragma once
// Texts of klvctl beyond the help (declared in klvctl_core.h).

namespace klvctl {

// The survey record's cipher and authentication codes in words; "" for a
// code with no name.
const char* EncryptionText(int code);
const char* AuthenticationText(int code);

}  // namespace klvctl
