// klvctl's texts: the help, the device's WPS status numbers in words and
// the survey's cipher and authentication names.
#include "tools/klvctl_texts.h"

#include "protocol/codes.h"
#include "tools/klvctl_core.h"

namespace klvctl {

// Returns a fresh std::string on each call. The raw string literal keeps the layout, the quoted
// $KLV_PASSWORD and every line break exactly as typed, including the final newline. The defaults,
// ranges and exit codes it lists are plain text that nothing checks, so any change to them must be
// copied here by hand.
std::string HelpText() {
    return R"(Usage: klvctl [OPTION]... COMMAND [ARGUMENT]...
Talks to KLV-520WX devices on the local networks with the setup protocol,
doing what the setup wizard does for each step.

Commands
  discover                  list the devices that answer within the wait
  get-config                log in and show the device's configuration
  station-config            also read the configuration of the client role
                            (the PIN code of the device as a client)
  get-mode                  show the operating mode (1 Access Point,
                            2 AP Client)
  set-ip dhcp               let the device take its address by DHCP
  set-ip static IP MASK [GW]
                            give the device a fixed address; the gateway is
                            optional
  set-station --ssid S --security none|wep|wpa [--key K]
                            join the device, as a client, to network S
      --wireless-mode N     0 b/g, 6 n only, 9 b/g/n (default 9); 0..9
      --auth N              WEP authentication: 0 open (default), 1 shared,
                            2 auto
      --wpa-mode N          0 WPA only, 1 WPA2 only, 2 either (default)
      --cipher N            0 TKIP, 1 AES, 2 both (default: TKIP for WPA
                            only, AES for WPA2 only, both otherwise)
                            WEP keys: 5 or 13 characters, or 10 or 26 hex
                            digits; WPA keys: 8 to 63 characters or 64 hex
                            digits
  set-mode ap|ap-client     switch the operating mode to Access Point or
                            AP Client
  change-password NEW       change the administrator password (at most 16
                            characters); the device is then logged in to
                            with NEW
  survey [--wps-only]       list the wireless networks the device hears
  wps pbc|pin [--ssid S]    join a router by Wi-Fi Protected Setup: push
                            button, or the device's PIN for network S (the
                            SSID is required for pin); shows every status
                            the device reports

Options
  --device MAC              the device to use (default: the only one found)
  --password TEXT           administrator password (default: $KLV_PASSWORD,
                            else empty)
  --interface NAME          use only this network adapter; may be repeated
                            (default: all adapters)
  --wait MS                 how long discovery waits for answers (default
                            4000)
  --json                    print one JSON document instead of a table
  --log FILE                write the protocol trace to FILE
  --help, -h                this text

Exit status
  0 done, 1 refused by the device, 2 usage error (nothing was sent),
  3 no reply in time, 4 no adapter or no (unique) device (also when
  discover finds none).
Adapters that have no IPv4 address get a temporary address in
169.254.54.0/24 while klvctl runs (this needs CAP_NET_ADMIN).
)";
}

// Only forwards to klv::WpsStatusText, so the words come from the protocol layer's table rather
// than a copy here, and klvctl code can use them without naming the protocol namespace.
const char* WpsStatusText(int status) { return klv::WpsStatusText(status); }

const char* const kLoginUnanswered = "no answer to the login: the password may be wrong, or the device unreachable";
// The port number is written into the text rather than taken from a constant, so it must be edited
// here by hand if the local port changes.
const char* const kNothingAnswered =
    "a firewall may be dropping the replies (let UDP datagrams to local port 5433 in)";

// Only the two mode constants have names; any other value, such as 0 or a negative number, yields
// "unknown", so the result is never null.
const char* ModeName(int mode) {
    return mode == DEVICE_AP ? "Access Point" : mode == DEVICE_WBRIDGE ? "AP Client" : "unknown";
}

// The code indexes the table directly after a range check: 3 gives "AES" and 4 gives "TKIP/AES",
// while -1 or 5 gives "". The limit 5 is written by hand and must grow with the table.
const char* EncryptionText(int code) {
    static const char* const names[] = {"Not Use", "WEP", "TKIP", "AES", "TKIP/AES"};
    return code >= 0 && code < 5 ? names[code] : "";
}

// Works the same way with eight entries: 2 gives "WPA-PSK" and 7 gives "WPA/WPA2". Code 1 has an
// empty name, so it returns "" just like an out-of-range code, and the caller cannot tell the two
// apart.
const char* AuthenticationText(int code) {
    static const char* const names[] = {"OPEN", "", "WPA-PSK", "WPA2-PSK", "WPA-PSK/WPA2-PSK", "WPA", "WPA2", "WPA/WPA2"};
    return code >= 0 && code < 8 ? names[code] : "";
}

}  // namespace klvctl
