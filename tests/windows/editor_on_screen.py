"""Where the editor's widgets stand on the screen, found in a screenshot by how they look.

The package test (tests/windows/package_test.py) clicks, types into and drops onto the
editor's widgets, and the Windows bench (bench/measure_windows.py) reads its list from the
screen. Where a widget stands depends on the fonts that wine gives the window (their size
comes from the wine prefix, see scripts/windows-deps.sh) and on the window's size, so no
place is taken from numbers measured once: each is found in a screenshot of the window,
from the pictures and the drawn layout around them.

- The list: the largest white area that is higher than wide. Its rows below the selected
  first row start at the first white pixel down a column just inside its right edge;
  the list box's top is where that column, going up past the selected row and the
  frame, meets the window's background.
- The form's fields: the white areas right of the list and lower than its top (the top
  bar's fields stand above it) that are at least a line high, wider than high and mostly
  white. The title field is the next field below the topmost one (song_id) in the same
  column.
- The drop zone: the area of the zone's background colour around its note, which is found
  by its shape (toolkit/symbol_pictures.cpp), inside the zone's frame.
- The hint label: the first band of rows below the drop zone that has more than one
  colour within the zone's width (the hint's text is longer than the New button beside
  the zone and the gap between them, so part of it stands below the zone).
- The Open button and the log button: the right-aligned buttons of the top bar and of the
  status bar, looked for along the middle row of the top bar's fields, and of the first
  band of rows from the bottom, in the window's right half, that has more than one
  colour. Along that row from the right edge, the first area that is not the window's
  background and has a button's shape is the button's face or frame.

A Finder records where it looked and what it found; `Finder.mark` draws both on a copy of
the screenshot, so that a failed search shows where the test looked.
"""
import collections
import re
import subprocess

WHITE = (255, 255, 255)
# Colours within this distance in every channel count as the same (rounding in blends);
# the greys of the window (245), the drop zone (240) and the fields (255) differ by more.
TOLERANCE = 2
# A field holds a line of text, which is at least this high in any readable font, and it
# is mostly white inside its frame; the white lines of 3D frames around the buttons and
# the drop zone enclose little of their bounding box.
MIN_FIELD_HEIGHT = 8
MIN_FIELD_FILL = 0.6
_RUN = re.compile(rb"\x01+")


class Region:
    """A connected area of one colour: its bounding box on the screen (right and bottom
    excluded) and its number of pixels."""

    def __init__(self, left, top, right, bottom, pixels):
        self.left, self.top, self.right, self.bottom, self.pixels = left, top, right, bottom, pixels

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    @property
    def centre(self):
        return (self.left + self.right) // 2, (self.top + self.bottom) // 2

    @property
    def area(self):
        """x, y, width and height."""
        return self.left, self.top, self.width, self.height

    def __repr__(self):
        return f"Region({self.left}, {self.top}, {self.right}, {self.bottom}, pixels={self.pixels})"


def rgb_pixels(image_args, data=None):
    """Width, height and the RGB bytes of an image that ImageMagick reads from `image_args`
    (with `data` on its standard input)."""
    size = subprocess.run(["convert", *image_args, "-format", "%w %h", "info:"], input=data, check=True,
                          capture_output=True).stdout.split()
    rgb = subprocess.run(["convert", *image_args, "-depth", "8", "rgb:-"], input=data, check=True,
                         capture_output=True).stdout
    return int(size[0]), int(size[1]), rgb


def same_colour(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


class Screenshot:
    """The pixels (RGB bytes, row by row) of an area of the screen whose top-left corner is
    at (left, top). Every method takes and gives screen coordinates."""

    def __init__(self, left, top, width, height, rgb, path=None):
        self.left, self.top, self.width, self.height, self.rgb, self.path = left, top, width, height, rgb, path
        self.right, self.bottom = left + width, top + height
        self._regions = {}

    @classmethod
    def read(cls, path, area):
        """The area (x, y, width, height) of a screenshot file."""
        left, top, width, height = area
        width, height, rgb = rgb_pixels([path, "-crop", f"{width}x{height}+{left}+{top}", "+repage"])
        return cls(left, top, width, height, rgb, path)

    def colour(self, x, y):
        i = 3 * ((y - self.top) * self.width + x - self.left)
        return tuple(self.rgb[i:i + 3])

    def background(self):
        """The colour that most pixels have."""
        samples = (tuple(self.rgb[i:i + 3]) for i in range(0, len(self.rgb), 3 * 101))
        return collections.Counter(samples).most_common(1)[0][0]

    def row_is_plain(self, y, left, right):
        """Whether the row has one colour from left to right (excluded)."""
        first = self.colour(left, y)
        return all(same_colour(self.colour(x, y), first) for x in range(left + 1, right))

    def _mask(self, colour):
        """One byte per pixel: 1 where the pixel has `colour`, else 0."""
        result = None
        for channel, value in enumerate(colour):
            table = bytes(1 if abs(v - value) <= TOLERANCE else 0 for v in range(256))
            bits = int.from_bytes(self.rgb[channel::3].translate(table), "big")
            result = bits if result is None else result & bits
        return result.to_bytes(self.width * self.height, "big")

    def regions(self, colour):
        """The connected areas of `colour` (pixels side by side or one above the other),
        and for each row from the top, its runs of the colour: (start, end excluded,
        index of their region)."""
        if colour not in self._regions:
            self._regions[colour] = self._find_regions(colour)
        return self._regions[colour]

    def _find_regions(self, colour):
        mask = self._mask(colour)
        parent = []

        def root(i):
            while parent[i] != i:
                parent[i] = parent[parent[i]]
                i = parent[i]
            return i

        rows = []  # each row's runs: (start, end, run)
        for y in range(self.height):
            row_start = y * self.width
            above = rows[-1] if rows else []
            row = []
            first_above = 0
            for match in _RUN.finditer(mask, row_start, row_start + self.width):
                start, end = match.start() - row_start, match.end() - row_start
                run = len(parent)
                parent.append(run)
                while first_above < len(above) and above[first_above][1] <= start:
                    first_above += 1
                i = first_above
                while i < len(above) and above[i][0] < end:
                    parent[root(above[i][2])] = run
                    i += 1
                row.append((start, end, run))
            rows.append(row)
        boxes = {}
        for y, row in enumerate(rows):
            for start, end, run in row:
                box = boxes.setdefault(root(run), [start, y, end, y + 1, 0])
                box[0], box[2], box[3] = min(box[0], start), max(box[2], end), y + 1
                box[4] += end - start
        index = {r: i for i, r in enumerate(boxes)}
        regions = [Region(self.left + b[0], self.top + b[1], self.left + b[2], self.top + b[3], b[4])
                   for b in boxes.values()]
        return regions, [[(self.left + s, self.left + e, index[root(run)]) for s, e, run in row] for row in rows]

    def region_at(self, x, y, colour=None):
        """The connected area of `colour` (by default the colour at (x, y)) that holds the
        pixel (x, y), or None when the pixel has another colour."""
        regions, rows = self.regions(colour or self.colour(x, y))
        return next((regions[i] for start, end, i in rows[y - self.top] if start <= x < end), None)

    def find_picture(self, picture_png, background):
        """Where the picture appears, laid on `background`: every pixel that is nearly
        black in it is dark here, and every pixel that is nearly the background is light
        (the edges between, blended as the toolkit does it, are not compared). The Region
        it covers, or None."""
        width, height, expected = rgb_pixels(["png:-", "-background", background, "-flatten"], picture_png)
        grey = [expected[3 * i] for i in range(width * height)]
        dark = [(i % width, i // width) for i, g in enumerate(grey) if g < 64]
        light = [(i % width, i // width) for i, g in enumerate(grey) if g > 224]
        if not dark:
            return None

        def grey_at(left, top, x, y):
            return self.rgb[3 * ((top + y) * self.width + left + x)]

        for top in range(self.height - height + 1):
            for left in range(self.width - width + 1):
                if all(grey_at(left, top, x, y) < 96 for x, y in dark) and \
                        all(grey_at(left, top, x, y) > 192 for x, y in light):
                    x, y = self.left + left, self.top + top
                    return Region(x, y, x + width, y + height, width * height)
        return None


class Finder:
    """Finds the editor's widgets in a screenshot of its window (x, y, width, height on the
    screen). Each method returns a Region or a point, or None when the widget is not
    there, and records where it looked."""

    def __init__(self, path, window_area):
        self.shot = Screenshot.read(path, window_area)
        self.looked = []  # (what, left, top, right, bottom)
        self.found = []  # (what, x, y)
        self._list = False

    def _look(self, what, left, top, right, bottom):
        self.looked.append((what, left, top, right, bottom))

    def _found(self, what, point):
        if point is not None:
            self.found.append((what, *point))
        return point

    def _window_background(self):
        """The area of the colour that most pixels have: the window's background around
        the widgets."""
        regions, _ = self.shot.regions(self.shot.background())
        return max(regions, key=lambda r: r.pixels)

    def _list_area(self):
        """The list's white area, and a column just inside its right edge: right of the
        rows' texts and left of the frame's lines (at most 2 pixels)."""
        if self._list is False:
            shot = self.shot
            self._look("list", shot.left, shot.top, shot.right, shot.bottom)
            regions, _ = shot.regions(WHITE)
            area = max((r for r in regions if r.height > r.width), key=lambda r: r.pixels, default=None)
            self._list = area and (area, area.right - 3)
            if area:
                self._found("list", (area.left, area.top))
        return self._list

    def list_rows(self):
        """The list's rows below the selected first row."""
        if not self._list_area():
            return None
        area, column = self._list_area()
        top = next((y for y in range(area.top, area.bottom) if self.shot.colour(column, y) == WHITE), area.bottom)
        return Region(area.left, top, area.right, area.bottom, area.pixels) if top < area.bottom else None

    def _list_top(self):
        """The top of the list box: above its white rows, the selected row and the frame, up
        to the window's background."""
        rows = self.list_rows()
        _, column = self._list_area()
        background = self._window_background()
        return next(y + 1 for y in range(rows.top - 1, self.shot.top - 1, -1)
                    if self.shot.region_at(column, y) is background)

    def fields(self):
        """The form's fields: right of the list and lower than its top, one line high and
        mostly white."""
        if not self.list_rows():
            return []
        rows, top = self.list_rows(), self._list_top()
        self._look("fields", rows.right, top, self.shot.right, self.shot.bottom)
        regions, _ = self.shot.regions(WHITE)
        return [r for r in regions if r.left >= rows.right and r.centre[1] > top and self._field_shaped(r)]

    @staticmethod
    def _field_shaped(region):
        return region.width > region.height >= MIN_FIELD_HEIGHT and \
            region.pixels >= MIN_FIELD_FILL * region.width * region.height

    def title_field(self):
        """A point in the title field."""
        fields = self.fields()
        if not fields:
            return None
        song_id = min(fields, key=lambda r: (r.top, r.left))
        below = [f for f in fields if f.left == song_id.left and f.top >= song_id.bottom]
        title = min(below, key=lambda r: r.top, default=None)
        return self._found("title field", title.centre if title else None)

    def note(self, pictures, background):
        """The note of the drop zone: one of `pictures` (PNG data) laid on `background`."""
        shot = self.shot
        self._look("note", shot.left, shot.top, shot.right, shot.bottom)
        note = next((at for at in (shot.find_picture(p, background) for p in pictures) if at), None)
        if note is not None:
            self._found("note", (note.left, note.top))
        return note

    def drop_zone(self, note):
        """The inside of the drop zone's frame, around its note."""
        shot = self.shot
        if note.top <= shot.top:
            return None
        # Above the note: the zone's background, which its frame closes in.
        zone = shot.region_at(note.left, note.top - 1)
        if not (zone.left <= note.left and note.right <= zone.right and zone.top < note.top and
                note.bottom <= zone.bottom and zone.width < shot.width // 2):
            return None
        self._found("drop zone", (zone.left, zone.top))
        return zone

    def hint_label(self, zone):
        """A point on the hint label, below the drop zone's inside `zone`. Its text is grey
        on the window's grey: a band of another colour (a tooltip over it) is not it."""
        shot = self.shot
        self._look("hint label", zone.left, zone.bottom, zone.right, shot.bottom)
        band = self._band(range(zone.bottom, shot.bottom), zone.left, zone.right)
        if band is None:
            return None
        top, bottom = band
        pixels = [(x, shot.colour(x, y)) for y in range(top, bottom) for x in range(zone.left, zone.right)]
        if any(not r == g == b for _, (r, g, b) in pixels):
            return None
        background = shot.colour(zone.left, top - 1)
        drawn = sorted({x for x, colour in pixels if not same_colour(colour, background)})
        return self._found("hint label", ((drawn[0] + drawn[-1]) // 2, (top + bottom) // 2))

    def open_button(self):
        """A point on the top bar's button at the right. The bar's widgets are centred on one
        line: the button is looked for along the middle row of the bar's fields."""
        if not self.list_rows():
            return None
        top = self._list_top()
        self._look("top bar", self.shot.left, self.shot.top, self.shot.right, top)
        regions, _ = self.shot.regions(WHITE)
        bar = [r for r in regions if r.bottom <= top and self._field_shaped(r)]
        if not bar:
            return None
        field = max(bar, key=lambda r: r.bottom)  # not the menu bar above, which may be white
        return self._found("Open button", self._button_on_row(field.centre[1], "Open button"))

    def log_button(self):
        """A point on the status bar's button at the right: in the window's right half,
        the first band of rows from the bottom that has more than one colour crosses it."""
        shot = self.shot
        middle = (shot.left + shot.right) // 2
        self._look("status bar", middle, shot.top, shot.right, shot.bottom)
        band = self._band(range(shot.bottom - 1, shot.top - 1, -1), middle, shot.right)
        if band is None:
            return None
        return self._found("log button", self._button_on_row((band[0] + band[1]) // 2, "log button"))

    def _band(self, rows, left, right):
        """The first run of rows (top, bottom excluded), in the order of `rows`, that have
        more than one colour from left to right."""
        band = []
        for y in rows:
            if not self.shot.row_is_plain(y, left, right):
                band.append(y)
            elif band:
                break
        return (min(band), max(band) + 1) if band else None

    def _button_on_row(self, y, what):
        """The centre of the button that stands first along row y from the window's right
        edge: of the first area there with a button's shape (wider than high), which is
        its face or the whole of its frame; the frame's sides, where its corners are
        rounded, are areas of their own."""
        shot = self.shot
        middle = (shot.left + shot.right) // 2
        self._look(what, middle, y, shot.right, y + 1)
        background = self._window_background()
        passed_frame = False
        for x in range(shot.right - 1, middle, -1):
            area = shot.region_at(x, y)
            if area is background:
                if passed_frame:
                    return None
                continue
            passed_frame = True
            if area.height < area.width < shot.width // 2:
                return area.centre
        return None

    def mark(self, path):
        """A copy of the screenshot with the places looked at (yellow boxes) and the places
        found (red crosses), each named."""
        font = subprocess.run(["fc-match", "--format=%{file}", "sans"], capture_output=True, text=True).stdout
        draw = ["-font", font, "-pointsize", "11", "-fill", "none", "-strokewidth", "1"]
        for what, left, top, right, bottom in self.looked:
            draw += ["-stroke", "yellow", "-draw", f"rectangle {left},{top} {right - 1},{bottom - 1}",
                     "-stroke", "none", "-fill", "yellow", "-draw", f"text {left + 2},{bottom - 3} '{what}'",
                     "-fill", "none"]
        for what, x, y in self.found:
            draw += ["-stroke", "red", "-draw", f"line {x - 6},{y} {x + 6},{y}", "-draw", f"line {x},{y - 6} {x},{y + 6}",
                     "-stroke", "none", "-fill", "red", "-draw", f"text {x + 8},{y - 4} '{what}'", "-fill", "none"]
        subprocess.run(["convert", self.shot.path, *draw, path], check=True)
        return path
