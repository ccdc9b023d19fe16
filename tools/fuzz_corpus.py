#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the seed corpus of the fuzz targets (tests/fuzz/corpus/<target>/): small valid inputs
of every kind, built at the documented offsets (docs/files.md) or copied from the shipped data.
Run from the repository root; existing seeds are replaced."""
import os
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")
DATA = os.path.join(ROOT, "data")


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return bytes([crc & 0xFF, crc >> 8])


def rtu(adu):
    return adu + crc16(adu)


def ascii_frame(adu):
    lrc = (-sum(adu)) & 0xFF
    return b":" + (adu + bytes([lrc])).hex().upper().encode() + b"\r\n"


def seed(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def copy(target, name, source):
    with open(os.path.join(DATA, source), "rb") as f:
        seed(target, name, f.read())


def lines(items):
    return ("\r\n".join(items) + "\r\n").encode("latin-1")


def text(size, value):
    b = value.encode("latin-1")[:size]
    return b + b"\0" * (size - len(b))


def put(image, offset, data):
    image[offset:offset + len(data)] = data


# --- codec responses: address, flags (1 write, 2 raw, 4 array, 8 count given), register, [count] ---
def codec_seeds():
    tag = b"FV-101          "
    cases = {
        "read-identity": (bytes([1, 0]) + struct.pack(">H", 600), bytes([1, 3, 16]) + tag),
        "read-float": (bytes([1, 0]) + struct.pack(">H", 200), bytes([1, 3, 4, 0x42, 0xC8, 0, 0])),
        "read-word": (bytes([1, 0]) + struct.pack(">H", 7), bytes([1, 3, 2, 0, 2])),
        "read-integer": (bytes([1, 0]) + struct.pack(">H", 45), bytes([1, 3, 2, 0xFF, 0xFE])),
        "raw-read": (bytes([1, 2 | 8]) + struct.pack(">H", 4) + bytes([3]), bytes([1, 3, 6, 0, 1, 0, 2, 0, 3])),
        "write-float": (bytes([1, 1]) + struct.pack(">H", 200), bytes([1, 16]) + struct.pack(">HH", 200, 2)),
        "write-text": (bytes([1, 1 | 16]) + struct.pack(">H", 616), bytes([1, 16]) + struct.pack(">HH", 616, 8)),
        "exception": (bytes([1, 0]) + struct.pack(">H", 200), bytes([1, 0x83, 2])),
    }
    for name, (control, adu) in cases.items():
        seed("rtu_response", name, control + rtu(adu))
        seed("ascii_response", name, control + ascii_frame(adu))


def sim_seeds():
    read = bytes([1, 3]) + struct.pack(">HH", 600, 8)
    write = bytes([1, 16]) + struct.pack(">HHB", 200, 2, 4) + struct.pack(">f", 0.5)
    text_write = bytes([1, 16]) + struct.pack(">HHB", 1266, 8, 16) + b"FV-202          "
    function4 = bytes([1, 4]) + struct.pack(">HH", 200, 2)
    seed("sim_request", "rtu-read", bytes([0, 3]) + rtu(read))
    seed("sim_request", "rtu-write-then-read", bytes([0, 9]) + rtu(write) + rtu(read))
    seed("sim_request", "rtu-text-write", bytes([0, 0]) + rtu(text_write))
    seed("sim_request", "rtu-function-4", bytes([0, 0]) + rtu(function4))
    seed("sim_request", "ascii-read", bytes([1, 5]) + ascii_frame(read))
    seed("sim_request", "ascii-write", bytes([1, 0]) + ascii_frame(write))


# --- signatures: ".ana" version 3 (56-byte points), ".sig" versions 1 to 3 (48-byte points) -------
def signature_seeds():
    def v3(points, point_size):
        image = bytearray(682)
        put(image, 0, text(33, "ANAROATO signature data file"))
        put(image, 33, text(7, "3.0"))
        put(image, 41, struct.pack("<i", 45000))
        put(image, 62, text(18, "FV-101"))
        put(image, 80, struct.pack("<H", 0))
        for offset, size, unit in ((82, 9, "GPM"), (91, 9, "SCFH"), (100, 12, "psig"), (112, 4, "F"),
                                   (116, 12, "psig"), (128, 12, "psia")):
            put(image, offset, text(size, unit))
        for slot in range(27):
            put(image, 140 + 18 * slot, text(18, "25" if slot == 11 else "slot %d" % slot))
        put(image, 626, text(17, "reserved A"))
        put(image, 643, text(17, "reserved B"))
        put(image, 660, struct.pack("<f", 12.5))
        put(image, 664, struct.pack("<H", points))
        put(image, 666, struct.pack("<4i", 10, 20, 30, 40))
        for p in range(points):
            image += struct.pack("<%df" % (point_size // 4), *[p + k * 0.5 for k in range(point_size // 4)])
        return bytes(image)

    seed("signature", "ana-v3", b"\0" + v3(3, 56))
    seed("signature", "sig-v3", b"\1" + v3(2, 48))
    # version 2: the version 3 block without the gains, points at 666
    v2 = bytearray(v3(0, 48)[:666])
    put(v2, 33, text(7, "2.0"))
    put(v2, 664, struct.pack("<H", 2))
    v2 += struct.pack("<12f", *range(12)) * 2
    seed("signature", "sig-v2", b"\1" + bytes(v2))
    # version 1: flags 62, units 64/73/82/94, tag 98, slots at 116, count 584, points at 586
    v1 = bytearray(586)
    put(v1, 0, text(33, "ANASCATC signature data file"))
    put(v1, 33, text(7, "1.0"))
    put(v1, 62, struct.pack("<H", 5))
    for offset, size, unit in ((64, 9, "GPM"), (73, 9, "SCFH"), (82, 12, "psig"), (94, 4, "F")):
        put(v1, offset, text(size, unit))
    put(v1, 98, text(18, "FV-OLD"))
    for slot in range(26):
        put(v1, 116 + 18 * slot, text(18, "25" if slot == 11 else ""))
    put(v1, 584, struct.pack("<H", 2))
    v1 += struct.pack("<12f", *range(12)) * 2
    seed("signature", "sig-v1", b"\1" + bytes(v1))


# --- data and event logs: versions 1 to 4, 85-byte records ------------------------------------------
def log_seeds():
    def log(version, description, records, rate=0):
        blocks = {1: 36, 2: 98, 3: 600, 4: 602}
        image = bytearray(80 + blocks[version])
        put(image, 0, text(33, description))
        put(image, 33, text(7, "%d.0" % version))
        put(image, 62, text(18, "FV-101"))
        if version == 1:
            for offset, size, unit in ((80, 9, "GPM"), (89, 9, "SCFH"), (98, 12, "psig"), (110, 4, "F")):
                put(image, offset, text(size, unit))
            put(image, 114, struct.pack("<H", len(records)))
        else:
            for offset, size, unit in ((80, 9, "GPM"), (89, 9, "SCFH"), (98, 12, "psig"), (110, 4, "F"),
                                       (114, 12, "psig"), (126, 12, "psia")):
                put(image, offset, text(size, unit))
            put(image, 138, text(17, "A"))
            put(image, 155, text(17, "B"))
            put(image, 172, struct.pack("<f", 1.5))
            put(image, 176, struct.pack("<H", len(records)))
        if version >= 3:
            for slot in range(27):
                put(image, 178 + 18 * slot, text(18, "slot %d" % slot))
            put(image, 664, struct.pack("<4i", 1, 2, 3, 4))
        if version == 4:
            put(image, 680, struct.pack("<h", rate))
        for stamp in records:
            image += text(33, stamp) + struct.pack("<13f", *[i * 1.25 for i in range(13)])
        return bytes(image)

    stamps = ["10:00:00 03/14/25", "10:00:05 03/14/25", "10:00:10 03/14/25", "10:05:00 03/14/25"]
    seed("log", "lgr-v4", b"\0" + log(4, "LGR Logger data file", stamps))
    seed("log", "evt-v4", b"\1" + log(4, "EVT Logger data file", stamps, rate=5))
    seed("log", "lgr-v4-eurotime", b"\0" + log(4, "LGR Logger data file  EuroTime",
                                                    ["10:00:00 14/03/25", "10:00:05 14/03/25"]))
    seed("log", "lgr-v3", b"\0" + log(3, "LGR Logger data file", stamps[:2]))
    seed("log", "lgr-v2", b"\0" + log(2, "LGR Logger data file", stamps[:2]))
    seed("log", "lgr-v1", b"\0" + log(1, "LGR Logger data file", stamps[:2]))
    # a buffer that wrapped: the later records come first
    seed("log", "evt-wrapped", b"\1" + log(4, "EVT Logger data file", stamps[2:] + stamps[:2], rate=2))


# --- configuration tables, definitions, older files ---------------------------------------------------
def table_seeds():
    for control, name, source in ((b"\0", "nemorak3-as-kct", "Nemorak 3 03.20.stf"),
                                  (b"\1", "nemorak3-stf", "Nemorak 3 03.20.stf"),
                                  (b"\1", "ntj-0021-stf", "Nemorak NTJ 00.21.stf")):
        with open(os.path.join(DATA, "Templates/Standard", source), "rb") as f:
            seed("config_table", name, control + f.read())
    with open(os.path.join(DATA, "Templates/Standard/Nemorak NTJ 01.02.stf"), "rb") as f:
        comma = f.read().replace(b"\t", b",", )
    seed("config_table", "ntj-0102-comma-form", b"\0" + comma)
    with open(os.path.join(DATA, "Definitions/Nemorak 3 03.20r"), "rb") as f:
        seed("definition", "nemorak3-first-lines", b"".join(f.readlines()[:60]))
    seed("definition", "mini-definition", b"0\tSTATUS\tROW02\tBits\tStatus\r\n"
                                          b"7\tMODE_BASE\tRWW02\t0 to 2\tMode\r\n"
                                          b"200\tSPAN_posn\tRWF04\t-1 to 1\tSpan\r\n"
                                          b"600\tVER_NUM\tROS16\tText\tVersion\r\n")
    # the small model "Mini 01.00" of the fuzz targets' scratch installation (tests/fuzz/FuzzSupport.cpp)
    seed("config_table", "mini-kct", b"\0" + lines(["0\t0", "7\t1", "45\t10", "200\t0.5", "300\t1,2,3,4",
                                                   "600\t01.00", "616\tFV-1", "704\tMini"]))
    seed("config_table", "mini-comma-form", b"\0" + lines(["0,0", "7,1", "45,10", "200,0.5", "300,0",
                                                          "600,01.00", "616,FV-1", "704,Mini"]))
    copy("label_file", "shipped", "Bin/LabelFile.TXT")

    def cct(model, version, tag):
        image = bytearray(62 + 2048)
        put(image, 62 + 1408, text(16, model))
        put(image, 62 + 1200, text(16, version))
        put(image, 62 + 1232, text(16, tag))
        put(image, 62 + 2 * 7, struct.pack("<H", 2))
        put(image, 62 + 2 * 200, struct.pack("<f", 0.25))
        return bytes(image)

    seed("cct", "mini", cct("Mini", "01.00", "FV-MINI"))
    seed("cct", "ntj-0102", cct("Nemorak NTJ", "01.02", "FV-CCT"))
    seed("cct", "old-model-name", cct("Nemorak", "9.9", "FV-OLD"))
    seed("cct", "nemorak3", cct("Nemorak 3", "03.20", "FV-3"))


# --- network tree and group list ----------------------------------------------------------------------
PORT = ["COM3:", "\tProperties", "\t\tBaud: 19200", "\t\t\t19200", "\t\tParity: Odd", "\t\t\tOdd",
        "\t\tModbus mode: RTU", "\t\t\tRTU", "\t\tForce open: False", "\t\t\tFalse", "\t\tStop bits: 1",
        "\t\t\t1", "\t\tTime to wait for a response: 250 msec.", "\t\t\t250",
        "\t\tRetries after a failed query: 2", "\t\t\t2", "\t\tQuick connect: True", "\t\t\tTrue"]
DEVICE = ["\tTag: FV-101", "\t\tAddress: 4", "\t\t\t4", "\t\tVersion: 03.20", "\t\tValve serial: 12345",
          "\t\tModel: Nemorak 3", "\t\tGroup: Boiler house", "\t\t\tBoiler house", "\t\tInstalled: True"]


def network_seeds():
    seed("network_tree", "one-port-one-device", lines(PORT + DEVICE))
    second = [PORT[0].replace("3", "12")] + PORT[1:]
    second[2:4] = ["\t\tBaud: 115200", "\t\t\t115200"]
    second[6:8] = ["\t\tModbus mode: ASCII", "\t\t\tASCII"]
    seed("network_tree", "two-ports", lines(PORT + DEVICE + second))
    seed("network_tree", "empty", b"")
    seed("group_list", "groups", lines(["Boiler house", "\tFV-101", "\t\tAddress: 4", "\t\tCOM3:",
                                        "Unassigned", "\tFV-102", "\t\tAddress: 5", "\t\tCOM3:",
                                        "Quick connect", "\tCOM3:"]))


# --- users, settings, name=value files, catalogues, modems, fluids ------------------------------------
def other_seeds():
    hash_p = "$argon2id$v=19$m=8,t=1,p=1$PMAtIfhcedKiXrsPuOmRXw$DAbmajk9rrx8AdRnB55lNz8XGaXEgZ8vdZrbtkmtFGE"
    hash_secret = "$argon2id$v=19$m=8,t=1,p=1$3lKzTwrUiSU449EepmdzCg$hu1N8cA0ILnFDDgjZABs7B7DB3Nqbask3abCTF0wPvM"

    def scramble(password):
        n = len(password)
        return "".join(chr(ord(c) ^ (n - i)) for i, c in enumerate(password))

    seed("user_list", "hashed", lines(["Administrator,8191," + hash_p, "Operator,148," + hash_secret]))
    seed("user_list", "older-scrambled", lines(["Administrator,8191," + scramble("p"),
                                                "Old,148," + scramble("Secret12")]))
    copy("settings", "shipped", "Bin/Pellorin XP.spf")
    seed("settings", "mapped-ports", lines(["RefreshRate=250", "EuroDate=True", "ComPort3=/dev/ttyUSB0",
                                            "ComPort12=/dev/ttyACM1", "ActiveFluidTableName=Plant.fdt",
                                            "UserListCreated=True", "FastRetrieval=1"]))
    seed("name_value", "position-meter", lines(["UseOpRegion=-1", "PeakMinToggle=True", "PeakMaxToggle=0",
                                                "SoftLimitMin=-10", "SoftLimitMax=110", "MinOp=5",
                                                "MaxOp=95.5", "SoftLimitMinimumColor=32768",
                                                "OperatingRegionColor=-16777201"]))
    seed("name_value", "process-meter", lines(["Region1Toggle=True", "Region1Min=0", "Region1Max=50",
                                               "Region1Color=255", "Region2Min=50", "Region2Max=80",
                                               "SmallStepSize=0.5", "ProcessResolution=10"]))
    seed("name_value", "user-registers", lines(["Register1VarName=SPAN_posn", "Register1Type=F",
                                                "Register1Label=Span", "Register2VarName=MODE_BASE",
                                                "Register2Type=W", "Register2Label=Mode"]))
    seed("name_value", "tune", lines(["StepSize=2", "GainBand=1", "SetpointColor=255", "PseudoRate=500",
                                      "SetpointMin=0", "SetpointMax=100", "CommandMin=-5",
                                      "CommandMax=105", "PositionColor=65280"]))
    copy("strings", "shipped", "Bin/Strings.txt")
    copy("text_map", "shipped", "Bin/TextMap.txt")
    seed("operations_log", "entries", lines(["MSG07=[03/14/2025 10:00:00] [03/14/2025 10:05:00] No response",
                                             "Failed log-in for user \"Bob\"=[03/14/2025 09:00:00] "
                                             "[03/14/2025 09:00:00] Failed log-in"]))
    copy("actsizes", "shipped", "Bin/Actsizes.txt")
    modems = os.path.join(DATA, "Bin/Network/Modems")
    for name in sorted(os.listdir(modems))[:3]:
        copy("modem", name.replace(" ", "-"), os.path.join("Bin/Network/Modems", name))
    copy("fluid_table", "common-fluids-us", "Templates/Common fluids US.ftf")


def main():
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    for make in (codec_seeds, sim_seeds, signature_seeds, log_seeds, table_seeds, network_seeds, other_seeds):
        make()
    print("seeds written to", CORPUS)


if __name__ == "__main__":
    sys.exit(main())
