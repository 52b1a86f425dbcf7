// Records copy whole and independently; small text helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "host/utility.h"
#include "protocol/records.h"

// A DeviceEntry copy keeps its text and MAC after the original is zeroed, and destroying a copied
// SurveyEntry leaves the original's Ssid intact.
TEST(Records, CopiesAreIndependent) {
    DeviceEntry e{};
    std::strcpy(e.DevName, "KLV-520WX");
    e.DeviceMac[5] = 0x4E;
    DeviceEntry copy = e;
    std::memset(&e, 0, sizeof e);
    EXPECT_STREQ(copy.DevName, "KLV-520WX");
    EXPECT_EQ(copy.DeviceMac[5], 0x4E);

    auto* original = new SurveyEntry;
    original->Ssid = "HomeNet";
    auto* dup = new SurveyEntry(*original);
    delete dup;
    EXPECT_EQ(original->Ssid, "HomeNet");
    delete original;
}

TEST(Records, TextFieldsNeverOverflow) {
    char field[12];
    const char pin[] = "123456789012345";
    // CopyTextField copies at most size minus one characters and terminates the text: 15 digits
    // into 12 bytes leave 11.
    CopyTextField(field, sizeof field, pin, sizeof pin - 1);
    EXPECT_STREQ(field, "12345678901");
}

TEST(Utility, MacAndHexText) {
    const uint8_t mac[6] = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
    EXPECT_EQ(MacToText(mac), "00:0A:1B:2C:3D:4E");
    // An empty string counts as hex text.
    EXPECT_TRUE(IsHexText(""));
    EXPECT_TRUE(IsHexText("0123456789abcdefABCDEF"));
    EXPECT_FALSE(IsHexText("12G4"));
    EXPECT_FALSE(IsHexText("12 4"));
}
