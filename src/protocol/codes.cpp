/*
 * Turns numeric codes from the device into display texts: survey encryption and authentication
 * codes, and WPS status codes. Each lookup is a bounds check on a fixed table. Any code outside
 * its table gives a fallback text, never an index out of range. WPS statuses come from two tables,
 * and a variant chooses the wording of the push-button codes and of the unknown text.
 */
#include "protocol/codes.h"

#include <iterator>

namespace klv {

namespace {

// Statuses 0 to 38, by number.
const char* const kLowStatus[] = {"Not used",
                                  "Idle",
                                  "WSC Fail(Ignore this if Intel/Marvell registrar used)",
                                  "Start WSC Process",
                                  "Received EAPOL-Start",
                                  "Sending EAP-Req(ID)",
                                  "Receive EAP-Rsp(ID)",
                                  "Receive EAP-Req with wrong WSC SMI Vendor Id",
                                  "Receive EAPReq with wrong WSC Vendor Type",
                                  "Sending EAP-Req(WSC_START)",
                                  "Send M1",
                                  "Received M1",
                                  "Send M2",
                                  "Received M2",
                                  "Received M2D",
                                  "Send M3",
                                  "Received M3",
                                  "Send M4",
                                  "Received M4",
                                  "Send M5",
                                  "Received M5",
                                  "Send M6",
                                  "Received M6",
                                  "Send M7",
                                  "Received M7",
                                  "Send M8",
                                  "Received M8",
                                  "Processing EAP Response (ACK)",
                                  "Processing EAP Request (Done)",
                                  "Processing EAP Response (Done)",
                                  "Sending EAP-Fail",
                                  "WSC_ERROR_HASH_FAIL",
                                  "WSC_ERROR_HMAC_FAIL",
                                  "WSC_ERROR_DEV_PWD_AUTH_FAIL",
                                  "Configured",
                                  "SCAN AP",
                                  "EAPOL START SENT",
                                  "WSC_EAP_RSP_DONE_SENT",
                                  "WAIT PINCODE"};
// Lookups index this table by status, so its length must stay at 39, matching the range check in
// WpsStatusText.
static_assert(std::size(kLowStatus) == 39, "statuses 0 to 38");

// Statuses 257 to 264; the first two and the unknown text per variant.
const char* const kHighStatus[] = {nullptr,              nullptr,            "EAP_FAIL_RECEIVED",
                                   "EAP_NONCE_MISMATCH", "EAP_INVALID_DATA", "PASSWORD_MISMATCH",
                                   "EAP_REQ_WRONG_SMI",  "EAP_REQ_WRONG_VENDOR_TYPE"};
// Indexed by status minus 257: 260 gives "EAP_NONCE_MISMATCH".
static_assert(std::size(kHighStatus) == 8, "statuses 257 to 264");

// One set of texts per WpsTexts variant, for the codes whose wording differs between the two.
struct VariantTexts {
    const char* tooManyAp;
    const char* noAp;
    const char* unknown;
};
constexpr VariantTexts kMethodTexts{"PBC:TOO MANY AP", "PBC:NO AP", "Unknown"};
// Differs from the method texts only in spacing and in the unknown text.
constexpr VariantTexts kProgressTexts{"PBC: TOO MANY AP", "PBC: NO AP", "Unknow"};

}  // namespace

const char* SurveyEncryptionName(int32_t code) {
    static const char* const kNames[] = {"Not Use", "WEP", "TKIP", "AES", "TKIP/AES"};
    // Code 3 gives "AES"; a negative code or anything from 5 up gives an empty string.
    return code >= 0 && code < static_cast<int32_t>(std::size(kNames)) ? kNames[code] : "";
}

const char* SurveyAuthenticationName(int32_t code) {
    // Code 1 maps to an empty string, the same result as an out-of-range code.
    static const char* const kNames[] = {"OPEN", "", "WPA-PSK", "WPA2-PSK", "WPA-PSK/WPA2-PSK", "WPA", "WPA2", "WPA/WPA2"};
    return code >= 0 && code < static_cast<int32_t>(std::size(kNames)) ? kNames[code] : "";
}

const char* WpsStatusText(int32_t status, WpsTexts variant) {
    // Any variant other than Progress uses the method texts.
    const VariantTexts& v = variant == WpsTexts::Progress ? kProgressTexts : kMethodTexts;
    if (status >= 0 && status < static_cast<int32_t>(std::size(kLowStatus))) return kLowStatus[status];
    // The two push-button codes are tested before the 257-to-264 table, so their text follows the
    // variant.
    if (status == WPS_PBC_TOO_MANY_AP) return v.tooManyAp;
    if (status == WPS_PBC_NO_AP) return v.noAp;
    if (status >= 257 && status <= 264) return kHighStatus[status - 257];
    // Covers negatives and gaps such as 39 to 256: -1 gives "Unknown" for the method texts and
    // "Unknow" for the progress texts.
    return v.unknown;
}

}  // namespace klv
