#pragma once
// The security controls and key rules that the security sub-page and its
// WEP and WPA halves share: option lists by value, what the WPA mode makes
// of the cipher, the preselection from the network picked in the survey,
// and the checks of the WEP key and the pre-shared key with their messages.
//
// Keys are bytes on the wire (UTF-8 here): lengths are counted in bytes, so
// a key that passes always fits its 128-byte field whole.

#include <QString>
#include <cstdint>

#include "protocol/records.h"

class QComboBox;
class QLabel;
class QLineEdit;

// Selected item's number, or def when nothing is selected.
int SelectedValue(const QComboBox* combo, int def);

// Security (0 none, 1 WEP, 2 WPA-PSK) and WPA mode (0 WPA, 1 WPA2, 2 either)
// that fit a surveyed network.
int SecurityFromSurvey(const SurveyEntry& e);
int WpaModeFromSurvey(const SurveyEntry& e);

// Key length changed: the key box takes 26 characters for 128 bit, else 10,
// and is emptied.
void CmbWEPSelect(const QComboBox* cmbWEP, QLineEdit* edtKey);
// WPA mode changed: the cipher text that follows from it.
void CmbWPAModeSelect(const QComboBox* cmbWPAMode, QLabel* lbCipherValue);
// The cipher value a shown cipher text stands for (2 when neither TKIP nor AES).
uint32_t CipherFromText(const QString& text);

enum class WepKeyKind { Rejected, Characters, Hex };
// maxLen: the key box's maximum length (10 or 26).
WepKeyKind ClassifyWEPKey(const QString& key, int maxLen);
// Accepts the key in edtKey for key length len (0 64-bit, 1 128-bit), or
// focuses the box and shows the WEP message chosen by its key chain.
bool CheckWEPKey(QLineEdit* edtKey, int len);
// The key as stored: character keys as typed, hex keys upper case.
QString WEPKeyText(const QString& key, int maxLen);
// Accepts 8..63 bytes of any characters or 64 hex digits, or focuses the
// box and shows the message for what is wrong.
bool CheckPSK(QLineEdit* edtPassphrase);

// Writes text into a fixed key field as UTF-8 bytes, zero-filled behind.
void StoreKeyField(char* field, size_t size, const QString& text);
