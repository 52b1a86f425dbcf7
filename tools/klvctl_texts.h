#pragma once
// Texts of klvctl beyond the help (declared in klvctl_core.h).

namespace klvctl {

// The survey record's cipher and authentication codes in words; "" for a
// code with no name.
const char* EncryptionText(int code);
const char* AuthenticationText(int code);

// Why a login may go unanswered, and why no device may answer at all: the
// two look the same from here, so both reasons are given.
extern const char* const kLoginUnanswered;
extern const char* const kNothingAnswered;
// The operating modes by the names the wizard shows.
const char* ModeName(int mode);

}  // namespace klvctl
