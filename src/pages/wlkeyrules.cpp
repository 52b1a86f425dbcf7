/*
 * Shared rules of the wireless security form: they preselect security and WPA mode from a surveyed
 * network, fit the key box and cipher label to the chosen options, classify and check WEP and
 * pre-shared keys, and store a key in a fixed field. Lengths are counted in UTF-8 bytes through
 * ByteLength, so a non-ASCII character counts as more than one. Each failing check focuses the box
 * and shows a message before it returns false.
 */
#include "pages/wlkeyrules.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/globalvar.h"
#include "app/winutil.h"
#include "host/utility.h"
#include "pages/accessutil.h"
#include "platform/ui.h"
#include "protocol/codes.h"

namespace {

// Hex digit counts of a 64-bit and a 128-bit WEP key; a character key is half as many bytes (5 or
// 13).
constexpr int kWep64Max = 10;
constexpr int kWep128Max = 26;
// A 64-byte passphrase must be all hex digits; any other length must fall within 8..63 bytes.
constexpr int kPskHexLen = 64;
constexpr int kPskMin = 8;
constexpr int kPskMax = 63;

int ByteLength(const QString& text) { return static_cast<int>(text.toUtf8().size()); }
bool IsHex(const QString& text) {
    const QByteArray b = text.toUtf8();
    return IsHexText(std::string_view(b.constData(), static_cast<size_t>(b.size())));
}

void ShowInfo(QWidget* parent, const QString& text) {
    plat::MessageBox(parent, text, g_Var.MsgTitle, plat::MB_OK | plat::MB_ICONINFORMATION);
}

}  // namespace

int SelectedValue(const QComboBox* combo, int def) {
    // An index of -1 means nothing is selected; otherwise the item's data, not its position, is
    // the value.
    return combo->currentIndex() < 0 ? def : combo->currentData().toInt();
}

int SecurityFromSurvey(const SurveyEntry& e) {
    if (e.Encryption == klv::ENC_NONE) return klv::SEC_NONE;
    if (e.Encryption == klv::ENC_WEP) return klv::SEC_WEP;
    // Pre-shared keys only: the enterprise kinds are not offered.
    const bool preShared = e.Authentication == klv::AUTH_WPA_PSK || e.Authentication == klv::AUTH_WPA2_PSK ||
                           e.Authentication == klv::AUTH_WPA_WPA2_PSK;
    // An encrypted network with any other authentication, such as an enterprise kind, falls back
    // to no security.
    return preShared ? klv::SEC_WPA : klv::SEC_NONE;
}

int WpaModeFromSurvey(const SurveyEntry& e) {
    if (e.Authentication == klv::AUTH_WPA_PSK) return klv::WPA_MODE_WPA;
    if (e.Authentication == klv::AUTH_WPA2_PSK) return klv::WPA_MODE_WPA2;
    // Mixed WPA/WPA2 and every other authentication map to the automatic mode.
    return klv::WPA_MODE_AUTO;
}

void CmbWEPSelect(const QComboBox* cmbWEP, QLineEdit* edtKey) {
    // The box is emptied because a key typed for the old length cannot pass the new length's rule.
    edtKey->setMaxLength(SelectedValue(cmbWEP, klv::WEP_KEY_64) == klv::WEP_KEY_128 ? kWep128Max : kWep64Max);
    edtKey->clear();
}

void CmbWPAModeSelect(const QComboBox* cmbWPAMode, QLabel* lbCipherValue) {
    switch (SelectedValue(cmbWPAMode, -1)) {
        case klv::WPA_MODE_WPA: lbCipherValue->setText(g_Var.CipherTKIP); break;
        case klv::WPA_MODE_WPA2: lbCipherValue->setText(g_Var.CipherAES); break;
        default: lbCipherValue->setText(g_Var.CipherAuto); break;
    }
}

uint32_t CipherFromText(const QString& text) {
    if (text == g_Var.CipherTKIP) return klv::WPA_CIPHER_TKIP;
    if (text == g_Var.CipherAES) return klv::WPA_CIPHER_AES;
    return klv::WPA_CIPHER_AUTO;
}

// Example for 128 bit (maxLen 26): 13 bytes of any characters is a character key, and 26 hex
// digits is a hex key; 26 non-hex bytes or any other length is rejected.
WepKeyKind ClassifyWEPKey(const QString& key, int maxLen) {
    const int len = ByteLength(key);
    if (len == maxLen / 2) return WepKeyKind::Characters;
    if (len == maxLen && IsHex(key)) return WepKeyKind::Hex;
    return WepKeyKind::Rejected;
}

bool CheckWEPKey(QLineEdit* edtKey, int len) {
    const int maxLen = edtKey->maxLength();
    if (ClassifyWEPKey(edtKey->text(), maxLen) != WepKeyKind::Rejected) return true;
    FocusEdit(edtKey);
    // The general text first; a setting of the specific key replaces it.
    QString text = g_Var.MessageText("ER_WEPKey", QStringLiteral("You have entered an incorrect WEP key. Please try again."));
    // A key of full length can only have failed on a non-hex character, so it gets the hex
    // message; any other length gets the length message.
    const bool fullLength = ByteLength(edtKey->text()) == maxLen;
    if (len == klv::WEP_KEY_64) text = g_Var.MessageText(fullLength ? "ER_WEP64Hex" : "ER_WEP64", text);
    if (len == klv::WEP_KEY_128) text = g_Var.MessageText(fullLength ? "ER_WEP128Hex" : "ER_WEP128", text);
    ShowInfo(edtKey->window(), text);
    return false;
}

QString WEPKeyText(const QString& key, int maxLen) {
    switch (ClassifyWEPKey(key, maxLen)) {
        case WepKeyKind::Characters: return key;
        // Hex keys are upper-cased so that the same key is always stored the same way; a rejected
        // key gives an empty text.
        case WepKeyKind::Hex: return key.toUpper();
        default: return {};
    }
}

bool CheckPSK(QLineEdit* edtPassphrase) {
    const QString key = edtPassphrase->text();
    const int len = ByteLength(key);
    if (len == kPskHexLen) {
        if (IsHex(key)) return true;
        FocusEdit(edtPassphrase);
        ShowPageMessage(edtPassphrase->window(), "ER_PSKKeyHex", QStringLiteral("Passphrase should be 64 hex digits."));
        return false;
    }
    if (len >= kPskMin && len <= kPskMax) return true;
    FocusEdit(edtPassphrase);
    ShowPageMessage(edtPassphrase->window(), "ER_PSKKey",
                    QStringLiteral("Passphrase should be between 8 to 63 charachers in ASCII format."));
    return false;
}

void StoreKeyField(char* field, size_t size, const QString& text) {
    // The text is converted to UTF-8 here, so the bytes the checks counted are the bytes written.
    const QByteArray b = text.toUtf8();
    CopyTextField(field, size, b.constData(), static_cast<size_t>(b.size()));
}
