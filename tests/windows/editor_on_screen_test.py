"""Tests of the connected areas that tests/windows/editor_on_screen.py finds widgets by.
Run: python3 -m unittest tests/windows/editor_on_screen_test.py"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_on_screen import Screenshot  # noqa: E402 (found through the path above)

# Pictures drawn in characters: "#" black, "o" nearly black (within the tolerance), "x" a
# dark grey just beyond it, "." white.
COLOURS = {"#": (0, 0, 0), "o": (2, 2, 2), "x": (3, 3, 3), ".": (255, 255, 255)}
LEFT, TOP = 100, 50  # where the pictures stand on the screen


def screenshot(picture):
    rgb = bytes(value for row in picture for c in row for value in COLOURS[c])
    return Screenshot(LEFT, TOP, len(picture[0]), len(picture), rgb)


def boxes(regions):
    """Each region's box relative to the picture, and its pixels, in a fixed order."""
    return sorted((r.left - LEFT, r.top - TOP, r.right - LEFT, r.bottom - TOP, r.pixels) for r in regions)


class RegionsTest(unittest.TestCase):
    def test_black_areas(self):
        cases = [
            ("arms joined by the last row", ["#.#.#",
                                              "#.#.#",
                                              "#####"], [(0, 0, 5, 3, 11)]),
            ("arms hanging from the first row", ["#####",
                                                  "#.#.#"], [(0, 0, 5, 2, 8)]),
            ("a stair", ["##...",
                         ".##..",
                         "..##."], [(0, 0, 4, 3, 6)]),
            ("diagonal neighbours stay apart", ["#.",
                                                ".#"], [(0, 0, 1, 1, 1), (1, 1, 2, 2, 1)]),
            ("a ring around a white pixel", ["###",
                                             "#.#",
                                             "###"], [(0, 0, 3, 3, 8)]),
            ("a spiral whose inner arm is joined last", ["######",
                                                         "#....#",
                                                         "#.##.#",
                                                         "#.#..#",
                                                         "#.####"], [(0, 0, 6, 5, 20)]),
            ("a colour within the tolerance is the same", ["#o#x#",
                                                           ".....",
                                                           "o...."], [(0, 0, 3, 1, 3), (0, 2, 1, 3, 1),
                                                                      (4, 0, 5, 1, 1)]),
        ]
        for name, picture, expected in cases:
            with self.subTest(name):
                regions, _ = screenshot(picture).regions(COLOURS["#"])
                self.assertEqual(boxes(regions), expected)

    def test_region_at_a_pixel(self):
        shot = screenshot(["###.",
                           "#.#.",
                           "###."])
        self.assertEqual(boxes([shot.region_at(LEFT + 1, TOP + 1)]), [(1, 1, 2, 2, 1)])
        self.assertEqual(boxes([shot.region_at(LEFT + 3, TOP + 2)]), [(3, 0, 4, 3, 3)])
        self.assertEqual(boxes([shot.region_at(LEFT, TOP + 2, COLOURS["#"])]), [(0, 0, 3, 3, 8)])
        self.assertIsNone(shot.region_at(LEFT + 1, TOP + 1, COLOURS["#"]))


if __name__ == "__main__":
    unittest.main()
