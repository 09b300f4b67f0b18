#!/usr/bin/env python3
"""Reads back what the Windows and macOS builds take from packaging/ without drawing it
again: the .ico and .icns that scripts/make-icons packed, the bundle's Info.plist, and
the firewall rule's ports against the ports the program listens on.

    packaging_files_test.py SOURCE_DIR"""

import plistlib
import re
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SOURCE = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# The pixel size each icns PNG type must hold.
ICNS_PIXELS = {
    b"icp4": 16, b"icp5": 32, b"ic11": 32, b"ic12": 64, b"ic07": 128,
    b"ic13": 256, b"ic08": 256, b"ic14": 512, b"ic09": 512, b"ic10": 1024,
}


def png_size(data: bytes) -> tuple[int, int]:
    """Width and height from a PNG's IHDR chunk, which must come first."""
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        raise ValueError("not a PNG image")
    return struct.unpack(">II", data[16:24])


def ico_images(data: bytes) -> list[tuple[int, int, bytes]]:
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    images = []
    for index in range(count):
        width, height, _, _, planes, bits, length, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * index)
        if offset + length > len(data):
            raise ValueError(f"entry {index} runs past the end of the file")
        # One byte per side: 0 stands for 256.
        images.append((width or 256, height or 256, data[offset:offset + length]))
    return images


def icns_images(data: bytes) -> list[tuple[bytes, bytes]]:
    if data[:4] != b"icns":
        raise ValueError("not an icns file")
    (total,) = struct.unpack_from(">I", data, 4)
    if total != len(data):
        raise ValueError(f"the header gives {total} bytes, the file has {len(data)}")
    images, offset = [], 8
    while offset < total:
        kind = data[offset:offset + 4]
        (length,) = struct.unpack_from(">I", data, offset + 4)
        if length < 8 or offset + length > total:
            raise ValueError(f"entry {kind!r} has a bad length {length}")
        images.append((kind, data[offset + 8:offset + length]))
        offset += length
    return images


class WindowsIcon(unittest.TestCase):
    def test_every_entry_is_a_png_of_the_size_its_entry_gives(self):
        images = ico_images((SOURCE / "packaging/windows/vk-layout.ico").read_bytes())
        for width, height, png in images:
            with self.subTest(size=width):
                self.assertEqual(png_size(png), (width, height))
        # Explorer's list, details, tile and large views.
        self.assertTrue({16, 32, 48, 256} <= {width for width, _, _ in images})


class MacIcon(unittest.TestCase):
    def test_every_entry_is_a_png_of_the_size_its_type_holds(self):
        images = icns_images((SOURCE / "packaging/macos/vk-layout.icns").read_bytes())
        for kind, png in images:
            with self.subTest(kind=kind):
                self.assertIn(kind, ICNS_PIXELS)
                side = ICNS_PIXELS[kind]
                self.assertEqual(png_size(png), (side, side))
        # Finder's and the Dock's sizes, single and double density.
        self.assertTrue({b"ic07", b"ic08", b"ic09", b"ic10"} <= {kind for kind, _ in images})


class BundleDescription(unittest.TestCase):
    def setUp(self):
        with open(SOURCE / "packaging/macos/Info.plist.in", "rb") as file:
            self.plist = plistlib.load(file)

    def test_the_document_type_is_the_exported_zrt_type(self):
        exported = {t["UTTypeIdentifier"]: t for t in self.plist["UTExportedTypeDeclarations"]}
        for document in self.plist["CFBundleDocumentTypes"]:
            for identifier in document["LSItemContentTypes"]:
                self.assertIn(identifier, exported)
                tags = exported[identifier]["UTTypeTagSpecification"]
                self.assertEqual(tags["public.filename-extension"], ["zrt"])
                self.assertEqual(tags["public.mime-type"], [linux_mime_type()])

    def test_the_local_network_is_asked_for_with_a_reason(self):
        self.assertTrue(self.plist["NSLocalNetworkUsageDescription"].strip())

    def test_the_bundle_names_its_executable_and_icon_from_the_build(self):
        self.assertEqual(self.plist["CFBundleExecutable"], "${MACOSX_BUNDLE_EXECUTABLE_NAME}")
        self.assertEqual(self.plist["CFBundleIconFile"], "${MACOSX_BUNDLE_ICON_FILE}")
        self.assertEqual(self.plist["CFBundlePackageType"], "APPL")


class FirewallRule(unittest.TestCase):
    def test_the_rule_opens_the_port_the_replies_arrive_on(self):
        endpoints = (SOURCE / "src/platform/networkendpoints.h").read_text()
        reply_port = re.search(r"localManagementPort\s*=\s*(\d+)", endpoints).group(1)
        installer = (SOURCE / "cmake/NsisInstaller.cmake").read_text()
        ports = re.search(r'set\(VK_FIREWALL_UDP_PORTS "([0-9,]+)"\)', installer).group(1)
        self.assertIn(reply_port, ports.split(","))


def linux_mime_type() -> str:
    namespace = "{http://www.freedesktop.org/standards/shared-mime-info}"
    root = ElementTree.parse(SOURCE / "data/vk-layout-mime.xml").getroot()
    return root.find(f"{namespace}mime-type").get("type")


if __name__ == "__main__":
    unittest.main(verbosity=2)
