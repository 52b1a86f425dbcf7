#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/).
Run it again after changing an input layout; the files are kept in the tree."""
import os, struct

here = os.path.dirname(os.path.abspath(__file__))
TOKEN = b"Wgirg jcbsmb kogifg cbk svgzrz yajba fdo asks to begin a configuration session now. Thanks."


def tlv(t, v):
    return bytes([t, len(v)]) + v


def chunk(b):
    return bytes([len(b)]) + b


def text(s):
    return chunk(s)


def write(target, name, data):
    d = os.path.join(here, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def survey_record(ssid, wps):
    r = bytes([1]) + ssid.ljust(32, b"\0") + bytes([0, 0x24, 1, 2, 3, 4]) + b"080" + b"006"
    return r + bytes([4, 4, 1, 1 if wps else 0])


def header(opcode, mac, payload):
    return b"SWP12345" + bytes([2]) + mac + bytes([opcode]) + struct.pack(">H", len(payload)) + payload


# fuzz_datagram: mode, request, key, then datagrams (framed: opcode + payload).
DEV = bytes([0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E])
dg = {
    "discover": (1, 1, b"", [bytes([0]) + tlv(0x01, b"KLV-520WX")]),
    "login": (1, 2, b"admin", [bytes([1]) + tlv(0x91, b"\x01") + tlv(0x92, b"\x15\x38")]),
    "logout": (3, 3, b"admin", [bytes([2]) + tlv(0x91, b"\x00")]),
    "config": (3, 6, b"admin", [bytes([3]) + tlv(0x00, b"\x01") + tlv(0x30, b"\x00") + tlv(0x31, b"\xc0\xa8\x01\x65")
                                + tlv(0x50, b"home") + tlv(0x51, bytes(range(1, 12))) + tlv(0x60, b"\x02")
                                + tlv(0x6a, b"secretpsk") + tlv(0x6c, b"\x00\xbc\x61\x4e")]),
    "station": (3, 12, b"admin", [bytes([8]) + tlv(0x54, b"\x09") + tlv(0x63, b"abcde") + tlv(0x6c, b"76543210")]),
    "setresult": (3, 13, b"n3w", [bytes([4]) + tlv(0x91, b"\x01") + tlv(0x04, b"n3w")]),
    "event": (3, 8, b"admin", [bytes([6]) + tlv(0x96, b"\x00\x00\x00\x22") + tlv(0x95, b"")]),
    "survey": (3, 9, b"admin", [bytes([7]) + survey_record(b"HomeNet", True) + survey_record(b"Guest", False)]),
    "truncated": (1, 6, b"admin", [bytes([3]) + b"\x50\x20abc"]),
}
for name, (mode, req, key, grams) in dg.items():
    write("fuzz_datagram", name, bytes([mode, req]) + text(key) + b"".join(chunk(g) for g in grams))
write("fuzz_datagram", "raw", bytes([0, 1, 0]) + chunk(header(0, DEV, tlv(0x01, b"KLV"))))

# fuzz_device: setup, second key, then (how, datagram) pairs; how bit 1 frames
# the datagram (opcode + payload), bit 2 picks the second key.
MAC1 = bytes([0x00, 0x1A, 0x4B, 0x52, 0x00, 0x01])
login = bytes([1]) + tlv(0x02, MAC1) + tlv(0x90, TOKEN)
steps = {
    "session": [bytes([2]) + chunk(bytes([0])), bytes([2]) + chunk(login),
                bytes([0x12]) + chunk(bytes([3]) + tlv(0x93, b"\x00")),
                bytes([0x12]) + chunk(bytes([8])),
                bytes([0x12]) + chunk(bytes([7])),
                bytes([0x12]) + chunk(bytes([4]) + tlv(0x30, b"\x01")),
                bytes([0x12]) + chunk(bytes([9]) + tlv(0x50, b"HomeNet") + tlv(0x59, b"\x01") + tlv(0x54, b"\x09")
                                     + tlv(0x60, b"\x02") + tlv(0x68, b"\x02") + tlv(0x69, b"\x02")
                                     + tlv(0x6a, b"correct horse")),
                bytes([0x12]) + chunk(bytes([4]) + tlv(0x6b, b"")),
                bytes([0xf2]) + chunk(bytes([4]) + tlv(0x04, b"n3w")),
                bytes([0x12]) + chunk(bytes([2]))],
    "wrongkey": [bytes([6]) + chunk(login), bytes([7]) + chunk(login)],
    "raw": [bytes([0]) + chunk(header(0, bytes(6), b""))],
}
for name, s in steps.items():
    write("fuzz_device", name, bytes([0x03]) + text(b"wrong") + b"".join(s))

# fuzz_settings: section, key, then the file.
write("fuzz_settings", "plain", text(b"String") + text(b"Title")
      + b"[Product]\r\nShortName=KLV-520WX\r\n[Setting]\r\nShowLicense=0\r\n; note\r\n[String]\r\nTitle=\"  quoted  \"\r\n")
write("fuzz_settings", "long", text(b"Product") + text(b"AppTitle") + b"[Product]\nAppTitle=" + b"x" * 600 + b"\n")
write("fuzz_settings", "odd", text(b"a") + text(b"b") + b"[a\nb=1\n=2\n  [ a ]  \nB = \"'x'\"\n\xef\xbb\xbf[c]\nd\n")

# fuzz_licence: the file itself.
write("fuzz_licence", "plain", b"END USER LICENSE\r\n\r\nYou may use this software.\r\n")
write("fuzz_licence", "utf16", b"\xff\xfe" + "Licence \u00e9\u00e8".encode("utf-16-le"))
write("fuzz_licence", "rtf", rb"{\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}"
      rb"\pard\qc\b Licence\b0\par\i caf\'e9\i0 \u8364?\tab\ul x\ulnone\line{\*\generator w;}}")

# fuzz_statefile: section, key, value, then the file.
write("fuzz_statefile", "example", text(b"device") + text(b"name") + text(b"KLV")
      + b"[device]\nname = KLV-520WX\nmac = 00:1A:4B:52:00:01\npassword = secret\nip = 192.168.1.101\n"
      + b"mode = ap\nwps_pin = 12345670\n[station]\nssid = HomeNet\n[faults]\nlogin = drop 2\n"
      + b"[network home]\nssid = HomeNet\nchannel = 6\nsecurity = wpa2\nkey = correct horse\nwps = 1\n")
write("fuzz_statefile", "bad", text(b"behaviour") + text(b"reply_to") + text(b"broadcast")
      + b"[device]\nname\n[network x]\nchannel = 99\n")
